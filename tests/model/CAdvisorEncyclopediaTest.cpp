/*
 * Checks the texts the advisor composes from the rules and the nation's state: suggestions for
 * raising scrap mining or conversion, and the pages of the encyclopedia. The scrap tests load
 * small rule tables, invent items and set the morale before asking for a sentence. The
 * encyclopedia tests start a simulation, open the encyclopedia and read the record that reached
 * the recording screen. Pages are filled when the encyclopedia opens, so the nation, its
 * inventions and the pictures have to be in place before that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvisorTestWorld.h"
#include "model/CItemDef.h"
#include "model/CTerrainDef.h"
#include "widgets/CImage.h"

namespace {

using nation_test::AdvisorTest;
using nation_test::RulesWorld;

std::vector<std::string> Texts(const std::vector<CCollectableString>& texts) {
  std::vector<std::string> out;
  for (const CCollectableString& text : texts) out.push_back(text.Text().str());
  return out;
}

// ---- Scrap advice ----

// Tools 1..4 score 0.5, 1.5, 1.5 and 0.2 for scrap mining (2), tool 5 scores 0 for it and 2.0
// for scrap conversion (3), tool 6 changes nothing; technologies 7 and 8 score 1.25 for mining
// and 3.0 for conversion. Terrains yield 1, 5, 3 and 5 units of scrap.
class ScrapAdvice : public AdvisorTest {
 protected:
  void SetUp() override {
    SendTable(RulesWorld::TerrainTable({{"Marsh", 4, 1, 10, 1}, {"Dunes", 1, 1, 10, 5}, {"Hills", 2, 1, 20, 3},
                                        {"Crags", 0, 2, 30, 5}}));
    SendTable(RulesWorld::Sciences());
    SendTable(RulesWorld::Resources());
    SendTable(RulesWorld::Professions());
    // The braces after the empty list hold a parameter and its factor as numerator and
    // denominator: {2, 3, 2} is 3/2 = 1.5 on parameter 2, and {2, 1, 5} is 0.2. The fourth field
    // is 1 for the two technologies and 0 for the tools.
    SendTable(RulesWorld::ItemTable({
        {1, "Shovel", 10, 0, {}, {{2, 1, 2}}, 0, 0},
        {2, "Drill", 10, 0, {}, {{2, 3, 2}}, 0, 0},
        {3, "Pick", 10, 0, {}, {{2, 3, 2}}, 0, 0},
        {4, "Sieve", 10, 0, {}, {{2, 1, 5}}, 0, 0},
        {5, "Furnace", 10, 0, {}, {{2, 0, 1}, {3, 2, 1}}, 0, 0},
        {6, "Statue", 10, 0, {}, {}, 0, 0},
        {7, "Blasting", 10, 1, {}, {{2, 5, 4}}, 0, 0},
        {8, "Smelting", 10, 1, {}, {{3, 3, 1}}, 0, 0},
    }));
  }
  void Invent(const std::vector<int>& tools, const std::vector<int>& technologies) {
    for (int id : tools) m_nation.InventItem(m_rules.GetItem(id), 0);
    for (int id : technologies) m_nation.InventTechnology(m_rules.GetItem(id), 0);
  }
  // The nation's average morale, as the cell cycle leaves it (153 is 60 %).
  void SetMorale(int morale) {
    // The morale is written directly into the nation, so the write is made under NationLock.
    CLockScope nation(NationLock);
    m_nation.m_averageMorale = morale;
  }
  std::string Mining() {
    // The old text must be gone from the result, which shows that the advice replaces the string
    // instead of adding to it.
    CString out = "old";
    m_advisor.AdviseOnScrapMining(out);
    return out.str();
  }
  std::string Conversion() {
    CString out = "old";
    m_advisor.AdviseOnScrapConversion(out);
    return out.str();
  }
};

TEST_F(ScrapAdvice, NamesTheBestThreeToolsTechnologiesAndTerrains) {
  SetMorale(153);
  ASSERT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_MORALE_PERCENT), 60);
  // Everything is invented, so the lists have to choose. For mining, Drill and Pick tie at 1.5 and
  // keep their id order, Shovel follows with 0.5, and Sieve with 0.2 is the fourth and falls out.
  // Dunes and Crags tie at 5 in the same way, which leaves Marsh out. At 60 % morale no sentence
  // about unhappy people follows.
  Invent({1, 2, 3, 4, 5, 6}, {7, 8});
  EXPECT_EQ(Mining(),
            "You can build the following tools to increase the scrap mining rate: Drill, Pick, and Shovel. "
            "You can build the following technologies to increase the scrap mining rate: Blasting. "
            "You can mine in the following terrains to increase the scrap mining rate: Dunes, Crags, and Hills. "
            "You can increase the number of miners. You can shift producers to converting other resources. ");
  EXPECT_EQ(Conversion(),
            "You can build the following tools to increase the scrap conversion rate: Furnace. "
            "You can exploit the following technologies to increase the scrap conversion rate: Smelting. "
            "You can increase the number of producers. You can shift miners to mining other resources. ");
}

TEST_F(ScrapAdvice, WithNothingInventedAndUnhappyPeopleOnlyProfessionsAndMoraleAreSuggested) {
  // One step below the value used above: 152 reads as 59 %, which is enough to bring the morale
  // sentence.
  SetMorale(152);
  ASSERT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_MORALE_PERCENT), 59);
  EXPECT_EQ(Conversion(),
            "You can increase the number of producers. You can shift miners to mining other resources. "
            "The people are not too happy. Happier people convert resources more quickly. ");
  // The terrain sentence does not depend on inventions, so it stays when those for tools and
  // technologies vanish.
  EXPECT_EQ(Mining(),
            "You can mine in the following terrains to increase the scrap mining rate: Dunes, Crags, and Hills. "
            "You can increase the number of miners. You can shift producers to converting other resources. "
            "The people are not too happy. Happier people mine more effectively. ");
}

TEST_F(ScrapAdvice, TopListsJoinTheirNamesAsASentence) {
  struct Case {
    std::vector<int> items;
    int max;
    const char* expected;
  };
  // The list is cut after `max` names, and the "and" stands before the name in position `max`. Two
  // names with a limit of 3 are therefore joined by a comma alone, while the same two with a limit
  // of 2 get the "and". An empty list gives no lead either.
  const Case cases[] = {
      {{}, 3, ""},
      {{1}, 3, "Lead: Shovel. "},
      {{1, 2}, 3, "Lead: Shovel, Drill. "},
      {{1, 2, 3}, 3, "Lead: Shovel, Drill, and Pick. "},
      {{1, 2, 3, 4}, 3, "Lead: Shovel, Drill, and Pick. "},
      {{1, 2}, 2, "Lead: Shovel, and Drill. "},
  };
  for (const Case& c : cases) {
    RWOrdered list;
    for (int id : c.items) list.append(m_rules.GetItem(id));
    EXPECT_EQ(CAdvisor::FormatTopList(list, c.max, "Lead: ").str(), c.expected);
  }
}

// ---- The encyclopedia ----

class Encyclopedia : public AdvisorTest {
 protected:
  // Farming, learned, brings the Plough; Irrigation is in effect and Roads known.
  void Start(bool farming = true) {
    // Ids refer to the test world's rules: technology 2 is Irrigation, 4 is Roads, and science 1
    // is Farming. Without Farming the nation has no tool at all.
    nation_test::NationSpec nation;
    nation.inEffect = {2};
    nation.known = {4};
    if (farming) nation.sciences = {{1, 1, 0}};
    StartSimulation({nation_test::CellAt(0, 0, {2, 2, 2, 1, 1, 0})}, nation);
  }
  // Opens the encyclopedia and returns the record posted with it. The record stays owned by the
  // fixture, so callers must not delete it.
  EncyclopediaData* Open() {
    m_advisor.OpenEncyclopedia();
    EXPECT_FALSE(m_adviceScreen.notices.empty());
    EXPECT_EQ(m_adviceScreen.notices.back().type, NT_ENCYCLOPEDIA);
    EXPECT_EQ(m_adviceScreen.notices.back().sink, &m_advisor);
    return static_cast<EncyclopediaData*>(m_adviceScreen.notices.back().data);
  }
};

TEST_F(Encyclopedia, OpensWithTheSimulationSuspendedUntilItsReply) {
  Start();
  EncyclopediaData* record = Open();
  EXPECT_EQ(record->initialPage, 0);
  // The busy state has already ended when the call returns, whereas the suspension lasts as long
  // as the notice is open.
  EXPECT_EQ(m_adviceScreen.busy, (std::vector<int>{8, -8}));
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
  TabbedResult answer;
  m_adviceScreen.book.Answer(NT_ENCYCLOPEDIA, answer);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_adviceScreen.closed, std::vector<int>{NT_ENCYCLOPEDIA});

  Open();
  // Dropping takes the notice out of the book without an answer. The suspension must still end,
  // but CloseNotice is not called, so `closed` keeps only the entry from the first round.
  EXPECT_TRUE(m_adviceScreen.book.Drop(NT_ENCYCLOPEDIA));
  EXPECT_EQ(m_nation.GetSuspendCount(), 0) << "an encyclopedia dropped unanswered resumes too";
  EXPECT_EQ(m_adviceScreen.closed, std::vector<int>{NT_ENCYCLOPEDIA}) << "and is not closed again";
}

TEST_F(Encyclopedia, PagesDescribeWhatTheNationKnows) {
  Start();
  // Item 3 is the Sword, which joins the Plough that came with Farming. Both this and the cycle
  // must come before Open, as the record is not updated afterwards.
  m_nation.InventItem(m_rules.GetItem(3), 0);
  m_nation.RunCycle();  // sets the yield factor
  EncyclopediaData* record = Open();

  // The pages have fixed positions: 0 terrains, 1 items, 2 sciences, 3 resources and 4
  // technologies. Within a page the lists run in parallel, so index 1 is Hills in names, titles
  // and subtitles alike.
  const InfoPageData& terrains = *record->infoPages[0];
  EXPECT_EQ(Texts(terrains.names), (std::vector<std::string>{"Plains", "Hills", "Ice"}));
  EXPECT_EQ(terrains.titles[1].Text().str(), "4 unit(s) of food grown and 2 unit(s) of scrap mined per cycle.");
  EXPECT_EQ(terrains.subtitles[1].Text().str(),
            "Settlement cost of 20 resource points per cycle and travel difficulty of 1 unit(s).");
  EXPECT_EQ(terrains.pictureWidth, 54);
  EXPECT_EQ(terrains.pictureHeight, 45);

  const InfoPageData& items = *record->infoPages[1];
  EXPECT_EQ(Texts(items.names), (std::vector<std::string>{"Plough", "Sword"}));
  EXPECT_EQ(Texts(items.titles), (std::vector<std::string>{"Cost RP: 30", "Cost RP: 20"}));
  EXPECT_EQ(Texts(items.subtitles),
            (std::vector<std::string>{"Requires 2 Farmers to operate. Affects 'Farmer productivity' by +50%. ",
                                      "Requires 1 Soldier to operate. Affects 'Attack strength' by +100%. "}));
  EXPECT_EQ(Texts(items.descriptions), (std::vector<std::string>{"(No description)", "(No description)"}));

  const InfoPageData& sciences = *record->infoPages[2];
  ASSERT_GE(sciences.Count(), 2);
  EXPECT_EQ(sciences.names[0].Text().str(), "Farming");
  EXPECT_EQ(sciences.titles[0].Text().str(),
            "The following items can now be built: Plough, and Sword. "
            "The following sciences can now be researched: Metallurgy. ");
  EXPECT_EQ(sciences.subtitles[0].Text().str(), "");

  const InfoPageData& resources = *record->infoPages[3];
  ASSERT_GE(resources.Count(), 1);
  EXPECT_EQ(resources.names.back().Text().str(), "Scrap") << "scrap ends the resource page";
  EXPECT_EQ(resources.titles.back().Text().str(),
            "0.50 unit(s) mined per miner per cycle and 2.00 resource point(s) produced per producer per cycle.");
  EXPECT_EQ(resources.descriptions.back().Text().str(),
            "Material forming the core of the planet. A virtually inexhaustible supply.");

  const InfoPageData& technologies = *record->infoPages[4];
  // Irrigation appears twice because a technology in effect also counts as known: once from the
  // first group and once from the second, beside Roads.
  EXPECT_EQ(Texts(technologies.names), (std::vector<std::string>{"Irrigation", "Roads", "Irrigation"}))
      << "in effect, then every known one";
  EXPECT_EQ(technologies.titles[0].Text().str(), "Startup cost of 100 resource points per cycle.");
  EXPECT_EQ(technologies.subtitles[0].Text().str(),
            "The following professions are affected by this technology:  all professions. "
            "Affects 'Farmer productivity' by +25%, and 'Settlement costs' by -50%. ");

  const HelpTopicsData& help = *record->helpTopics;
  ASSERT_EQ(help.Count(), 15);
  EXPECT_EQ(help.names[12].Text().str(), "Epidimics");
  EXPECT_EQ(help.texts[2].Text().str(), CAdvisor::GetHelpText(2));
  EXPECT_TRUE(m_advisor.IsReadyForNotice(NT_ENCYCLOPEDIA, record)) << "no pictures to wait for";
}

TEST_F(Encyclopedia, ANationWithoutToolsGetsAnEmptyItemPage) {
  Start(false);
  EncyclopediaData* record = Open();
  // The page itself still exists when there is nothing to list; only its lists are empty.
  EXPECT_EQ(record->infoPages[1]->Count(), 0);
  EXPECT_TRUE(record->infoPages[1]->pictures.empty());
  EXPECT_EQ(record->infoPages[3]->names.back().Text().str(), "Scrap");
}

TEST_F(Encyclopedia, SmallTerrainPicturesGiveWayToLargerOnesAndHelpTopicsLoadTheirOwn) {
  Start();
  CImage small;
  CImage large;
  m_rules.GetTerrain(1)->m_picture = &small;
  m_adviceScreen.pictures["EncPlains"] = &large;
  m_rules.GetTerrain(2)->m_picture = &small;  // no "EncHills": keeps its own
  EncyclopediaData* record = Open();
  // The three entries cover the three outcomes: Plains takes the larger picture found by name,
  // Hills keeps the small one from the rules, and Ice has neither and gets a null, which keeps the
  // list in step with the names.
  EXPECT_EQ(record->infoPages[0]->pictures, (std::vector<CImage*>{&large, &small, nullptr}));
  const std::vector<std::string>& loaded = m_adviceScreen.loaded;
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "AdviceEpidemic.gif"), loaded.end());
  EXPECT_FALSE(m_advisor.IsReadyForNotice(NT_ENCYCLOPEDIA, record)) << "pictures without their bitmaps";
  for (const char* help : {"Professions", "Epidimics", "Appreciation festivals"}) {
    EXPECT_NE(std::find_if(record->helpTopics->names.begin(), record->helpTopics->names.end(),
                           [help](const CCollectableString& name) { return name.Text().str() == help; }),
              record->helpTopics->names.end());
  }
}

TEST_F(Encyclopedia, EffectsTextsRoundEachFactorToWholePercents) {
  struct Case {
    std::vector<int> parameters;
    std::vector<float> factors;
    const char* expected;
  };
  // The percentage is the factor's distance from 1. Rounding matters because 0.9f is stored
  // slightly below 0.9: cutting 89.99... to 89 would give -11% instead of -10%. A parameter
  // without a name is still listed, under a fallback text.
  const Case cases[] = {
      {{}, {}, ""},
      {{5}, {1.0f}, "Affects 'Healing' by +0%. "},
      {{10}, {0.75f}, "Affects 'Morale' by -25%. "},
      {{5, 10}, {1.2f, 0.9f}, "Affects 'Healing' by +20%, and 'Morale' by -10%. "},
      {{99}, {2.0f}, "Affects 'Invalid sim param' by +100%. "},
  };
  for (const Case& c : cases) {
    CItemDef item;
    item.m_modifiers.Set(c.parameters, c.factors);
    // The old text must disappear even when there are no effects, where the result is empty.
    CCollectableString out("old");
    m_advisor.DescribeEffects(&item, out);
    EXPECT_EQ(out.Text().str(), c.expected);
  }
}

}  // namespace
