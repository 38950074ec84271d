#include "platform/sys/HeldLocks.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

thread_local std::vector<const void*> t_held;

}  // namespace

void NoteLockEntered(const void* lock) { t_held.push_back(lock); }

void NoteLockLeft(const void* lock) {
  // Locks are mostly left in the reverse order: the search starts at the end.
  const auto found = std::find(t_held.rbegin(), t_held.rend(), lock);
  if (found != t_held.rend()) t_held.erase(std::next(found).base());
}

int HeldLockCount() { return static_cast<int>(t_held.size()); }

bool HoldsLock(const void* lock) { return std::find(t_held.begin(), t_held.end(), lock) != t_held.end(); }

}  // namespace plat
