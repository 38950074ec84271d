/*
 * Writes rules-table requests byte by byte, hands them to CRulesTables::ParseTable and checks the
 * definitions and listener calls that result. The writers append records to one RequestWriter, so
 * their calls must follow the field order of the wire format, and the count given to Table must
 * match the records appended unless a mismatch is being tested. Two listeners write to one shared
 * list, which therefore shows who was told of which table and when. Later tests send tables again,
 * cut them short, use ids that do not fit, and read from a second thread during parsing.
 */
#include "model/CRulesTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ModelTestLog.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CTerrainDef.h"
#include "net/ResultCodes.h"
#include "tests/world/RequestWriter.h"

namespace {

using testworld::RequestWriter;
using Request = RequestWriter;

// A table request: code, a skipped byte, the record count, then the records.
Request Table(int code, int records) {
  // Codes 0x24 to 0x28 carry terrains, sciences, resources, professions and items, which the
  // tables and listeners know by the ids 84, 83, 82, 80 and 77.
  Request r(static_cast<std::uint8_t>(code));
  // The skipped byte is not 0, so a parser that took it for the record count would fail the tests.
  // The count itself is one byte, so a table carries at most 255 records.
  r.U8(0xAA).U8(static_cast<unsigned>(records));
  return r;
}

Request& Terrain(Request& r, int id, const std::string& name, int food, int scrap, int cost,
                 int flags, std::initializer_list<int> rgb = {0, 0, 0}) {
  r.U8(id).Text8(name).Text8(name + " land").Text8(name + ".bmp");
  // The first colour byte ends up lowest in the stored value: {1, 2, 3} reads back as 0x030201,
  // and {255, 0, 0} as 255.
  for (int c : rgb) r.U8(c);
  // The wire order is food, travel, cost, scrap, flags, which differs from the parameter order
  // above; swapping cost and scrap would still parse and give wrong maxima.
  return r.U8(food).U8(/*travel*/ 2).U8(cost).U8(scrap).U8(flags);
}

Request& Science(Request& r, int id, const std::string& name, int time,
                 std::initializer_list<std::pair<int, int>> prerequisites = {}) {
  r.U8(id).Text8(name).Text8("about " + name).U8(time);
  // Three plain id lists come first, for unlocked items, resources and sciences, and the
  // prerequisites follow as pairs of science and level.
  return r.Counted({1, 2}).Counted({1}).Counted({}).Pairs(prerequisites);
}

Request& Resource(Request& r, int id, const std::string& name, int miners, int units, int cost,
                  int value) {
  // The parser derives two ratios from these bytes: units over miners is the mining yield, and
  // value over cost the production yield. Either divisor may be 0.
  return r.U8(id).Text8(name).Text8("").U8(miners).U8(units).U8(cost).U8(value).Pairs({{1, 2}});
}

Request& Profession(Request& r, int id, const std::string& name) {
  return r.U8(id).Text8(name).Text8(name + ".bmp").Text8("works");
}

// The defaults describe one valid item, so a test changes just the fields it is about.
struct ItemFields {
  int id = 1;
  std::string name = "Plough";
  std::string description = "Turns the soil.";
  int cost = 300, second = 7, flags = 3;
  std::vector<int> modifier = {1, 3, 2};  // parameter, numerator, denominator
  std::vector<std::pair<int, int>> operators = {{1, 2}};
  std::string note = "Farmers only.";
};

Request& Item(Request& r, const ItemFields& f) {
  // The order of writes is the record layout, and the lists have no tags: a list left out shifts
  // everything after it. Even an unused list must be sent with a count of 0.
  r.U8(f.id).Text8(f.name).Text8(f.description).BE16(f.cost).BE16(f.second).U8(f.flags);
  r.Text8("plough.bmp").Counted({2, 3}).Counted({1}).Pairs({{1, 1}, {2, 4}});
  // The count is in triples, so f.modifier must hold a multiple of three numbers, or the bytes
  // written would not match it.
  r.U8(static_cast<int>(f.modifier.size() / 3));
  for (int b : f.modifier) r.U8(b);
  r.U8(1).U8(2).BE16(0x0190);  // one required resource: id 2, 400 units
  r.U8(static_cast<int>(f.operators.size()));
  for (auto [profession, people] : f.operators) r.U8(profession).U8(people);
  return r.Text8(f.note);
}

// Stands in for the nation, the game screen and the cell map view: records every call, and
// on the terrain table walks the terrains as the game screen does when it loads their pictures.
struct RecordingListener : CDefinitionsListener {
  RecordingListener(CRulesTables& tables, std::vector<std::pair<int, int>>& calls, int who)
      : m_tables(tables), m_calls(calls), m_who(who) {}
  void OnTableLoaded(int tableId) override {
    // Recorded before the early return, so calls for the other tables are listed too.
    m_calls.emplace_back(m_who, tableId);
    if (tableId != CRulesTables::TABLE_TERRAINS) return;
    m_pictures.clear();
    // Ids run from 1 to the count without gaps. The lookup result is used unchecked, so the table
    // must be complete before its listeners are called.
    for (int id = 1; id <= m_tables.GetCount(tableId); ++id) {
      m_pictures.push_back(m_tables.GetTerrain(id)->m_pictureName.m_text.str());
    }
  }
  CRulesTables& m_tables;
  std::vector<std::pair<int, int>>& m_calls;
  int m_who;
  std::vector<std::string> m_pictures;
};

class CRulesTablesTest : public testing::Test {
 protected:
  // Listeners are told in the order they were added, so the screen, number 1, comes before the
  // view, number 2.
  CRulesTablesTest() : m_screen(m_tables, m_calls, 1), m_view(m_tables, m_calls, 2) {
    m_tables.AddListener(&m_screen);
    m_tables.AddListener(&m_view);
  }
  int Send(const Request& r) { return m_tables.ParseTable(r.Data(), 0, r.Length()); }

