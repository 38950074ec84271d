/*
 * Pins the bytes of the trailer that ends a datagram. MakeDatagram puts a Trailer after a payload
 * and ReadTrailer takes it out again, so the tests compare written bytes, read them back, and
 * damage a good datagram to see it refused. The size field of a last chunk is checked on its own.
 */
#include "tests/world/Trailer.h"

#include <gtest/gtest.h>

namespace testworld {
namespace {

TEST(TrailerTest, WritesEveryFieldAtItsOffsetBigEndian) {
  Trailer t;
  t.seq = 0x01020304;
  t.ackSeq = 0x0A0B0C0D;
  t.type = 0x21;
  t.ackType = 3;
  t.flags = 0xC0;
  t.ackChunk = 7;
  t.port = 1965;
  t.versionMajor = 15;
  t.versionMinor = 1;
  // The halves of this byte are read back separately: the low four bits as ChunkIndex() 15, the
  // high four as ChunkCount() 2.
  t.split = 0x2F;
  t.lastSize = 126;
  const std::vector<std::uint8_t> payload = {0x21, 9};
  const std::vector<std::uint8_t> d = MakeDatagram(payload.data(), payload.size(), t);
  const std::vector<std::uint8_t> expected = {0x21, 9,  // payload
                                              1,    2,   3,    4,   0x0A, 0x0B, 0x0C, 0x0D,
                                              0x21, 3,   0xC0, 7,   0x07, 0xAD, 15,   1,
                                              0x2F, 126, 23,   'N', 'M',  'P',  'H'};
  EXPECT_EQ(d, expected);

  Trailer back;
  ASSERT_TRUE(ReadTrailer(d.data(), d.size(), &back));
  EXPECT_EQ(back.seq, t.seq);
  EXPECT_EQ(back.ackSeq, t.ackSeq);
  EXPECT_EQ(back.port, 1965);
  EXPECT_EQ(back.ChunkIndex(), 15);
  EXPECT_EQ(back.ChunkCount(), 2);
  EXPECT_TRUE(back.IsCritical());
}

TEST(TrailerTest, RefusesDatagramsWithoutAValidTrailer) {
  // Without a payload the 23 trailer bytes are the whole datagram, so broken() can use trailer
  // offsets directly.
  const std::vector<std::uint8_t> good = MakeDatagram(nullptr, 0, Trailer{});
  Trailer t;
  EXPECT_TRUE(ReadTrailer(good.data(), good.size(), &t));
  auto broken = [&](size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> d = good;
    d[at] = value;
    return d;
  };
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      std::vector<std::uint8_t>(good.begin() + 1, good.end()),  // one byte short
      broken(22, 'X'),                                          // magic
      broken(18, 22),                                           // trailer length
  };
  for (const auto& d : bad) EXPECT_FALSE(ReadTrailer(d.data(), d.size(), &t)) << d.size();
}

TEST(TrailerTest, LastChunkSizeCountsThirtyTwoByteUnits) {
  // The field is the last chunk's whole units plus one, with chunks of 4000 bytes: 4032 leaves 32,
  // giving 2; 8000 leaves a full chunk, giving 126.
  const std::pair<size_t, int> cases[] = {{4001, 1},   {4031, 1},   {4032, 2},
                                          {7999, 125}, {8000, 126}, {60000, 126}};
  for (const auto& [length, field] : cases) EXPECT_EQ(LastChunkSizeField(length), field) << length;
}

}  // namespace
}  // namespace testworld
