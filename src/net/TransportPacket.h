#pragma once
// The transport's packet format: packet types, trailer flags and layout, and the records of
// pending critical packets and of split requests being reassembled.
#include <cstdint>

#include "net/IOQEntry.h"
#include "platform/sys/Clock.h"

enum TransportType : unsigned char {
  NR_ACK = 0,
  NR_PROBE = 1,
  NR_TIMEOUT = 2,
  NR_CONNECT = 3,
  NR_KEEPALIVE = 4,
  NR_SERVER_BUSY = 5,
  NR_SELFWAKE = 6,
  NR_LOGOFF = 7,
};

// Transport types and request codes share one numbering; per-type state covers 0..72.
constexpr int kTypeCount = 73;

constexpr unsigned char kFlagProbe = 0x20;
constexpr unsigned char kFlagCritical = 0x40;
constexpr unsigned char kFlagAck = 0x80;

constexpr int kChunkSize = 4000;
constexpr int kMaxChunks = 15;
constexpr int kMaxPayload = kChunkSize * kMaxChunks;
constexpr int kMaxUnsplitPacket = kChunkSize + static_cast<int>(kTrailerSize);
constexpr unsigned char kUnsplit = 0x10;
constexpr unsigned char kWholeLastChunk = 126;  // last-chunk size of a multiple of 4000 bytes

// Trailer field offsets.
enum TrailerOffset {
  TR_SEQ = 0,
  TR_ACK_SEQ = 4,
  TR_TYPE = 8,
  TR_ACK_TYPE = 9,
  TR_FLAGS = 10,
  TR_ACK_CHUNK = 11,
  TR_PORT = 12,
  TR_VERSION_MAJOR = 14,
  TR_VERSION_MINOR = 15,
  TR_SPLIT = 16,
  TR_LAST_SIZE = 17,
  TR_LENGTH = 18,
  TR_MAGIC = 19,
};

// A trailer read off a received packet, in host order.
struct PacketHeader {
  std::uint32_t seq = 0;
  std::uint32_t ackSeq = 0;
  unsigned char type = 0;
  unsigned char ackType = 0;
  unsigned char flags = 0;
  unsigned char ackChunk = 0;
  std::uint16_t port = 0;
  unsigned char versionMajor = 0;
  unsigned char versionMinor = 0;
  unsigned char split = 0;
  unsigned char lastSize = 0;

  int ChunkIndex() const { return split & 0x0F; }
  int ChunkCount() const { return split >> 4; }
  bool Critical() const { return (flags & kFlagCritical) != 0; }
};

// A critical packet waiting for its acknowledgement. The packet's buffer holds the whole
// payload followed by the trailer as first sent.
struct CritData {
  unsigned char type = 0;
  unsigned char resendCount = 0;
  std::uint32_t seq = 0;
  std::uint32_t generation = 0;  // the transport's reset count when it was numbered
  IOQEntryPtr packet;
  plat::Tick due = 0;
  int chunkCount = 1;
  std::uint16_t mask = 1;  // bit i: chunk i not yet acknowledged
};

// A split request whose chunks are arriving.
struct PacketBuf {
  unsigned char type = 0;
  std::uint32_t seq = 0;
  MessageBufferPtr buffer;
  int size = 0;      // bytes the buffer holds
  int received = 0;  // bytes received so far
  std::uint16_t mask = 0;  // bit i: chunk i still missing
  unsigned char chunkCount = 0;
  plat::Tick created = 0;
};

constexpr int kPacketTableSize = 253;
inline int HashPacketKey(int type, std::uint32_t seq) {
  return static_cast<int>((static_cast<std::uint32_t>(type) * 10u + seq) % kPacketTableSize);
}

// The last-chunk size field for a payload of `length` bytes (split packets only).
inline unsigned char LastChunkSizeField(int length) {
  const int rest = length % kChunkSize;
  return rest == 0 ? kWholeLastChunk : static_cast<unsigned char>(rest / 32 + 1);
}
inline int ChunkCountFor(int length) { return (length + kChunkSize - 1) / kChunkSize; }