  // The listeners hold references to m_tables and m_calls, so those two must stay declared before
  // them.
  ScopedModelLog m_log;
  CRulesTables m_tables;
  std::vector<std::pair<int, int>> m_calls;
  RecordingListener m_screen, m_view;
};

TEST_F(CRulesTablesTest, EveryTableIsReadIntoDefinitionsAndListenersAreToldInOrder) {
  // Before a terrain has been read the maxima are 1, not 0.
  EXPECT_EQ(m_tables.GetMaxFoodGrown(), 1);
  EXPECT_EQ(m_tables.GetMaxScrapMined(), 1);
  EXPECT_EQ(m_tables.GetMaxSettlementCost(), 1);

  Request terrains = Table(0x24, 2);
  Terrain(terrains, 1, "Plains", 3, 0, 4, 1, {255, 0, 0});
  Terrain(terrains, 2, "Hills", 9, 5, 2, 0, {1, 2, 3});
  Request sciences = Table(0x25, 1);
  Science(sciences, 1, "Farming", 3, {{2, 1}, {3, 4}});
  Request resources = Table(0x26, 1);
  Resource(resources, 1, "Iron", 4, 6, 2, 5);
  Request professions = Table(0x27, 1);
  Profession(professions, 1, "Farmer");
  Request items = Table(0x28, 1);
  Item(items, ItemFields{});
  for (const Request* r : {&terrains, &sciences, &resources, &professions, &items}) {
    EXPECT_EQ(Send(*r), RC_NONE);
  }

  // Pairs of listener number and table id: both listeners hear of one table before the next
  // request is sent.
  const std::vector<std::pair<int, int>> expected = {{1, 84}, {2, 84}, {1, 83}, {2, 83}, {1, 82},
                                                     {2, 82}, {1, 80}, {2, 80}, {1, 77}, {2, 77}};
  EXPECT_EQ(m_calls, expected);
  // Collected during the call itself, which proves that both terrains could already be looked up
  // by then.
  EXPECT_EQ(m_screen.m_pictures, (std::vector<std::string>{"Plains.bmp", "Hills.bmp"}));

  CTerrainDef* plains = m_tables.GetTerrain(1);
  ASSERT_TRUE(plains);
  EXPECT_EQ(plains->m_name.m_text, "Plains");
  EXPECT_EQ(plains->m_description.m_text, "Plains land");
  EXPECT_EQ(plains->m_colour, 255u);
  EXPECT_EQ(plains->m_flag, 1);
  EXPECT_EQ(plains->GetValue(CTerrainDef::VALUE_TRAVEL), 2);
  EXPECT_EQ(m_tables.GetTerrain(2)->m_colour, 0x030201u);
  EXPECT_EQ(m_tables.GetTerrain(2)->m_scrapMined, 5);
  // Each maximum is kept on its own: food 9 and scrap 5 come from Hills, the cost of 4 from
  // Plains.
  EXPECT_EQ(m_tables.GetMaxFoodGrown(), 9);
  EXPECT_EQ(m_tables.GetMaxScrapMined(), 5);
  EXPECT_EQ(m_tables.GetMaxSettlementCost(), 4);

  CScienceDef* farming = m_tables.GetScience(1);
  ASSERT_TRUE(farming);
  // The request carries 3 and the definition stores 3 x 60 = 180.
  EXPECT_EQ(farming->m_baseResearchTime, 180);
  EXPECT_EQ(farming->m_unlockedItems.Count(), 2);
  EXPECT_EQ(farming->m_unlockedResources.Ids()[0], 1);
  EXPECT_EQ(farming->m_unlockedSciences.Count(), 0);
  ASSERT_EQ(farming->m_prerequisites.Count(), 2);
  EXPECT_EQ(farming->m_prerequisites.Ids()[1], 3);
  EXPECT_EQ(farming->m_prerequisites.Values()[1], 4);

  CResourceDef* iron = m_tables.GetResource(1);
  ASSERT_TRUE(iron);
  // 6 units over 4 miners give 1.5, and a value of 5 over a cost of 2 gives 2.5.
  EXPECT_FLOAT_EQ(iron->m_miningYield, 1.5f);
  EXPECT_FLOAT_EQ(iron->m_productionYield, 2.5f);
  EXPECT_EQ(iron->m_conversionCost, 2);
  EXPECT_EQ(iron->m_pointValue, 5);
  EXPECT_TRUE(iron->m_description.m_text.IsEmpty());
  EXPECT_EQ(iron->m_requirements.Values()[0], 2);

  ASSERT_TRUE(m_tables.GetProfession(1));
  EXPECT_EQ(m_tables.GetProfession(1)->m_pictureName.m_text, "Farmer.bmp");
  EXPECT_EQ(m_tables.GetProfession(1)->m_description.m_text, "works");

  CItemDef* plough = m_tables.GetItem(1);
  ASSERT_TRUE(plough);
  EXPECT_EQ(plough->m_cost, 300);
  EXPECT_EQ(plough->m_secondValue, 7);
  EXPECT_EQ(plough->m_flags, 3u);
  EXPECT_EQ(plough->m_pictureName.m_text, "plough.bmp");
  EXPECT_EQ(plough->m_buildableItems.Count(), 2);
  EXPECT_EQ(plough->m_mineableResources.Ids()[0], 1);
  EXPECT_EQ(plough->m_requiredSciences.Values()[1], 4);
  // Numerator 3 over denominator 2, from the modifier triple for parameter 1.
  EXPECT_FLOAT_EQ(plough->GetModifierFactor(1, 1), 1.5f);
  EXPECT_EQ(plough->m_requiredResources.Ids()[0], 2);
  EXPECT_EQ(plough->m_requiredResources.Values()[0], 400);
  EXPECT_EQ(plough->m_operatorProfession, 1);
  EXPECT_EQ(plough->GetOperators(), 2);
  EXPECT_EQ(plough->m_note.m_text, "Farmers only.");

  for (int table : {84, 83, 82, 80, 77}) EXPECT_EQ(m_tables.GetCount(table), table == 84 ? 2 : 1);
  // A definition sits at its id minus one.
  EXPECT_EQ(m_tables.GetTable(77)->at(0), plough);
}

TEST_F(CRulesTablesTest, LookupsOutsideATableLogAndAnswerNull) {
  Request items = Table(0x28, 1);
  Item(items, ItemFields{});
  ASSERT_EQ(Send(items), RC_NONE);

  // Valid ids run from 1 to the number of definitions, so with one item both 0 and 2 miss. The
  // tables below were never sent, so even id 1 misses there.
  EXPECT_EQ(m_tables.GetItem(0), nullptr);
  EXPECT_EQ(m_tables.GetItem(2), nullptr);
  EXPECT_EQ(m_tables.GetTerrain(1), nullptr);
  EXPECT_EQ(m_tables.GetScience(-3), nullptr);
  EXPECT_EQ(m_tables.GetResource(1), nullptr);
  EXPECT_EQ(m_tables.GetProfession(300), nullptr);
  EXPECT_TRUE(m_log.Has("Invalid item ID requested: 0"));
  EXPECT_TRUE(m_log.Has("Invalid item ID requested: 2"));
  EXPECT_TRUE(m_log.Has("Invalid terrain ID requested: 1"));
  EXPECT_TRUE(m_log.Has("Invalid science ID requested: -3"));
  EXPECT_TRUE(m_log.Has("Invalid resource ID requested: 1"));
  EXPECT_TRUE(m_log.Has("Invalid profession ID requested: 300"));

  // 78 is not the id of a table; the count falls back to 0 and the table to null, each with its
  // own log message.
  EXPECT_EQ(m_tables.GetCount(78), 0);
  EXPECT_EQ(m_tables.GetTable(78), nullptr);
  EXPECT_TRUE(m_log.Has("Invalid table ID!"));
  EXPECT_TRUE(m_log.Has("Invalid table ID = 78!"));
}

TEST_F(CRulesTablesTest, ATableSentAgainUpdatesItsDefinitionsInPlace) {
  Request first = Table(0x28, 1);
  Item(first, ItemFields{});
  Request terrains = Table(0x24, 1);
  Terrain(terrains, 1, "Plains", 3, 1, 4, /*flags*/ 1);
  ASSERT_EQ(Send(first), RC_NONE);
  ASSERT_EQ(Send(terrains), RC_NONE);
  // Both pointers are taken before the table is sent again. The item must keep its address, and
  // the old modifier list must stay readable for whoever still holds it.
  CItemDef* plough = m_tables.GetItem(1);
  int count = 0;
  const int* oldParameters = plough->GetModifiers(count);

  ItemFields changed;
  changed.name = "Iron plough";
  changed.description = "";  // empty texts keep the old ones
  changed.note = "";
  changed.cost = 450;
  // Two triples: parameter 2 with 1/4 and parameter 3 with 5/1. Parameter 1 is no longer listed.
  changed.modifier = {2, 1, 4, 3, 5, 1};
  changed.operators = {};  // no operators sent: the old ones stay
  // Also brings a second item, so the table has to grow while the first item stays where it is.
  Request again = Table(0x28, 2);
  Item(again, changed);
  ItemFields second;
  second.id = 2;
  Item(again, second);
  Request noLists = Table(0x28, 1);
  noLists.U8(1).Text8("").Text8("").BE16(450).BE16(7).U8(3).Text8("");
  // Six counts of 0, one for each list in the order Item writes them. An empty list leaves the
  // stored one alone, so the two buildable items and the factor of 5 must still be there
  // afterwards.
  noLists.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).Text8("");  // every list with count 0
  Request terrainsAgain = Table(0x24, 1);
  Terrain(terrainsAgain, 1, "Plains", 3, 1, 4, /*flags*/ 0);

