#pragma once
// Per-thread random numbers in the C library's manner: every thread has its own generator that
// starts from state 1, draws lie in 0..kRandMax, and Srand seeds the calling thread only.
#include <cstdint>

namespace plat {

constexpr int kRandMax = 32767;

int Rand();
void Srand(std::uint32_t seed);
// A draw divided by kRandMax: [0, 1] inclusive.
double RandUnit();

}  // namespace plat
