/*
 * Derives repeatable pseudo-random values from integers. Hash scrambles up to three words,
 * HashName feeds it text, and ValueNoise blends four hashed lattice corners, which Fractal sums at
 * halving cell sizes. These depend on their arguments alone, whereas Rng carries state, so the
 * order of its draws matters.
 */
#include "assets/art/Noise.h"

#include <cmath>

namespace art {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

std::uint32_t HashName(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return Hash(h);
}

namespace {

double Lattice(int x, int y, std::uint32_t seed, int period) {
  // The second modulo is needed because % keeps the sign of x: with period 4, -1 gives -1, then 3.
  if (period > 0) x = ((x % period) + period) % period, y = ((y % period) + period) % period;
  return (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) / 65536.0;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise(double x, double y, double cell, std::uint32_t seed, int period) {
  double fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
  // Wrapping counts whole cells, so a seamless tile needs a period divisible by cell: 64 / 16
  // wraps after 4.
  int cells = period > 0 ? static_cast<int>(period / cell) : 0;
  double a = Lattice(ix, iy, seed, cells), b = Lattice(ix + 1, iy, seed, cells);
  double c = Lattice(ix, iy + 1, seed, cells), d = Lattice(ix + 1, iy + 1, seed, cells);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double Fractal(double x, double y, double cell, std::uint32_t seed, int period) {
  double sum = 0, weight = 0, amplitude = 1;
  // Cell must start at 1 or more, or weight stays zero.
  for (int octave = 0; octave < 3 && cell >= 1; ++octave) {
    sum += amplitude * ValueNoise(x, y, cell, seed + static_cast<std::uint32_t>(octave) * 101u, period);
    weight += amplitude;
    amplitude *= 0.5;
    cell /= 2;
  }
  return sum / weight;
}

std::uint32_t Rng::Next() {
  // Zero would map to itself forever, hence the constructor's substitute seed.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

int Rng::Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }

double Rng::Unit() { return (Next() >> 8) / 16777216.0; }

}  // namespace art