  m_calls.clear();
  ASSERT_EQ(Send(again), RC_NONE);
  ASSERT_EQ(Send(noLists), RC_NONE);
  ASSERT_EQ(Send(terrainsAgain), RC_NONE);

  EXPECT_EQ(m_tables.GetItem(1), plough);
  EXPECT_EQ(m_tables.GetCount(77), 2);
  EXPECT_EQ(plough->m_name.m_text, "Iron plough");
  EXPECT_EQ(plough->m_description.m_text, "Turns the soil.");
  EXPECT_EQ(plough->m_note.m_text, "Farmers only.");
  EXPECT_EQ(plough->m_cost, 450);
  EXPECT_EQ(plough->GetOperators(), 2);
  EXPECT_EQ(plough->m_buildableItems.Count(), 2);
  EXPECT_FLOAT_EQ(plough->GetModifierFactor(3, 2), 5.0f);
  // A list that is sent replaces the old one whole instead of merging with it, so parameter 1 now
  // answers 0.
  EXPECT_EQ(plough->GetModifierFactor(1, 2), 0.0f);
  EXPECT_EQ(oldParameters[0], 1);  // a reader of the old list still reads it
  EXPECT_EQ(m_tables.GetTerrain(1)->m_flag, 1);  // a set flag stays set
  // Three requests, each announced to two listeners.
  EXPECT_EQ(m_calls.size(), 6u);
}

