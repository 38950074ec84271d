/*
 * Follows advice from a model event to the notice the player sees. OnModelEvent either queues an
 * entry at once or announces it on the ticker, where a click moves it into the queue; Tick then
 * posts the oldest entry, one at a time, and an answer makes room for the next. The event tests
 * check the texts, colours, sounds and throttles of each code, and the queue tests check merging,
 * order, reset and release. Events that carry a heap record hand it over to the advisor, so the
 * tests allocate a new one for each call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "AdvisorTestWorld.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/ModelEventRecords.h"
#include "platform/sys/Clock.h"
#include "widgets/CImage.h"

namespace {

using nation_test::AdvisorTest;
using nation_test::RecordingTicker;

constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
constexpr COLORREF kOrange = PALETTERGB(255, 128, 0);
constexpr COLORREF kGreen = PALETTERGB(0, 255, 0);
// This is a marker and not a colour. PALETTERGB sets a bit in the top byte, so none of the three
// colours above can equal 1.
constexpr COLORREF kQueued = 1;  // not announced: queued at once

// Expected help texts come from the advisor itself, so the tests pin down which topic goes with an
// event and not its wording.
std::string Topic(int topic) { return CAdvisor::GetHelpText(topic); }

// Starts a simulation and adds two definitions that are not in the rules, for cases the rule
// tables do not cover: an item with both a picture and a resource requirement, and a resource
// without a name.
class AdvisorEvents : public AdvisorTest {
 protected:
  void SetUp() override {
    StartSimulation({nation_test::CellAt(0, 0, {2, 2, 2, 1, 1, 0})}, nation_test::NationSpec{});
    m_kiln.m_id = 9;
    m_kiln.m_name.SetText("Kiln");
    m_kiln.m_pictureName.SetText("Kiln.gif");
    m_kiln.m_cost = 100;
    // Two units of resource 1, which is Wood; the advice on the invention lists them after the
    // cost.
    m_kiln.m_requiredResources.Set({1}, {2});
    m_nameless.m_id = 7;
    // The fractions show that the discovery text cuts yields down instead of rounding them: 2.5
    // reads as 2 and 3.9 as 3.
    m_nameless.m_miningYield = 2.5f;
    m_nameless.m_productionYield = 3.9f;
  }
  CDefinition* Wood() { return m_rules.GetResource(1); }

  CItemDef m_kiln;
  CResourceDef m_nameless;
};

// Every code's advice: how it reaches the player and what the notice then shows.
TEST_F(AdvisorEvents, EachEventGivesItsAdvice) {
  plat::SteppedClock clock(100000);  // a minute and more after the last festival
  plat::ClockScope time(&clock);
  struct Case {
    int code;
    // A function rather than a value, so that a heap record is created only when its case runs and
    // is handed over at once.
    std::function<std::intptr_t()> value;
    COLORREF delivery;  // the ticker colour, or kQueued
    std::string ticker;  // empty: the message
    int seconds;
    std::string message, detail, picture;
    int sound;
    bool atCell;  // concerns the cell [1,2,3,4]
  };
  // Makes a new address on every call, because the advisor takes over the one it is given and
  // three codes use this helper.
  auto cell = [] { return reinterpret_cast<std::intptr_t>(new CCellAddress(1, 2, 3, 4)); };
  // Code 2 appears twice to cover both forms of its detail: the Kiln needs resources besides its
  // cost and has a picture, while the Plough has only a cost and no picture name. Sounds go with
  // the kind of news: 8 for discoveries and inventions, 9 for bad news and 10 for good news.
  // Spacing and punctuation inside the texts are compared exactly.
  const Case cases[] = {
      {1, [&] { return reinterpret_cast<std::intptr_t>(m_rules.GetScience(1)); }, kQueued, "", 0,
       "Scientists have discovered Farming. ", "Allows building Plough, and  Sword. Allows research of Metallurgy.",
       "AdviceSci.gif", 8, false},
      {2, [&] { return reinterpret_cast<std::intptr_t>(&m_kiln); }, kGreen, "Inventors have created Kiln", 15,
       "Inventors have created Kiln. ", "Requires 100 resource points and 2 units(s) of  Wood.", "Kiln.gif", 8, false},
      {2, [&] { return reinterpret_cast<std::intptr_t>(m_rules.GetItem(1)); }, kGreen, "Inventors have created Plough",
       15, "Inventors have created Plough. ", "Requires 30 resource points.", "", 8, false},
      {3, [&] { return reinterpret_cast<std::intptr_t>(&m_nameless); }, kQueued, "", 0,
       "Explorers have found No name for item. ID: 7. ",
       "2 unit(s) created per miner and 3 unit(s) converted per producer.", "AdviceRes.gif", 8, false},
      {4, [] { return 0; }, kRed, "", 30, "There is not enough food to feed the people!", Topic(2),
       "AdviceReduction.gif", 9, false},
      {5, [] { return 0; }, kOrange, "", 30, "Resource points are low.", Topic(3), "AdviceReduction.gif", 9, false},
      {6, [&] { return reinterpret_cast<std::intptr_t>(new CResourceEventRecord{Wood(), nullptr}); }, kOrange, "", 30,
       "Ran out of Wood in global reserve", Topic(8), "AdviceReduction.gif", 9, false},
      {8, [] { return 0; }, kOrange, "", 30, "The people are very unhappy.", Topic(6), "AdvicePop.gif", 9, false},
      {11, [] { return 0; }, kRed, "", 30, "There are too many people!", Topic(5), "AdvicePop.gif", 9, false},
      {13, [] { return 0; }, kOrange, "There has been a significant drop in the number of available resource points. ",
       30,
       "There has been a significant drop in the number of available resource points. Running out of resource points "
       "can severely cripple your nation's economy.",
       Topic(3), "AdviceReduction.gif", 9, false},
      {14, [] { return 0; }, kOrange, "There has been a significant drop in the amount of available food. ", 30,
       "There has been a significant drop in the amount of available food. Running out of food or even allowing food "
       "stores to get too low is dangerous.",
       Topic(2), "AdviceReduction.gif", 9, false},
      {15, [] { return 0; }, kOrange, "There has been a significant drop in nation's population. ", 30,
       "There has been a significant drop in nation's population. " + Topic(4), Topic(0), "AdvicePop.gif", 9, false},
      {16, cell, kRed, "", 30, "An epidemic breaks out in cell [1,2,3,4] !", Topic(12), "AdviceEpidemic.gif", 9, true},
      {17, cell, kRed, "", 30, "Disgruntled masses start a riot in cell [1,2,3,4] !", Topic(13), "AdviceRiot.gif", 9,
       true},
      {18, cell, kGreen, "", 30, "Happy citizens in cell [1,2,3,4] start a festival to honor you!", Topic(14),
       "AdviceFestival.gif", 10, true},
      {21, [] { return 40; }, kRed, "There's been a decrease in the number of units of food.", 30,
       "A devastating tornado wipes out a high number of food storage facilities. This brings food reserves down by 40 "
       "units of food.",
       "", "AdviceReduction.gif", 9, false},
      {22, [] { return 12; }, kGreen, "There's been an increase in the number of units of food.", 30,
       "Especially favorable weather conditions allow farmers to produce an extra 12 units of food.", "",
       "AdviceIncrease.gif", 10, false},
      {23, [&] { return reinterpret_cast<std::intptr_t>(new CResourceAmountRecord{Wood(), 5}); }, kOrange,
       "Resources lost!", 30, "Due to a mysterious chemical reaction your nation has lost 5 units of Wood", "",
       "AdviceReduction.gif", 9, false},
      {24, [&] { return reinterpret_cast<std::intptr_t>(new CResourceAmountRecord{Wood(), 5}); }, kGreen,
       "Extra resources produced!", 30,
       "Miners find a particularly rich resource deposit and produce an extra 5 units of Wood", "",
       "AdviceIncrease.gif", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << ": " << c.message);
    // A new advisor for each case starts with its arrival counts at zero, so throttled codes such
    // as 4 or 13 announce on this first arrival. The screen is shared, which is why the sounds are
    // cleared next.
    CAdvisor advisor;
    advisor.SetWiring(m_advisorWiring);
    m_adviceScreen.sounds.clear();
    EXPECT_EQ(advisor.OnModelEvent(c.code, c.value()), 1);
    // Queued discoveries carry no key and so are not merged with one another; announced advice
    // uses its event code as the key.
    const int key = c.delivery == kQueued ? CAdvisor::kNoKey : c.code;
    if (c.delivery == kQueued) {
      EXPECT_TRUE(m_adviceScreen.ticker.messages.empty());
      EXPECT_TRUE(m_adviceScreen.sounds.empty()) << "queued advice is heard when shown";
    } else {
      ASSERT_EQ(m_adviceScreen.ticker.messages.size(), 1u);
      const RecordingTicker::Message& message = m_adviceScreen.ticker.messages[0];
      EXPECT_EQ(message.text, c.ticker.empty() ? c.message : c.ticker);
      EXPECT_EQ(message.colour, c.delivery);
      EXPECT_EQ(message.seconds, c.seconds);
      EXPECT_EQ(message.sink, &advisor);
      EXPECT_EQ(m_adviceScreen.sounds, std::vector<int>{c.sound});
      EXPECT_EQ(advisor.GetQueuedCount(), 0) << "nothing is queued until the message is clicked";
      // The click puts the entry into the advisor's queue and removes the message, so the ticker
      // is empty again for the next case.
      Click(0);
    }
    // Both routes meet here: whether the entry was queued directly or by the click, Tick is what
    // posts the notice.
    advisor.Tick();
    ASSERT_NE(LastAdvice(), nullptr);
    AdviceData* shown = LastAdvice();
    EXPECT_EQ(shown->eventText, c.message);
    EXPECT_EQ(shown->adviceText, c.detail);
    EXPECT_EQ(shown->pictureName, c.picture);
    EXPECT_EQ(shown->sound, c.sound);
    EXPECT_EQ(m_adviceScreen.notices.back().sink, &advisor);
    ASSERT_NE(shown->cell, nullptr);
    // The notice has an address even when the event concerns no cell; it then holds -1 in all four
    // places.
    EXPECT_EQ(shown->cell->Format().str(), c.atCell ? "[1,2,3,4]" : "[-1,-1,-1,-1]");
    EXPECT_EQ(advisor.GetCurrentKey(), key);
    // The book still refers to this loop's advisor as the listener, so the notice must be answered
    // before that advisor goes out of scope.
    m_adviceScreen.book.AnswerNull(NT_ADVICE);
  }
}

TEST_F(AdvisorEvents, ScrapBandsSayByHowMuchOneSideExceedsTheOther) {
  struct Case {
    int code, value;
    const char* message;
    COLORREF colour;
    const char* adviceOn;  // a sentence of the advice that goes with it
  };
  // The percentage is 10000 / value - 100 in whole numbers: 40 gives 250 - 100 = 150, 60 gives 166
  // - 100 = 66, and -1 gives -10000 - 100 = -10100. For INT32_MIN the quotient is 0, which leaves
  // -100. A value of 0 cannot be divided by and reads as 10000%. The advice concerns the side that
  // lags behind, so too much mining brings suggestions for producers.
  const Case cases[] = {
      {26, 40, "Scrap mining exceeds scrap conversion by 150%", kRed, "You can increase the number of producers. "},
      {27, 60, "Scrap mining exceeds scrap conversion by 66%", kOrange, "You can increase the number of producers. "},
      {28, 0, "Scrap conversion exceeds scrap mining by 10000%", kRed, "You can increase the number of miners. "},
      {29, -1, "Scrap conversion exceeds scrap mining by -10100%", kOrange, "You can increase the number of miners. "},
      {29, 1, "Scrap conversion exceeds scrap mining by 9900%", kOrange, "You can increase the number of miners. "},
      {26, INT32_MIN, "Scrap mining exceeds scrap conversion by -100%", kRed, "producers"},
      {30, 0, "Scrap reserves have been entirely consumed!", kRed, "You can increase the number of miners. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Codes 26 and 29 come up more than once on the same advisor and must announce each time, so
    // these bands are not throttled. The record of the previous case is already released, hence
    // its message is removed before the next event.
    m_adviceScreen.ticker.messages.clear();
    EXPECT_EQ(m_advisor.OnModelEvent(c.code, c.value), 1);
    ASSERT_EQ(m_adviceScreen.ticker.messages.size(), 1u);
    const RecordingTicker::Message message = m_adviceScreen.ticker.messages[0];
    EXPECT_EQ(message.text, c.message);
    EXPECT_EQ(message.colour, c.colour);
    const auto* record = static_cast<CAdviceTickerRecord*>(message.record);
    EXPECT_EQ(record->key, c.code);
    EXPECT_EQ(record->entry.m_picture.Text().str(), "AdviceReduction.gif");
    EXPECT_NE(record->entry.m_detail.Text().str().find(c.adviceOn), std::string::npos) << record->entry.m_detail.Text().str();
    // The entry was read straight from the ticker record without a click, so the record is
    // released by hand.
    m_advisor.ReleaseEvent(message.record);
  }
  // Without this the fixture's destructor would release the last record a second time.
  m_adviceScreen.ticker.messages.clear();
  EXPECT_EQ(m_adviceScreen.sounds, std::vector<int>(std::size(cases), 9));
}

TEST_F(AdvisorEvents, NationEventsPickOneOfTheirTextsAtRandom) {
  const std::set<std::string> windfalls = {
      "Economists make a mistake again, but this time it's in your favor! You have an unexpected credit of 57 resource "
      "points.",
      "A wealthy citizen makes a generous donation to the nation's treasury--57 resource points.",
      "An ancient treasure is discovered and donated to the treasury!  Experts estimate its worth at 57 resource points."};
  std::set<std::string> seen;
  // With three equally likely texts, the chance that 60 draws miss one of them is below one in a
  // billion, so the test can demand the full set. The ticker line stays the same throughout; only
  // the message behind it varies.
  for (int i = 0; i < 60; ++i) {
    m_advisor.OnModelEvent(20, 57);
    const RecordingTicker::Message& message = m_adviceScreen.ticker.messages.back();
    EXPECT_EQ(message.text, "There's been an increase in the number of resource points.");
    seen.insert(static_cast<CAdviceTickerRecord*>(message.record)->entry.m_message.Text().str());
  }
  EXPECT_EQ(seen, windfalls);
  m_advisor.OnModelEvent(19, -3);
  const auto* lost = static_cast<CAdviceTickerRecord*>(m_adviceScreen.ticker.messages.back().record);
  EXPECT_EQ(m_adviceScreen.ticker.messages.back().text, "There's been a decrease in the number of resource points.");
  // The text is again picked at random, so only the part with the amount is checked. A negative
  // amount is printed with its sign.
  EXPECT_NE(lost->entry.m_message.Text().str().find("-3 resource points."), std::string::npos);
  EXPECT_EQ(lost->entry.m_picture.Text().str(), "AdviceReduction.gif");
}

TEST_F(AdvisorEvents, ReactionsCountArrivalsAndShowOnTheirPeriod) {
  struct Case {
    int code, value, arrivals;
    std::vector<int> shownAt;  // arrivals (1-based) that announce
  };
  // Each run ends on an arrival that announces, so a period that is too long leaves one out and
  // one that is too short adds one. Code 4 announces on the first arrival and then every 120th: 1,
  // 121, 241. A value of 1 delays the first announcement: code 13 then starts at arrival 91 and
  // repeats after 180, at 271.
  const Case cases[] = {
      {4, 0, 241, {1, 121, 241}},
      {13, 0, 121, {1, 121}},
      {13, 1, 271, {91, 271}},
      {14, 1, 121, {121}},
      {15, 1, 121, {121}},
      {8, 0, 61, {1, 61}},
      {6, 0, 301, {1, 301}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    CAdvisor advisor;
    advisor.SetWiring(m_advisorWiring);
    std::vector<int> shown;
    for (int arrival = 1; arrival <= c.arrivals; ++arrival) {
      // Code 6 needs its own record for every arrival, including those that announce nothing,
      // since the advisor takes each one over.
      const std::intptr_t value =
          c.code == 6 ? reinterpret_cast<std::intptr_t>(new CResourceEventRecord{Wood(), new CCellAddress(0, 0, 1, 1)})
                      : c.value;
      // Announcements are detected by the ticker growing, because OnModelEvent does not tell
      // whether the advice was shown.
      const size_t before = m_adviceScreen.ticker.messages.size();
      advisor.OnModelEvent(c.code, value);
      if (m_adviceScreen.ticker.messages.size() > before) shown.push_back(arrival);
    }
    EXPECT_EQ(shown, c.shownAt);
    // The records go back to the advisor that made them while it still exists, and the list is
    // emptied so that the fixture does not release them again.
    for (const RecordingTicker::Message& message : m_adviceScreen.ticker.messages) advisor.ReleaseEvent(message.record);
    m_adviceScreen.ticker.messages.clear();
  }
}

TEST_F(AdvisorEvents, FestivalsAreAnnouncedOnceAMinuteButEveryCellIsRepainted) {
  plat::SteppedClock clock(60000);
  plat::ClockScope time(&clock);
  auto festival = [this](int c) {
    return m_advisor.OnModelEvent(18, reinterpret_cast<std::intptr_t>(new CCellAddress(0, 0, c, 1)));
  };
  EXPECT_EQ(festival(1), 1);
  // One millisecond short of a minute, so the second festival is not announced. It does not
  // restart the wait either: the third comes just 1 ms later, a full minute after the first, and
  // is announced.
  clock.Advance(59999);
  EXPECT_EQ(festival(2), 1);
  clock.Advance(1);
  EXPECT_EQ(festival(3), 1);
  ASSERT_EQ(m_adviceScreen.ticker.messages.size(), 2u);
  EXPECT_EQ(m_adviceScreen.ticker.messages[1].text, "Happy citizens in cell [0,0,3,1] start a festival to honor you!");
  // The repaint is separate from the announcement, so the cell of the unannounced festival is in
  // the list as well.
  EXPECT_EQ(m_map.invalidated, (std::vector<std::string>{"[0,0,1,1]", "[0,0,2,1]", "[0,0,3,1]"}));
}

TEST_F(AdvisorEvents, WhileTheSimulationIsSuspendedAnnouncementsAreLostButCountedAndQueuedAdviceStays) {
  plat::SteppedClock clock(100000);
  plat::ClockScope time(&clock);
  m_nation.SuspendSimulation();
  // The return value is 1 although nothing is announced: it says that the code has a reaction, not
  // that the player saw anything.
  EXPECT_EQ(m_advisor.OnModelEvent(4, 0), 1);
  EXPECT_EQ(m_advisor.OnModelEvent(18, reinterpret_cast<std::intptr_t>(new CCellAddress(0, 0, 1, 1))), 1);
  EXPECT_EQ(m_advisor.OnModelEvent(23, reinterpret_cast<std::intptr_t>(new CResourceAmountRecord{Wood(), 1})), 1);
  EXPECT_EQ(m_advisor.OnModelEvent(1, reinterpret_cast<std::intptr_t>(m_rules.GetScience(2))), 1);
  EXPECT_TRUE(m_adviceScreen.ticker.messages.empty());
  EXPECT_TRUE(m_adviceScreen.sounds.empty());
  EXPECT_EQ(m_advisor.GetQueuedCount(), 1) << "the discovery is queued";
  EXPECT_EQ(m_map.invalidated.size(), 1u) << "the festival's cell is repainted";
  m_nation.ResumeSimulation();

  // This is the second arrival of code 4, and the next announcement is due on the 121st, so the
  // ticker stays empty even though the simulation runs again.
  EXPECT_EQ(m_advisor.OnModelEvent(4, 0), 1);
  EXPECT_TRUE(m_adviceScreen.ticker.messages.empty()) << "the first shortage was counted while suspended";
  // The clock has not moved since the festival during the suspension, so no minute has passed.
  EXPECT_EQ(m_advisor.OnModelEvent(18, reinterpret_cast<std::intptr_t>(new CCellAddress(0, 0, 1, 1))), 1);
  EXPECT_TRUE(m_adviceScreen.ticker.messages.empty()) << "the suspended festival took the minute";
}

TEST_F(AdvisorEvents, CodesWithoutAReactionDoNothing) {
  // A return value of 0 marks a code without a reaction. The calls below return 1, although they
  // too leave the ticker and the queue empty.
  for (int code : {0, 7, 9, 10, 12, 31, -1}) EXPECT_EQ(m_advisor.OnModelEvent(code, 5), 0) << code;
  // A settlement change gives no advice; its record is released.
  auto* news = new CCellNewsRecord{new CCellAddress(0, 0, 1, 1), DuplicateString("Village"), 0, 1};
  EXPECT_EQ(m_advisor.OnModelEvent(25, reinterpret_cast<std::intptr_t>(news)), 1);
  // Records without their definition are released without advice.
  EXPECT_EQ(m_advisor.OnModelEvent(6, reinterpret_cast<std::intptr_t>(new CResourceEventRecord{nullptr, new CCellAddress})), 1);
  EXPECT_EQ(m_advisor.OnModelEvent(24, reinterpret_cast<std::intptr_t>(new CResourceAmountRecord{nullptr, 3})), 1);
  // A discovery without its science, passed as a null value, must be accepted without being
  // queued.
  EXPECT_EQ(m_advisor.OnModelEvent(1, 0), 1);
  EXPECT_TRUE(m_adviceScreen.ticker.messages.empty());
  EXPECT_EQ(m_advisor.GetQueuedCount(), 0);
}

TEST_F(AdvisorEvents, DefinitionListsNameWhatTheRulesHold) {
  struct Case {
    std::vector<int> ids;
    std::vector<int> amounts;
    int kind;
    const char* expected;
  };
  // The kind decides where an id is looked up: 1 is Farming among the sciences and Wood among the
  // resources. An unknown id such as 99 is skipped without disturbing the joining, so 2, 99, 4
  // reads as a list of two.
  const Case cases[] = {
      {{1}, {}, CAdvisor::LIST_SCIENCES, " Farming."},
      {{1, 2, 3}, {}, CAdvisor::LIST_RESOURCES, " Wood, Iron, and  Gold."},
      {{1}, {2}, CAdvisor::LIST_RESOURCES, "2 units(s) of  Wood."},
      {{2, 99, 4}, {}, CAdvisor::LIST_ITEMS, " Irrigation, and  Roads."},
      {{99}, {}, CAdvisor::LIST_ITEMS, ""},
  };
  for (const Case& c : cases) {
    CString out = "untouched";
    m_advisor.FormatDefinitionList(c.ids.data(), static_cast<int>(c.ids.size()), c.amounts.empty() ? nullptr : c.amounts.data(),
                                   c.kind, out);
    EXPECT_EQ(out.str(), c.expected);
  }
  // No ids and unknown ids differ: a null pointer or a count of 0 leaves the output as it was,
  // whereas a list with only unknown ids empties it. The temporary vector lives until the end of
  // the call, so its pointer is valid there.
  CString out = "untouched";
  m_advisor.FormatDefinitionList(nullptr, 3, nullptr, CAdvisor::LIST_ITEMS, out);
  m_advisor.FormatDefinitionList(std::vector<int>{1}.data(), 0, nullptr, CAdvisor::LIST_ITEMS, out);
  EXPECT_EQ(out.str(), "untouched") << "nothing is written without ids";
}

// ---- The queue ----

class AdvisorQueue : public AdvisorTest {
 protected:
  // Only the message differs between entries, so the tests can follow each one by its text. The
  // picture name is empty.
  static CAdviceEntry Entry(const char* message) { return CAdviceEntry(message, "", "", 9); }
  std::vector<std::string> Queued() {
    std::vector<std::string> texts;
    for (int i = 0; i < m_advisor.GetQueuedCount(); ++i) texts.push_back(m_advisor.GetQueuedAdvice(i).m_message.Text().str());
    return texts;
  }
  // Shows the next advice and answers it; its message, or empty when none was shown.
  std::string ShowAndAnswer() {
    // The number of notices tells whether Tick posted one; LastAdvice alone would return an older
    // notice when nothing was shown.
    const size_t before = m_adviceScreen.notices.size();
    m_advisor.Tick();
    if (m_adviceScreen.notices.size() == before) return "";
    std::string shown = LastAdvice()->eventText;
    // Answering ends the current notice, without which the next Tick would show nothing.
    m_adviceScreen.book.AnswerNull(NT_ADVICE);
    return shown;
  }
};

TEST_F(AdvisorQueue, AdviceOfOneKindIsMergedInItsPlaceAndKeyMinusOneIsAlwaysAppended) {
  m_advisor.QueueAdvice(Entry("food 1"), 4);
  m_advisor.QueueAdvice(Entry("science"), CAdvisor::kNoKey);
  m_advisor.QueueAdvice(Entry("science"), CAdvisor::kNoKey);
  // Key 4 is already waiting at the front, so the newer text replaces the older one there and does
  // not go to the end. The two entries without a key stay apart although their texts are equal.
  m_advisor.QueueAdvice(Entry("food 2"), 4);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"food 2", "science", "science"}));
  m_advisor.RemoveQueuedAdvice(1);
  // Only two entries are left, so index 7 is out of range and must change nothing.
  m_advisor.RemoveQueuedAdvice(7);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"food 2", "science"}));
}

TEST_F(AdvisorQueue, OneNoticeAtATimeOldestFirstAndTheShownKindIsDropped) {
  m_advisor.QueueAdvice(Entry("a"), 4);
  m_advisor.QueueAdvice(Entry("b"), 5);
  m_advisor.QueueAdvice(Entry("c"), CAdvisor::kNoKey);
  m_advisor.Tick();
  m_advisor.Tick();
  EXPECT_EQ(m_adviceScreen.notices.size(), 1u) << "none while one is shown";
  EXPECT_EQ(m_advisor.GetCurrentKey(), 4);
  // Key 4 has left the queue but is the current key, so there is no entry to merge with and the
  // new advice is discarded.
  m_advisor.QueueAdvice(Entry("a again"), 4);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"b", "c"})) << "the kind being shown is dropped";
  m_adviceScreen.book.AnswerNull(NT_ADVICE);
  EXPECT_EQ(m_adviceScreen.closed, std::vector<int>{NT_ADVICE});
  // After the answer key 4 is free again. The advice is accepted this time and goes behind the two
  // already waiting.
  m_advisor.QueueAdvice(Entry("a again"), 4);
  EXPECT_EQ(ShowAndAnswer(), "b");
  EXPECT_EQ(ShowAndAnswer(), "c");
  EXPECT_EQ(ShowAndAnswer(), "a again");
  EXPECT_EQ(ShowAndAnswer(), "");
}

TEST_F(AdvisorQueue, AResetLeavesTheAdvisorAsAFreshOne) {
  m_advisor.QueueAdvice(Entry("shown"), 4);
  m_advisor.QueueAdvice(Entry("waiting"), 5);
  m_advisor.Tick();
  ASSERT_EQ(m_advisor.GetCurrentKey(), 4);
  // The food shortage was announced; a fresh advisor announces the next one again at once.
  m_advisor.OnModelEvent(4, 0);
  const size_t announced = m_adviceScreen.ticker.messages.size();

  // The screen's reset drops the shown notice first, answering it with null.
  m_adviceScreen.book.DropAll();
  m_advisor.Reset();
  EXPECT_EQ(m_advisor.GetQueuedCount(), 0);
  EXPECT_EQ(m_advisor.GetCurrentKey(), CAdvisor::kNoKey);
  m_advisor.OnModelEvent(4, 0);
  EXPECT_EQ(m_adviceScreen.ticker.messages.size(), announced + 1) << "the throttles start again";
  // Key 4 was on show before the reset, so this advice would be discarded if the current key had
  // survived.
  m_advisor.QueueAdvice(Entry("next game"), 4);
  EXPECT_EQ(ShowAndAnswer(), "next game") << "nothing shown holds it back";
}

TEST_F(AdvisorQueue, TickerMessagesQueueWhenClickedAndAreFreedWhenTheyLeave) {
  // The three messages end in the three possible ways: the first leaves the ticker unclicked, the
  // second is clicked and queued, and the third is clicked while its kind is on show.
  m_advisor.AnnounceAdvice(Entry("expires"), 4, kRed);
  m_advisor.AnnounceAdvice(Entry("clicked"), 5, kOrange, "ticker text", 12);
  m_advisor.AnnounceAdvice(Entry("same kind as shown"), 6, kRed);
  ASSERT_EQ(m_adviceScreen.ticker.messages.size(), 3u);
  EXPECT_EQ(m_adviceScreen.ticker.messages[1].text, "ticker text");
  EXPECT_EQ(m_adviceScreen.ticker.messages[1].seconds, 12);
  EXPECT_EQ(m_adviceScreen.sounds, (std::vector<int>{9, 9, 9}));

  // Stands for a message that runs out: its record is released and nothing enters the queue.
  // Erasing it moves the other two to positions 0 and 1.
  m_advisor.ReleaseEvent(m_adviceScreen.ticker.messages[0].record);
  m_adviceScreen.ticker.messages.erase(m_adviceScreen.ticker.messages.begin());
  EXPECT_EQ(m_advisor.GetQueuedCount(), 0);

  m_advisor.QueueAdvice(Entry("shown"), 6);
  m_advisor.Tick();
  // The higher index is clicked first, so "clicked" keeps position 0 for the second click.
  Click(1);
  EXPECT_EQ(m_advisor.GetQueuedCount(), 0) << "a click on the kind being shown queues nothing";
  Click(0);
  EXPECT_EQ(Queued(), std::vector<std::string>{"clicked"});
}

TEST_F(AdvisorQueue, TheAdviceNoticeCarriesItsPictureAndWaitsUntilItIsLoaded) {
  // An image object exists but has no bitmap yet, which is the state the notice has to wait for.
  CImage notLoaded;
  m_adviceScreen.pictures["AdviceRiot.gif"] = &notLoaded;
  CAdviceEntry riot("riot", "soldiers", "AdviceRiot.gif", 9);
  riot.m_cell = CCellAddress(1, 1, 2, 2);
  m_advisor.QueueAdvice(riot, 17);
  m_advisor.QueueAdvice(Entry("no picture"), 5);
  // The notice is posted although its picture is not ready; IsReadyForNotice is where the waiting
  // is decided.
  m_advisor.Tick();
  AdviceData* shown = LastAdvice();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->picture, &notLoaded);
  EXPECT_EQ(shown->cell->Format().str(), "[1,1,2,2]");
  EXPECT_FALSE(m_advisor.IsReadyForNotice(NT_ADVICE, shown)) << "a picture without its bitmap";
  m_adviceScreen.book.AnswerNull(NT_ADVICE);
  m_advisor.Tick();
  EXPECT_EQ(LastAdvice()->picture, nullptr);
  EXPECT_TRUE(m_advisor.IsReadyForNotice(NT_ADVICE, LastAdvice()));
  // A kind of notice that the advisor does not post counts as ready, and null data is accepted for
  // it.
  EXPECT_TRUE(m_advisor.IsReadyForNotice(NT_MESSAGE_BOX, nullptr));
}

}  // namespace
