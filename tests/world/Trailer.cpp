/*
 * Packs the trailer behind a datagram's payload and takes it apart again, numbers of several bytes
 * going highest byte first. Writer and reader share fixed offsets, so a change to one needs the
 * same change in the other.
 */
#include "Trailer.h"

#include <cstring>

namespace testworld {
namespace {

constexpr std::uint8_t kMagic[4] = {'N', 'M', 'P', 'H'};

void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t Get32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

}  // namespace

void WriteTrailer(const Trailer& t, std::uint8_t* out) {
  Put32(out, t.seq);
  Put32(out + 4, t.ackSeq);
  out[8] = t.type;
  out[9] = t.ackType;
  out[10] = t.flags;
  out[11] = t.ackChunk;
  out[12] = static_cast<std::uint8_t>(t.port >> 8);
  out[13] = static_cast<std::uint8_t>(t.port);
  out[14] = t.versionMajor;
  out[15] = t.versionMinor;
  out[16] = t.split;
  out[17] = t.lastSize;
  out[18] = static_cast<std::uint8_t>(kTrailerBytes);
  std::memcpy(out + 19, kMagic, sizeof kMagic);
}

bool ReadTrailer(const std::uint8_t* datagram, size_t length, Trailer* t) {
  if (length < kTrailerBytes) return false;
  const std::uint8_t* p = datagram + length - kTrailerBytes;
  // Everything is checked before the first field is stored, so a refused datagram leaves `*t` as
  // it was.
  if (std::memcmp(p + 19, kMagic, sizeof kMagic) != 0) return false;
  if (p[18] != kTrailerBytes) return false;
  t->seq = Get32(p);
  t->ackSeq = Get32(p + 4);
  t->type = p[8];
  t->ackType = p[9];
  t->flags = p[10];
  t->ackChunk = p[11];
  t->port = static_cast<std::uint16_t>((p[12] << 8) | p[13]);
  t->versionMajor = p[14];
  t->versionMinor = p[15];
  t->split = p[16];
  t->lastSize = p[17];
  return true;
}

std::vector<std::uint8_t> MakeDatagram(const std::uint8_t* payload, size_t length,
                                       const Trailer& trailer) {
  std::vector<std::uint8_t> datagram(length + kTrailerBytes);
  // An empty payload may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(datagram.data(), payload, length);
  WriteTrailer(trailer, datagram.data() + length);
  return datagram;
}

std::uint8_t LastChunkSizeField(size_t length) {
  const size_t rest = length % kChunkBytes;
  if (rest == 0) return 126;
  // Counts one unit beyond the full ones, so the field never understates the chunk: a rest of 100
  // bytes gives 100 / 32 + 1 = 4, room for 128, and a rest of exactly 64 gives 3, not 2.
  return static_cast<std::uint8_t>(rest / 32 + 1);
}

}  // namespace testworld
