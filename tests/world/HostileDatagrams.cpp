/*
 * Draws fuzz datagrams for a transport from one seeded generator. Next empties the queue of split
 * chunks first; with the queue empty it draws noise, a new split request or a lone datagram. As
 * everything comes from the same generator, adding, removing or reordering a draw changes all
 * later output for a seed.
 */
#include "HostileDatagrams.h"

#include <algorithm>

#include "Trailer.h"

namespace testworld {

std::vector<std::uint8_t> HostileDatagrams::Next() {
  if (m_queued.empty()) {
    // The second roll is made only when the first fails, so a split request starts in about 2.7 of
    // 100 draws on an empty queue (0.9 x 0.03).
    if (Chance(10)) return Noise();
    if (Chance(3)) QueueSplitRequest();
  }
  if (m_queued.empty()) return Single();
  std::vector<std::uint8_t> datagram = std::move(m_queued.front());
  m_queued.pop_front();
  return datagram;
}

std::vector<std::uint8_t> HostileDatagrams::Noise() {
  std::vector<std::uint8_t> noise(static_cast<size_t>(Pick(0, 40)));  // often shorter than a trailer
  for (auto& b : noise) b = Byte();
  return noise;
}

std::vector<std::uint8_t> HostileDatagrams::Single() {
  // The Pick in the last entry runs even when another entry is chosen. The index bounds below are
  // written by hand and must follow the table sizes.
  const int payloadSizes[] = {0, 1, 2, 31, 32, 33, 4000, 4001, Pick(0, 4100)};
  std::vector<std::uint8_t> payload(static_cast<size_t>(payloadSizes[Pick(0, 8)]));
  for (auto& b : payload) b = Byte();
  const std::uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x0D, 0x23, 0x28, 72, 73, 255, Byte()};
  const std::uint8_t flags[] = {0, 0x40, 0x80, 0x20, 0xA0, 0x60, Byte()};
  const std::uint32_t seqs[] = {0, 1, 2, 10, 32, 33, 0x7FFFFFFF, 0xFFFFFFFF,
                                static_cast<std::uint32_t>(Pick(0, 100))};
  Trailer t;
  t.seq = seqs[Pick(0, 8)];
  t.ackSeq = seqs[Pick(0, 8)];
  t.type = types[Pick(0, 14)];
  t.ackType = types[Pick(0, 14)];
  t.flags = flags[Pick(0, 6)];
  t.ackChunk = Chance(80) ? static_cast<std::uint8_t>(Pick(0, 15)) : Byte();
  t.port = static_cast<std::uint16_t>(Pick(0, 0xFFFF));
  t.versionMajor = Chance(80) ? 15 : Byte();
  t.versionMinor = Chance(80) ? 0 : Byte();
  t.split = Chance(70) ? static_cast<std::uint8_t>((Pick(0, 15) << 4) | Pick(0, 15)) : Byte();
  t.lastSize = Chance(70) ? static_cast<std::uint8_t>(Pick(0, 126)) : Byte();
  std::vector<std::uint8_t> datagram = MakeDatagram(payload.data(), payload.size(), t);
  const size_t end = datagram.size();
  // These offsets count from the end of the whole datagram, so both edits must come before the
  // cut, which may leave anything from nothing to all of it.
  if (Chance(5)) datagram[end - 5] = Byte();  // the trailer-length byte
  if (Chance(5)) datagram[end - 1] = 'X';     // the magic
  if (Chance(5)) datagram.resize(static_cast<size_t>(Pick(0, static_cast<int>(end))));
  return datagram;
}

void HostileDatagrams::QueueSplitRequest() {
  // One byte more than a chunk is the least length, so there are at least two chunks; the count
  // below rounds up, giving 2 for kChunkBytes + 1.
  const size_t length = static_cast<size_t>(Pick(kChunkBytes + 1, kMaxPayload));
  std::vector<std::uint8_t> payload(length);
  for (auto& b : payload) b = Byte();
  payload[0] = static_cast<std::uint8_t>(Pick(11, 72));
  const int count = static_cast<int>((length + kChunkBytes - 1) / kChunkBytes);
  Trailer t;
  t.type = payload[0];
  t.seq = static_cast<std::uint32_t>(Pick(1, 100));
  t.flags = Chance(50) ? kFlagCritical : 0;
  t.lastSize = LastChunkSizeField(length);
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  if (Chance(50)) std::shuffle(order.begin(), order.end(), m_random);
  for (int i : order) {
    const size_t start = kChunkBytes * static_cast<size_t>(i);
    // The low four bits hold the chunk's index and the high four the count: index 1 of 3 gives
    // 0x31. The rest of the trailer is the same for every chunk.
    t.split = static_cast<std::uint8_t>(i | (count << 4));
    m_queued.push_back(MakeDatagram(payload.data() + start,
                                    std::min(kChunkBytes, length - start), t));
  }
}

}  // namespace testworld
