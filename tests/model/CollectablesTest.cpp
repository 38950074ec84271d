/*
 * Pins down hashing, equality and ordering of the collectable string, integer pair and definition
 * with fixed expected values. Equality also depends on the class, while a definition's order and
 * hash rest on its id alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/CCollectableIntPair.h"
#include "model/CCollectableString.h"
#include "model/CDefinition.h"

namespace {

TEST(CCollectableString, HashesLikeTheWorldExpects) {
  struct Case {
    const char* text;
    unsigned hash;
  } cases[] = {{"", 0}, {"A", 28}, {"AB", 8}};
  // For "A", 65 % 37 = 28.
  for (const Case& c : cases) EXPECT_EQ(CCollectableString(c.text).hash(), c.hash) << c.text;
  // Characters above 127 count as negative bytes; the remainder keeps the dividend's sign.
  CCollectableString high("\xE9");
  // 0xE9 is -23 as a signed byte, and the cast brings the sign back from the unsigned hash.
  EXPECT_EQ(static_cast<int>(high.hash()), (-23) % 37);
}

TEST(CCollectableString, EqualityOrderingAndSearch) {
  CCollectableString empty1, empty2, abcb("abcb"), abd("abd");
  EXPECT_TRUE(empty1.isEqual(&empty2));
  EXPECT_LT(abcb.compareTo(&abd), 0);
  EXPECT_EQ(abcb.Find("b", 2), 3);
  EXPECT_EQ(abcb.Find("x", 0), -1);
  RWCollectableInt notAString(0);
  EXPECT_FALSE(empty1.isEqual(&notAString));

  unsigned char buffer[8] = {};
  // Copies positions 1 and 2 to offset 2; position 3 is excluded, so buffer[4] stays 0.
  abcb.CopyChars(1, 3, buffer, 2);
  EXPECT_EQ(std::memcmp(buffer, "\0\0bc\0", 5), 0);

  std::unique_ptr<char[]> copy(DuplicateString("Food"));
  EXPECT_STREQ(copy.get(), "Food");
}

TEST(CCollectableIntPair, HashAndEquality) {
  CCollectableIntPair a(1, 2), b(2, 1), a2(1, 2);
  // 1 xor 2 * 31 is 63, and 2 xor 1 * 31 is 29, so swapped pairs differ.
  EXPECT_EQ(a.hash(), 63u);
  EXPECT_EQ(b.hash(), 29u);
  EXPECT_TRUE(a.isEqual(&a2));
  EXPECT_FALSE(a.isEqual(&b));
}

struct OtherDefinition : CDefinition {
  RWClassID isA() const override { return CID_ITEM_DEF; }
};

TEST(CDefinition, ComparedByIdButEqualOnlyWithinItsClass) {
  CDefinition science;
  OtherDefinition item;
  science.m_id = 40;
  item.m_id = 40;
  EXPECT_FALSE(science.isEqual(&item));
  EXPECT_EQ(science.compareTo(&item), 0);
  EXPECT_EQ(science.hash(), item.hash());
  // 40 % 37 = 3.
  EXPECT_EQ(science.hash(), 3u);
  CDefinition same;
  same.m_id = 40;
  EXPECT_TRUE(science.isEqual(&same));
  same.m_id = 41;
  EXPECT_EQ(science.compareTo(&same), -1);
  EXPECT_EQ(same.compareTo(&science), 1);
}

}  // namespace
