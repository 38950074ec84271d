/*
 * Pins down the byte layout that network messages share: big-endian integers, hundredths for
 * fractional values and length-prefixed text. The codec functions are checked first, then the
 * reader that walks a buffer up to a given length, then the writer, whose output is read back
 * through the reader. A reader that runs short keeps its failed state, so calling code can read
 * several fields and test Ok() once at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "net/WireCodec.h"

namespace {

TEST(WireCodec, IntegersAreBigEndian) {
  std::uint8_t buf[8] = {};
  // 258 is 0x0102, so the four bytes are 0, 0, 1, 2; the odd offset shows that no alignment is
  // needed.
  PutBE32At(258, buf, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(buf + 1, buf + 5), (std::vector<std::uint8_t>{0, 0, 1, 2}));
  EXPECT_EQ(GetBE32At(buf, 1), 258u);
  std::uint8_t ff01[] = {0xFF, 0x01};
  EXPECT_EQ(GetBE16At(ff01, 0), 65281);
  PutBE16At(0xABCD, buf, 6);
  EXPECT_EQ(GetBE16(buf + 6), 0xABCD);
}

TEST(WireCodec, FixedPointRoundsByAddingAHalfCentThenTruncating) {
  // The half is added for negative values too: -1.5 gives -150 + 0.5 = -149.5, which truncates
  // toward zero to -149, not -150.
  struct Case {
    float value;
    std::int32_t wire;
  } cases[] = {{12.344f, 1234}, {12.345f, 1235}, {1.0f, 100}, {-1.5f, -149},
               {-0.004f, 0},    {0.0f, 0},       {-250.25f, -25024}};
  for (const Case& c : cases) {
    std::uint8_t buf[4];
    PutFixedAt(c.value, buf, 0);
    EXPECT_EQ(static_cast<std::int32_t>(GetBE32At(buf, 0)), c.wire) << c.value;
  }
  std::uint8_t buf[4];
  PutBE32At(1234, buf, 0);
  EXPECT_DOUBLE_EQ(GetFixedAt(buf, 0), 12.34);
  PutBE32At(static_cast<std::uint32_t>(-149), buf, 0);
  EXPECT_DOUBLE_EQ(GetFixed(buf), -1.49);
}

TEST(WireReader, ReadsStopAtTheLengthAndStayFailed) {
  const std::uint8_t data[] = {0x2D, 0x00, 0x07, 3, 'a', 'b', 'c', 0x00, 0x05, 'x'};
  CWireReader r(data, sizeof data);
  EXPECT_EQ(r.U8(), 0x2D);
  EXPECT_EQ(r.BE16(), 7);
  EXPECT_EQ(r.Text8(), "abc");
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Text16(), "");  // claims 5 characters, 1 remains
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(r.U8(), 0);  // stays failed
  EXPECT_FALSE(r.Ok());
}

TEST(WireReader, ShortRequestsFailWithoutTouchingMemoryBeyondTheLength) {
  // The buffer is longer than the request: bytes past the length must never be read.
  const std::uint8_t data[] = {0x01, 0x02, 0x03, 0xEE, 0xEE, 0xEE};
  CWireReader r(data, 3);
  EXPECT_EQ(r.BE32(), 0u);
  EXPECT_FALSE(r.Ok());
  // Starting at offset 1 leaves two bytes, which BE16 uses up.
  CWireReader r2(data, 3, 1);
  EXPECT_EQ(r2.BE16(), 0x0203);
  EXPECT_EQ(r2.Span(1), nullptr);
  EXPECT_FALSE(r2.Ok());
  CWireReader beyond(data, 3, 4);
  EXPECT_FALSE(beyond.Ok());
  CWireReader none(nullptr, 10);
  EXPECT_EQ(none.U8(), 0);
  EXPECT_FALSE(none.Ok());
}

TEST(WireReader, CountsAreCappedByTheBytesThatRemain) {
  std::vector<std::uint8_t> data(10, 0);
  CWireReader r(data.data(), data.size(), 2);
  // 8 bytes remain after offset 2, room for two 4-byte entries, so a claimed million becomes 2. An
  // entry size of 0 leaves the count as claimed.
  EXPECT_EQ(r.CapCount(1000000, 4), 2u);
  EXPECT_EQ(r.CapCount(1, 4), 1u);
  EXPECT_EQ(r.CapCount(7, 0), 7u);
}

TEST(WireWriter, BuildsFieldsAndLeavesTrailerRoom) {
  CWireWriter w(0x2D);
  w.Text8("hi").BE16(2).BE16(7).BE16(9).Fixed(-1.5f).U8(0xFF);
  std::vector<std::uint8_t> bytes = w.Take();
  // First byte, length plus "hi", three 16-bit values, the fixed-point value, one byte, then the
  // room kept for the trailer.
  ASSERT_EQ(bytes.size(), 1 + 3 + 6 + 4 + 1 + kTrailerSize);
  CWireReader r(bytes.data(), bytes.size() - kTrailerSize);
  EXPECT_EQ(r.U8(), 0x2D);
  EXPECT_EQ(r.Text8(), "hi");
  EXPECT_EQ(r.BE16(), 2);
  EXPECT_EQ(r.BE16(), 7);
  EXPECT_EQ(r.BE16(), 9);
  EXPECT_DOUBLE_EQ(r.Fixed(), -1.49);
  EXPECT_EQ(r.U8(), 0xFF);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Ok());

  CWireWriter longText(1);
  longText.Text8(std::string(300, 'z'));
  // The length prefix is one byte, so text is cut at 255 characters.
  EXPECT_EQ(longText.Length(), 1u + 1 + 255);
}

TEST(ResultCodes, TextsForEveryCodeAndAFallback) {
  EXPECT_STREQ(ResultCodeText(0), "None");
  EXPECT_STREQ(ResultCodeText(RC_POSTPONED), "Operation postponed");
  EXPECT_STREQ(ResultCodeText(RC_INVALID_PASSWORD), "Invalid password");
  EXPECT_STREQ(ResultCodeText(29),
               "Please create a new game with the assigned scenario for competition play");
  EXPECT_STREQ(ResultCodeText(30), "Unknown error");
  EXPECT_STREQ(ResultCodeText(-1), "Unknown error");
  EXPECT_STREQ(ResultCodeText(255), "Unknown error");
}

}  // namespace
