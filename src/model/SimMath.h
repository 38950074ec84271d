#pragma once
// The simulation's arithmetic: a float becomes a whole number by truncation toward zero, the
// nearest one by adding 0.5 first; sums that may pass 32 bits are taken in 64 and kept in range.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace sim {

// Truncates toward zero; values beyond the 32-bit range stop at its ends.
inline int Whole(double x) {
  if (!(x > INT_MIN)) return x != x ? 0 : INT_MIN;  // also NaN
  if (x >= INT_MAX) return INT_MAX;
  return static_cast<int>(x);
}

inline int Nearest(double x) { return Whole(x + 0.5); }

inline int Clamp(std::int64_t x, std::int64_t low, std::int64_t high) {
  return static_cast<int>(std::clamp(x, low, high));
}

// Kept within the 32-bit range.
inline int Saturate(std::int64_t x) { return Clamp(x, INT_MIN, INT_MAX); }

// Kept within a cell's 16-bit fields.
inline std::int16_t Saturate16(std::int64_t x) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, INT16_MIN, INT16_MAX));
}

}  // namespace sim
