#pragma once
// Deterministic randomness for the art and the music: every picture and tune is drawn from a
// seed, so the generator writes the same bytes on every run.
#include <cstdint>
#include <string_view>

namespace art {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
std::uint32_t HashName(std::string_view name);

// Smooth value noise in [0, 1) over a lattice of `cell` pixels; with period > 0 it repeats every
// `period` pixels in both directions, so a texture made from it tiles without seams.
double ValueNoise(double x, double y, double cell, std::uint32_t seed, int period = 0);
// Three octaves of ValueNoise.
double Fractal(double x, double y, double cell, std::uint32_t seed, int period = 0);

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t Next();
  int Range(int lo, int hi);  // lo..hi inclusive
  double Unit();              // [0, 1)
  bool Chance(double p) { return Unit() < p; }

 private:
  std::uint32_t m_state;
};

}  // namespace art
