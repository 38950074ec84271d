#pragma once
// Datagrams as a broken or hostile peer sends them, for either side of the transport: mostly
// well-formed trailers with hostile fields, so the checks behind the trailer are reached, some
// raw noise, and now and then every chunk of a split request, in some order, so that
// reassembly completes too. The same seed gives the same datagrams.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace testworld {

class HostileDatagrams {
 public:
  explicit HostileDatagrams(std::uint64_t seed) : m_random(seed) {}

  std::vector<std::uint8_t> Next();
  // True while chunks of a split request are still to come.
  bool InSplitRequest() const { return !m_queued.empty(); }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(0, 255)); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::vector<std::uint8_t> Noise();
  std::vector<std::uint8_t> Single();
  // Queues every chunk of one split request.
  void QueueSplitRequest();

  std::mt19937_64 m_random;
  std::deque<std::vector<std::uint8_t>> m_queued;
};

}  // namespace testworld
