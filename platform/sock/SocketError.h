#pragma once
// Socket failures as numbered codes. Failures the system's callers know by number (refused,
// reset, address in use, ...) answer the classic socket-library numbers 10004..10093; any other
// failure answers the system's own error number, which lies far below that range.
namespace plat {

// The code of the calling thread's last failed socket operation of this layer (0 when none).
int LastSocketError();

// Records `code` as the calling thread's last socket error.
void SetLastSocketError(int code);
// Records the code of the current errno.
void SetLastSocketErrorFromSystem();

// The code for an errno value.
int SocketErrorCode(int systemError);

// Codes used by the layer itself.
constexpr int kSockErrInterrupted = 10004;
constexpr int kSockErrWouldBlock = 10035;
constexpr int kSockErrNotSocket = 10038;
constexpr int kSockErrMessageSize = 10040;
constexpr int kSockErrAddressInUse = 10048;
constexpr int kSockErrConnectionReset = 10054;
constexpr int kSockErrConnectionRefused = 10061;

}  // namespace plat
