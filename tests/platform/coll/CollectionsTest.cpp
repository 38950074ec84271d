/*
 * Pins down how the RW collections treat members that are equal but not the same object, and who
 * gets deleted. Lookups use a separate probe with an equal value, so the returned pointer tells
 * which member was found. The collections hold plain pointers: members on the stack are left
 * alone, and only clearAndDestroy deletes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/coll/RWBitVec.h"
#include "platform/coll/RWHashDictionary.h"
#include "platform/coll/RWOrdered.h"

namespace {

// Counts deletions so tests can see that each member is deleted exactly once.
struct Tracked : RWCollectableInt {
  // The counter belongs to the test and must outlive the object, whose destructor raises it.
  Tracked(int v, int& deaths) : RWCollectableInt(v), m_deaths(deaths) {}
  ~Tracked() override { ++m_deaths; }
  int& m_deaths;
};

TEST(RWOrdered, FindsAndRemovesByEquality) {
  RWOrdered list;
  RWCollectableInt a(1), b(2), b2(2), probe(2);
  list.append(&a);
  list.append(&b);
  list.append(&b2);
  EXPECT_EQ(list.find(&probe), &b);
  EXPECT_EQ(list.index(&probe), 1u);
  EXPECT_EQ(list.occurrencesOf(&probe), 2u);
  // Removes the first match only, so b2 moves down from index 2 to 1.
  EXPECT_EQ(list.remove(&probe), &b);
  EXPECT_EQ(list.entries(), 2u);
  EXPECT_EQ(list.at(1), &b2);
  EXPECT_EQ(list.at(5), nullptr);
  // Two entries are left, so index 3 lies past the end and the insert is refused.
  EXPECT_EQ(list.insertAt(3, &a), nullptr);
  EXPECT_EQ(list.insertAt(0, &b), &b);
  EXPECT_EQ(list.first(), &b);
}

TEST(RWOrdered, ClearAndDestroyDeletesEachMemberOnce) {
  int deaths = 0;
  RWOrdered list;
  auto* shared = new Tracked(1, deaths);
  list.append(shared);
  // Three entries but two objects: deleting entry by entry would free this one twice.
  list.append(shared);
  list.append(new Tracked(2, deaths));
  list.clearAndDestroy();
  EXPECT_EQ(deaths, 2);
  EXPECT_TRUE(list.isEmpty());
}

TEST(RWHashDictionary, LooksUpByHashAndEqualityAndIteratesInInsertionOrder) {
  RWHashDictionary dict;
  std::vector<RWCollectableInt> keys;
  // 101 is prime, so the keys are all different, and they run 0, 37, 74, 10, out of numeric order.
  for (int i = 0; i < 100; ++i) keys.emplace_back((i * 37) % 101);
  // Addresses are taken only once the vector is full, because growing it would move the keys.
  for (auto& k : keys) ASSERT_NE(dict.insertKeyAndValue(&k, &k), nullptr);
  RWCollectableInt dup(keys[3].value());
  EXPECT_EQ(dict.insertKeyAndValue(&dup, &dup), nullptr);  // equal key already held
  EXPECT_EQ(dict.find(&dup), &keys[3]);

  RWHashDictionaryIterator it(dict);
  size_t i = 0;
  while (it()) {
    ASSERT_LT(i, keys.size());
    EXPECT_EQ(it.key(), &keys[i]);
    ++i;
  }
  EXPECT_EQ(i, keys.size());

  RWCollectable* value = nullptr;
  EXPECT_EQ(dict.removeKeyAndValue(&dup, value), &keys[3]);
  EXPECT_EQ(value, &keys[3]);
  EXPECT_FALSE(dict.contains(&dup));
  EXPECT_EQ(dict.entries(), 99u);
}

TEST(RWHashDictionary, ClearAndDestroyDeletesAKeyThatIsItsOwnValueOnce) {
  int deaths = 0;
  RWHashDictionary dict;
  auto* self = new Tracked(1, deaths);
  dict.insertKeyAndValue(self, self);
  dict.insertKeyAndValue(new Tracked(2, deaths), new Tracked(3, deaths));
  dict.clearAndDestroy();
  // Four key and value places hold three objects.
  EXPECT_EQ(deaths, 3);
}

TEST(RWSet, KeepsTheFirstOfEqualMembers) {
  RWSet set;
  RWCollectableInt a(5), b(5);
  EXPECT_EQ(set.insert(&a), &a);
  // The answer is the member already held, not the one offered.
  EXPECT_EQ(set.insert(&b), &a);
  EXPECT_EQ(set.entries(), 1u);
}

TEST(RWBitVec, BitsOutsideTheLengthReadClear) {
  RWBitVec bits(256);
  bits.setBit(255);
  // The valid bits are 0 to 255; setting one past them has no effect.
  bits.setBit(256);
  EXPECT_TRUE(bits(255));
  EXPECT_FALSE(bits(256));
  bits.clearAll();
  EXPECT_FALSE(bits.testBit(255));
}

}  // namespace
