/*
 * Steps a linear congruential generator modulo 2^32, unsigned overflow doing the reduction, and
 * returns bits 16 to 30.
 */
#include "platform/sys/Random.h"

namespace plat {

namespace {
thread_local std::uint32_t t_state = 1;
}

int Rand() {
  // From state 1 this gives 2745024, so the first draw is 41.
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void Srand(std::uint32_t seed) { t_state = seed; }

double RandUnit() { return static_cast<double>(Rand()) / kRandMax; }

}  // namespace plat
