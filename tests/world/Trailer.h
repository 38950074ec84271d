#pragma once
// The 23 bytes behind every datagram's payload: sequence numbers, acknowledgement, flags, the
// sender's port, version bytes and the chunk fields of a split request, ending in "NMPH".
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Protocol.h"

namespace testworld {

struct Trailer {
  std::uint32_t seq = 0;
  std::uint32_t ackSeq = 0;
  std::uint8_t type = 0;
  std::uint8_t ackType = 0;
  std::uint8_t flags = 0;
  std::uint8_t ackChunk = 0;
  std::uint16_t port = 0;
  std::uint8_t versionMajor = kVersionMajor;
  std::uint8_t versionMinor = kVersionMinor;
  std::uint8_t split = 0x10;  // low nibble chunk index, high nibble chunk count
  std::uint8_t lastSize = 0;  // last chunk's length in 32-byte units (0 unsplit)

  int ChunkIndex() const { return split & 0x0F; }
  int ChunkCount() const { return split >> 4; }
  bool IsCritical() const { return (flags & kFlagCritical) != 0; }
};

// Writes the trailer's 23 bytes at `out`.
void WriteTrailer(const Trailer& trailer, std::uint8_t* out);

// Reads the trailer at the end of a datagram. False when the datagram is shorter than a trailer,
// does not end in the magic, or its trailer-length byte is not 23.
bool ReadTrailer(const std::uint8_t* datagram, size_t length, Trailer* trailer);

// Payload followed by the trailer.
std::vector<std::uint8_t> MakeDatagram(const std::uint8_t* payload, size_t length,
                                       const Trailer& trailer);

// The last-chunk size field for a payload of `length` bytes that goes out split.
std::uint8_t LastChunkSizeField(size_t length);

}  // namespace testworld