TEST_F(CRulesTablesTest, AnEmptyTableChangesNothingButIsStillAnnounced) {
  Request sciences = Table(0x25, 1);
  Science(sciences, 1, "Farming", 3);
  ASSERT_EQ(Send(sciences), RC_NONE);
  m_calls.clear();
  // A count of 0 is no order to empty the table: Farming stays, and whoever waits for the table
  // still gets the call.
  ASSERT_EQ(Send(Table(0x25, 0)), RC_NONE);
  EXPECT_EQ(m_tables.GetCount(83), 1);
  EXPECT_EQ(m_calls, (std::vector<std::pair<int, int>>{{1, 83}, {2, 83}}));
}

// A request that ends before what it announces is refused whole, wherever it is cut.
TEST_F(CRulesTablesTest, ShortRequestsAreRefusedWhole) {
  Request full = Table(0x28, 2);
  Item(full, ItemFields{});
  ItemFields second;
  second.id = 2;
  Item(full, second);
  // Tries every length short of the full one, including cuts inside the second record when the
  // first is already complete. Not even that first item may be stored, so the request has to be
  // checked to its end before anything changes.
  for (int length = 0; length < full.Length(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(m_tables.ParseTable(full.Data(), 0, length), RC_MISSING_INFO);
  }
  EXPECT_EQ(m_tables.GetCount(77), 0);
  EXPECT_TRUE(m_calls.empty());

  // Each of these announces more than it carries: 255 records with one present, 255 pairs with one
  // present, and a text of 200 characters with one present.
  Request hugeCount = Table(0x25, 255);
  Science(hugeCount, 1, "Farming", 3);
  Request hugeList = Table(0x26, 1);
  hugeList.U8(1).Text8("Iron").Text8("").U8(1).U8(1).U8(1).U8(1).U8(255).U8(1).U8(1);
  Request hugeText = Table(0x27, 1);
  hugeText.U8(1).U8(200).U8('x');
  for (const Request* r : {&hugeCount, &hugeList, &hugeText}) EXPECT_EQ(Send(*r), RC_MISSING_INFO);
  EXPECT_EQ(m_tables.GetCount(83), 0);
  EXPECT_EQ(m_tables.GetCount(82), 0);
  EXPECT_EQ(m_tables.GetCount(80), 0);

  // A request that carries more than it announces is read as far as announced.
  std::vector<unsigned char> trailing = full.Written();
  // The extra bytes must be neither an error nor read as a third record.
  trailing.resize(trailing.size() + 23, 0x55);
  EXPECT_EQ(m_tables.ParseTable(trailing.data(), 0, static_cast<int>(trailing.size())), RC_NONE);
  EXPECT_EQ(m_tables.GetCount(77), 2);

  const unsigned char unknown[] = {0x29, 0, 0};
  // An unknown code is a different failure from a short request, while null data counts as short
  // whatever length is passed.
  EXPECT_EQ(m_tables.ParseTable(unknown, 0, 3), RC_INTERNAL_ERROR);
  EXPECT_EQ(m_tables.ParseTable(nullptr, 0, 3), RC_MISSING_INFO);
}

TEST_F(CRulesTablesTest, RecordsWithIdsOutsideTheTableAreSkipped) {
  // Four records are announced but two are kept. Id 0 is below the range, and when Gap arrives the
  // table holds only Plains, so id 3 would leave a hole at 2. Hills then takes that place, which
  // shows that parsing goes on correctly after a skipped record.
  Request terrains = Table(0x24, 4);
  Terrain(terrains, 0, "Nowhere", 50, 50, 50, 0);
  Terrain(terrains, 1, "Plains", 3, 2, 4, 0);
  Terrain(terrains, 3, "Gap", 60, 60, 60, 0);
  Terrain(terrains, 2, "Hills", 5, 1, 1, 0);
  ASSERT_EQ(Send(terrains), RC_NONE);
  ASSERT_EQ(m_tables.GetCount(84), 2);
  EXPECT_EQ(m_tables.GetTerrain(2)->m_name.m_text, "Hills");
  EXPECT_TRUE(m_log.Has("Invalid terrain ID received: 0! Record skipped."));
  EXPECT_TRUE(m_log.Has("Invalid terrain ID received: 3! Record skipped."));
  // Only the records taken count towards the maxima.
  EXPECT_EQ(m_tables.GetMaxFoodGrown(), 5);
  EXPECT_EQ(m_tables.GetMaxScrapMined(), 2);
  EXPECT_EQ(m_tables.GetMaxSettlementCost(), 4);
}

TEST_F(CRulesTablesTest, ZeroDivisorsAndSeveralOperatorProfessions) {
  Request resources = Table(0x26, 1);
  // No miners and no cost, so both yields would divide by 0; they are stored as 0 instead.
  Resource(resources, 1, "Ash", 0, 6, 0, 5);
  ItemFields item;
  // A modifier with denominator 0 becomes the factor 1, which leaves a product as it was.
  item.modifier = {4, 3, 0};
  // An item keeps one operator profession: the first pair wins and the second is read, logged and
  // dropped. It must still be read, or the note after it would start at the wrong byte.
  item.operators = {{5, 1}, {6, 9}};
  Request items = Table(0x28, 1);
  Item(items, item);
  ASSERT_EQ(Send(resources), RC_NONE);
  ASSERT_EQ(Send(items), RC_NONE);

  CResourceDef* ash = m_tables.GetResource(1);
  EXPECT_EQ(ash->m_miners, 0);
  EXPECT_EQ(ash->m_miningYield, 0.0f);
  EXPECT_EQ(ash->m_productionYield, 0.0f);
  EXPECT_TRUE(std::isfinite(ash->GetUnitValue()));

  CItemDef* plough = m_tables.GetItem(1);
  EXPECT_FLOAT_EQ(plough->GetModifierFactor(4, 1), 1.0f);  // changes nothing
  EXPECT_EQ(plough->m_operatorProfession, 5);
  EXPECT_EQ(plough->GetOperators(), 1);
  EXPECT_EQ(plough->m_note.m_text, "Farmers only.");  // read past the second pair
  EXPECT_TRUE(m_log.Has("Items requiring multiple professions not supported!"));
}

TEST_F(CRulesTablesTest, ClearDeletesTheDefinitions) {
  Request terrains = Table(0x24, 1);
  Terrain(terrains, 1, "Plains", 3, 2, 4, 0);
  ASSERT_EQ(Send(terrains), RC_NONE);
  m_tables.Clear();
  EXPECT_EQ(m_tables.GetCount(84), 0);
  EXPECT_EQ(m_tables.GetTerrain(1), nullptr);
}

// Other threads read an item's modifiers while the server sends the item table again.
TEST_F(CRulesTablesTest, ReadersSurviveATableSentAgain) {
  Request items = Table(0x28, 1);
  Item(items, ItemFields{});
  // Sent before the thread starts, because the reader uses the result of GetItem without a null
  // check.
  ASSERT_EQ(Send(items), RC_NONE);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    float sum = 0;
    do {  // at least one pass, however the threads are scheduled
      CItemDef* item = m_tables.GetItem(1);
      int count = 0;
      const int* parameters = item->GetModifiers(count);
      const float* factors = item->GetFactors();
      for (int i = 0; i < count; ++i) sum += static_cast<float>(parameters[i]) * factors[i];
    } while (!stop);
    EXPECT_GT(sum, 0.0f);
  });
  for (int round = 0; round < 200; ++round) {
    ItemFields fields;
    fields.modifier.clear();
    // The list cycles through one to five modifiers, so it both grows and shrinks: round 7 gives 7
    // % 5 = 2 and thus three triples, round 10 is back to one. Each has the factor 3/2.
    for (int i = 0; i <= round % 5; ++i) fields.modifier.insert(fields.modifier.end(), {i + 1, 3, 2});
    Request again = Table(0x28, 1);
    Item(again, fields);
    ASSERT_EQ(Send(again), RC_NONE);
  }
  // Must come before the join, since the reader loops until it sees the flag.
  stop = true;
  reader.join();
}

// Counts are read while the server sends a growing table: the table's storage may move.
TEST_F(CRulesTablesTest, CountsAreReadSafelyWhileATableGrows) {
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    int last = 0;
    do {
      const int count = m_tables.GetCount(83);
      EXPECT_GE(count, last);  // a table only grows
      last = count;
      // The pointer is compared and not walked, because the table may be growing at that moment.
      EXPECT_NE(m_tables.GetTable(83), nullptr);
    } while (!stop);
  });
  // Each round sends all earlier sciences again plus one new one, so the table grows by a single
  // entry 60 times while the reader is counting.
  for (int size = 1; size <= 60; ++size) {
    Request sciences = Table(0x25, size);
    for (int id = 1; id <= size; ++id) Science(sciences, id, "Science", 1);
    ASSERT_EQ(Send(sciences), RC_NONE);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(m_tables.GetCount(83), 60);
}

}  // namespace
