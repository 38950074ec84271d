#pragma once
// A record, per thread, of the system's locks the thread holds. The lock class keeps it in test
// and sanitizer builds (DM_THREAD_CHECKS), so that the window layer and the test doubles can
// fail a box, a modal loop or a post made under a lock; elsewhere nothing is recorded.

namespace plat {

#ifdef DM_THREAD_CHECKS
inline constexpr bool kThreadChecks = true;
#else
inline constexpr bool kThreadChecks = false;
#endif

// The calling thread entered / left `lock` (one entry per enter of a re-entered lock).
void NoteLockEntered(const void* lock);
void NoteLockLeft(const void* lock);
// The entries the calling thread holds.
int HeldLockCount();
bool HoldsLock(const void* lock);

}  // namespace plat
