/*
 * Keeps one last-error code per thread, and turns errno values into codes by searching a small
 * table.
 */
#include "platform/sock/SocketError.h"

#include <cerrno>

namespace plat {

namespace {
thread_local int t_lastError = 0;

struct ErrorPair {
  int system;
  int code;
};

// Several system errors may share a code: EBADF and ENOTSOCK both give 10038, so a code cannot
// always be turned back into its errno.
constexpr ErrorPair kCodes[] = {
    {EINTR, 10004},      {EACCES, 10013},       {EFAULT, 10014},       {EINVAL, 10022},
    {EMFILE, 10024},     {EAGAIN, 10035},       {EINPROGRESS, 10036},  {EBADF, 10038},
    {ENOTSOCK, 10038},   {EMSGSIZE, 10040},     {EOPNOTSUPP, 10045},   {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},  {ENETRESET, 10052},    {ECONNABORTED, 10053},
    {ECONNRESET, 10054}, {ENOBUFS, 10055},      {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
    {ECONNREFUSED, 10061},
};
}  // namespace

int LastSocketError() { return t_lastError; }

void SetLastSocketError(int code) { t_lastError = code; }

// Call this right after the failed operation, before another call can change errno.
void SetLastSocketErrorFromSystem() { t_lastError = SocketErrorCode(errno); }

int SocketErrorCode(int systemError) {
  for (const ErrorPair& pair : kCodes) {
    if (pair.system == systemError) return pair.code;
  }
  return systemError;
}

}  // namespace plat
