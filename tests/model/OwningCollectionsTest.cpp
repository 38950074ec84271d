/*
 * Pins down the contracts of the collection classes and their helpers: what a replaced value or an
 * empty copy answers, how iterators restart, and which members a walk covers. Most members are
 * locals that the collections merely point to, so clearAndDestroy may be called only on a
 * collection whose members were allocated, as the deep copy's are.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CCollectableString.h"
#include "model/CModifierInfo.h"
#include "model/CNestedListIterator.h"
#include "model/COwningHashCollection.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "model/CollectionCopy.h"

namespace {

TEST(PutDictionaryValue, ReplacesTheValueAndKeepsTheStoredKey) {
  COwningHashCollection dict;
  CCollectableString key("cell"), sameKey("cell"), v1("one"), v2("two");
  EXPECT_EQ(PutDictionaryValue(dict, &key, &v1), nullptr);
  // An equal key replaces only the value: the displaced one comes back to the caller, and the
  // first key object stays in the dictionary.
  EXPECT_EQ(PutDictionaryValue(dict, &sameKey, &v2), &v1);
  EXPECT_EQ(dict.findValue(&key), &v2);
  EXPECT_EQ(dict.find(&sameKey), &key);
}

TEST(COwningHashCollection, WalksKeysOrValuesAndRestartsOnBegin) {
  COwningHashCollection dict;
  CIterator* it = dict.BeginIteration(COwningHashCollection::kKeys);
  EXPECT_FALSE(it->HasMore());

  CCollectableString k1("a"), k2("b"), v1("1"), v2("2");
  dict.insertKeyAndValue(&k1, &v1);
  dict.insertKeyAndValue(&k2, &v2);
  it = dict.BeginIteration(COwningHashCollection::kValues);
  ASSERT_TRUE(it->HasMore());
  EXPECT_EQ(it->Next(), &v1);
  // The walk over values is left after one of two members, and the new walk still starts at the
  // first key.
  it = dict.BeginIteration(COwningHashCollection::kKeys);  // restarts
  std::vector<RWCollectable*> keys;
  while (it->HasMore()) keys.push_back(it->Next());
  EXPECT_EQ(keys, (std::vector<RWCollectable*>{&k1, &k2}));
}

TEST(CopyCollection, EmptySourceEmptiesTheTargetAndAnswersNull) {
  COwningList target;
  target.append(new CCollectableString("old"));
  COwningList source;
  // Null here means there was nothing to copy, not that the target was left alone.
  EXPECT_EQ(CopyCollection(&target, source, true), nullptr);
  EXPECT_TRUE(target.isEmpty());
}

TEST(CopyCollection, DeepCopiesStringsAndIntegersOnly) {
  COwningList source;
  CCollectableString a("alpha"), b("beta");
  RWCollectableInt n(7);
  RWCollectable other;
  source.append(&a);
  source.append(&other);
  source.append(&b);
  source.append(&n);
  std::unique_ptr<RWOrdered> copy(CopyCollection(nullptr, source, false));
  ASSERT_TRUE(copy);
  // Four members go in and three come out: the plain collectable is skipped, so the integer moves
  // from index 3 to 2.
  ASSERT_EQ(copy->entries(), 3u);
  EXPECT_NE(copy->at(0), &a);
  EXPECT_TRUE(copy->at(0)->isEqual(&a));
  EXPECT_TRUE(copy->at(1)->isEqual(&b));
  EXPECT_TRUE(copy->at(2)->isEqual(&n));
  // The unique_ptr frees only the collection, so its cloned members have to be destroyed first.
  copy->clearAndDestroy();

  COwningList shared;
  // Without a deep copy the pointers themselves are shared, including the member that the deep
  // copy skipped.
  AssignCollection(shared, source, false);
  EXPECT_EQ(shared.at(1), &other);
}

// Minimal definition for the iterator test, with no modifiers, so rows differ only in which
// definition they point to.
struct Modifier : CModifierInfo {
  explicit Modifier(int id) : m_id(id) {}
  const int* GetModifiers(int& count) const override {
    count = 0;
    return nullptr;
  }
  const float* GetFactors() const override { return nullptr; }
  int GetOperators() const override { return 0; }
  int GetId() const override { return m_id; }
  int m_id;
};

TEST(CNestedListIterator, AnswersEachDefinitionOnceAndSkipsNullLists) {
  Modifier a(1), b(2), c(3);
  CStockRow a1, b1, a2, c1;
  a1.m_modifier = &a;
  b1.m_modifier = &b;
  // Second row of a definition already met in the first list, so the walk passes over it.
  a2.m_modifier = &a;
  c1.m_modifier = &c;
  COwningList first, third, root;
  first.append(&a1);
  first.append(&b1);
  third.append(&a2);
  third.append(&c1);
  root.append(&first);
  root.append(nullptr);
  root.append(&third);

  CNestedListIterator it(&root);
  std::vector<RWCollectable*> rows;
  while (it.HasMore()) rows.push_back(it.Next());
  EXPECT_EQ(rows, (std::vector<RWCollectable*>{&a1, &b1, &c1}));
  // Reset has to forget the definitions already answered as well as the position, or the first row
  // would be skipped as a repeat.
  it.Reset();
  EXPECT_EQ(it.Next(), &a1);
  EXPECT_FALSE(CNestedListIterator::Empty().HasMore());
}

TEST(COwningList, BuiltInWalkCoversTheMembersAtItsStart) {
  COwningList list;
  CCollectableString a("a"), b("b");
  list.append(&a);
  CIterator* it = list.BeginIteration();
  list.append(&b);  // added after the walk began: outside it
  ASSERT_TRUE(it->HasMore());
  EXPECT_EQ(it->Next(), &a);
  EXPECT_FALSE(it->HasMore());
  EXPECT_EQ(list.isA(), CID_OWNING_LIST);
}

}  // namespace
