/*
 * Checks what the definitions of goods, sciences and terrains answer about themselves, and how the
 * lists they carry behave when replaced. Most tests set fields directly and read derived values
 * back, such as unit values, yields and modifier factors, where 0 is the answer when a divisor is
 * zero or nothing matches. The last ones concern memory: a copied text belongs to the caller, and
 * a list pointer taken before an update stays readable after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CListField.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CTerrainDef.h"

namespace {

TEST(CDefinitionClassesTest, GoodsAnswerTheirKindValueAndPicture) {
  CItemDef item;
  item.m_id = 4;
  item.m_name.m_text = "Plough";
  item.m_cost = 100;
  CResourceDef resource;
  resource.m_id = 2;
  // Two units from one miner make each unit worth 1 / 2 = 0.5 in the table below.
  resource.SetRates(1, 2, 0, 0);  // 2 units per miner
  CScienceDef science;
  science.m_id = 4;

  struct Case {
    const char* name;
    CGoodsInfo* goods;
    float value;
    int kind, id;
    const char* picture;
  };
  const Case cases[] = {
      {"item", &item, 150.0f, GOODS_ITEM, 4, "item.gif"},
      {"resource", &resource, 0.5f, GOODS_RESOURCE, 2, "resource.gif"},
      {"science", &science, 200.0f, GOODS_SCIENCE, 4, "science.gif"},
      {"food", GetFoodDef(), 1.0f, GOODS_FOOD, 0, "food.gif"},
      {"resource points", GetResourcePointsDef(), 1.0f, GOODS_RESOURCE_POINTS, 0, "Money.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.goods->GetUnitValue(), c.value);
    EXPECT_EQ(c.goods->GetKind(), c.kind);
    EXPECT_EQ(c.goods->GetId(), c.id);
    EXPECT_STREQ(c.goods->GetPictureName(), c.picture);
  }
  EXPECT_STREQ(item.GetName(), "Plough");
  EXPECT_STREQ(GetFoodDef()->GetName(), "Food");
  EXPECT_STREQ(GetResourcePointsDef()->GetName(), "Resource Points");
  EXPECT_EQ(GetFoodDef()->isA(), CID_FOOD_DEF);
  EXPECT_EQ(GetResourcePointsDef()->isA(), CID_RESOURCE_POINTS_DEF);

  // Same id, different classes: ordered alike, never equal.
  EXPECT_FALSE(item.isEqual(&science));
  EXPECT_EQ(item.compareTo(&science), 0);
  // Equality asks for the same class and id; the name and cost given to the first item play no
  // part.
  CItemDef sameItem;
  sameItem.m_id = 4;
  EXPECT_TRUE(item.isEqual(&sameItem));
}

TEST(CDefinitionClassesTest, ZeroDivisorsGiveNoYieldAndNoValue) {
  CResourceDef resource;
  // The miners and the conversion cost are both divisors and both zero here, so the yields become
  // 0 instead of infinite.
  resource.SetRates(0, 6, 0, 5);
  EXPECT_EQ(resource.m_miners, 0);  // kept as sent
  EXPECT_EQ(resource.m_conversionCost, 0);
  EXPECT_EQ(resource.m_miningYield, 0.0f);
  EXPECT_EQ(resource.m_productionYield, 0.0f);
  EXPECT_EQ(resource.GetUnitValue(), 0.0f);
  // The mining yield is 0 / 4 = 0 and is itself the divisor of the unit value, so that division
  // needs its own check. Production still works: 5 / 2 = 2.5.
  resource.SetRates(4, 0, 2, 5);  // nothing mined: still no infinite value
  EXPECT_EQ(resource.GetUnitValue(), 0.0f);
  EXPECT_FLOAT_EQ(resource.m_productionYield, 2.5f);
}

TEST(CDefinitionClassesTest, ModifierFactorIsTheFirstMatchWithinCount) {
  CItemDef item;
  EXPECT_EQ(item.GetModifierFactor(1, 5), 0.0f);  // no list
  item.m_modifiers.Set({3, 1, 1}, {0.5f, 1.5f, 2.0f});
  // Parameter 1 stands in the list twice; the earlier 1.5 is taken, and the two factors are not
  // combined.
  EXPECT_FLOAT_EQ(item.GetModifierFactor(1, 3), 1.5f);
  EXPECT_FLOAT_EQ(item.GetModifierFactor(3, 3), 0.5f);
  EXPECT_EQ(item.GetModifierFactor(1, 1), 0.0f);    // beyond the first entry
  EXPECT_EQ(item.GetModifierFactor(3, 0), 0.0f);
  EXPECT_FLOAT_EQ(item.GetModifierFactor(1, 99), 1.5f);  // a count past the list stops at its end
  EXPECT_EQ(item.GetModifierFactor(7, 99), 0.0f);

  int count = 0;
  const int* parameters = item.GetModifiers(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(parameters[2], 1);
  EXPECT_FLOAT_EQ(item.GetFactors()[2], 2.0f);
}

TEST(CDefinitionClassesTest, ScienceHasOneEmptyModifierAndTerrainValuesByKind) {
  CScienceDef science;
  int count = 0;
  const int* parameters = science.GetModifiers(count);
  // A science gives one entry of zeros rather than an empty list, so there is an element to read.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(parameters[0], 0);
  EXPECT_EQ(science.GetFactors()[0], 0.0f);
  EXPECT_EQ(science.GetOperators(), 0);

  CTerrainDef terrain;
  terrain.m_foodGrown = 3;
  terrain.m_scrapMined = 5;
  terrain.m_travelDifficulty = 7;
  terrain.m_settlementCost = 11;
  // The four values differ, so a mix-up of kinds would show; 0 and 5 lie outside the kinds with a
  // value and give 0.
  const int expected[] = {0, 3, 5, 7, 11, 0};
  for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(terrain.GetValue(kind), expected[kind]) << kind;
}

TEST(CDefinitionClassesTest, CopyTextIsTheCallersOwnCopy) {
  CItemDef item;
  item.m_note.m_text = "Needs a river.";
  // CopyText makes a new string that the caller must delete.
  std::unique_ptr<CCollectableString> copy(item.CopyText());
  item.m_note.m_text = "changed";
  EXPECT_EQ(copy->m_text, "Needs a river.");
}

// A reader that took a list before the server sent a new one keeps reading valid memory, and
// lists that come again unchanged, or empty, leave the held one in place.
TEST(CDefinitionClassesTest, ReplacedListsStayReadable) {
  CListField<int> list;
  list.Set({1, 2, 3}, {10, 20, 30});
  int count = 0;
  const int* before = list.Ids(count);
  const int* valuesBefore = list.Values();

  CListField<int> same;
  same.Set({1, 2, 3}, {10, 20, 30});
  list.UpdateFrom(same);
  // Comparing pointers, not contents, shows that an equal list did not replace the array.
  EXPECT_EQ(list.Ids(), before);

  CListField<int> empty;
  list.UpdateFrom(empty);
  EXPECT_EQ(list.Count(), 3);

  CListField<int> shorter;
  shorter.Set({7}, {70});
  list.UpdateFrom(shorter);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Ids()[0], 7);
  EXPECT_EQ(list.Values()[0], 70);
  EXPECT_EQ(before[2], 3);  // the old list is still there
  EXPECT_EQ(valuesBefore[2], 30);
  // A reader still counting to 3 over the new ids finds 7, 0, 0 instead of running past the end.
  EXPECT_EQ(list.Ids()[2], 0);  // and the new array is at least as long as the old one
  EXPECT_EQ(list.Values()[2], 0);

  // Ids may come without values; Values() is then null, so it has to be tested before use.
  CListField<int> idsOnly;
  idsOnly.Set({4, 5}, {});
  EXPECT_EQ(idsOnly.Values(), nullptr);
}

}  // namespace
