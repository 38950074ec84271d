// What the world link does with the answers of its notices and with its ticker lines clicked or
// gone: the economy notice opened on the tab asked for and its answer, the suspensions undone
// once, and message boxes that end the game.
#include <gtest/gtest.h>

#include <vector>

#include "LinkFixture.h"
#include "app/CDriftmantleApp.h"

using namespace linktest;

namespace {

class NoticeAnswers : public LinkFixture {};

}  // namespace

TEST_F(NoticeAnswers, TheEconomyNoticeOpensOnTheTabAskedForAndItsAnswerResumesOnce) {
  LoadRules();
  const struct {
    int page;
    int tab;
  } cases[] = {{3, EconomyData::PAGE_SCIENTISTS}, {2, EconomyData::PAGE_PRODUCERS}, {-1, EconomyData::PAGE_INDUSTRIES},
               {0, EconomyData::PAGE_INDUSTRIES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(m_link.OpenEconomyNotice(c.page), 0);
    EXPECT_EQ(m_nation.GetSuspendCount(), 1);
    const Notice notice = m_screen.Notices().back();
    ASSERT_TRUE(notice.economy);
    EXPECT_EQ(notice.sink, &m_link);
    EXPECT_EQ(notice.economy->initialPage, c.tab);
    ASSERT_TRUE(notice.economy->scientists && notice.economy->producers);
    EXPECT_EQ(notice.economy->scientists->unit, "scientist(s)");
    EXPECT_EQ(notice.economy->producers->unit, "producer(s)");
    EXPECT_EQ(notice.economy->scientists->spreadRest, 1) << "spare scientists are spread, producers not";
    EXPECT_EQ(notice.economy->producers->spreadRest, 0);
    ASSERT_TRUE(notice.economy->production && notice.economy->production->rows);
    EXPECT_GE(notice.economy->production->rows->entries(), 1u) << "scrap first";
    ASSERT_TRUE(notice.economy->technology && notice.economy->budget);
    // Cancelled: nothing applied, the simulation runs again and the notice closes.
    TabbedResult cancelled;
    cancelled.pages.assign(EconomyData::PAGE_COUNT, nullptr);
    m_screen.Answer(NT_ECONOMY, cancelled);
    EXPECT_EQ(m_nation.GetSuspendCount(), 0);
    EXPECT_EQ(m_screen.Closed().back(), NT_ECONOMY);
  }
  // A notice the screen could not show answers null: resumed all the same.
  m_link.OpenEconomyNotice(-1);
  EXPECT_TRUE(m_screen.Drop(NT_ECONOMY));
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(NoticeAnswers, TickerLinesOpenTheirNoticesWhenClickedAndAreFreedWhenTheyLeave) {
  LoadRules();
  m_link.ShowCycleEnd();
  ASSERT_TRUE(m_screen.Ticker().Click(0));
  ASSERT_TRUE(m_screen.Notices().back().economy);
  EXPECT_EQ(m_screen.Notices().back().economy->initialPage, EconomyData::PAGE_INDUSTRIES);
  EXPECT_TRUE(m_screen.Drop(NT_ECONOMY));

  auto* espionage = new CWorldLink::TickerEvent{CWorldLink::TE_ESPIONAGE, 0, "Your spy was seen."};
  EXPECT_TRUE(m_link.OnEvent(espionage));
  ASSERT_TRUE(m_screen.Notices().back().box);
  EXPECT_EQ(m_screen.Notices().back().box->text, "Your spy was seen.");
  EXPECT_EQ(m_screen.Notices().back().box->purpose, CWorldLink::BOX_ESPIONAGE);

  CWorldLink::TickerEvent unknown{99, 0, {}};
  EXPECT_FALSE(m_link.OnEvent(&unknown)) << "neither handled nor freed";
  m_link.ReleaseEvent(&unknown);
  for (int code : {CWorldLink::TE_CYCLE_END, CWorldLink::TE_NATION, CWorldLink::TE_NEWS, CWorldLink::TE_ESPIONAGE}) {
    m_link.ReleaseEvent(new CWorldLink::TickerEvent{code, 0, "gone"});  // freed: the leak check says so
  }
}

// The answer lives in the notice, which closing deletes: it is read before the close.
TEST_F(NoticeAnswers, MessageBoxesOfTheGamesEndExitAfterTheyAreClosed) {
  const struct {
    int purpose;
    bool exits;
  } cases[] = {{CWorldLink::BOX_GAME_OVER, true},     {CWorldLink::BOX_NATION_DESTROYED, true},
               {CWorldLink::BOX_WARNING_MAIL, false}, {CWorldLink::BOX_ESPIONAGE, false},
               {CWorldLink::BOX_SAVE_FAILED, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.purpose);
    const size_t before = m_app.Commands().size();
    m_screen.PostNotice(NT_MESSAGE_BOX, new MessageBoxData{"", c.purpose, 0, MBM_DONE}, &m_link);
    m_screen.Answer(NT_MESSAGE_BOX, MessageBoxResult{1, c.purpose, 0});
    EXPECT_EQ(m_screen.Closed().back(), NT_MESSAGE_BOX);
    EXPECT_FALSE(m_screen.IsOpen(NT_MESSAGE_BOX));
    EXPECT_EQ(m_app.Commands().size() - before, c.exits ? 1u : 0u);
  }
}

TEST_F(NoticeAnswers, EveryNoticeOpenedWithTheSimulationSuspendedResumesItOnce) {
  for (int type : {NT_MARKET, NT_PAGED_TEXT, NT_SABOTAGE, NT_OFFER_GOODS, NT_GIFT_OFFER, NT_OFFER_ANSWER, NT_NEWSLETTER}) {
    SCOPED_TRACE(type);
    m_nation.SuspendSimulation();
    m_screen.PostNotice(type, nullptr, &m_link);
    EXPECT_TRUE(m_screen.Drop(type));
    EXPECT_EQ(m_nation.GetSuspendCount(), 0);
    EXPECT_EQ(m_screen.Closed().back(), type);
  }
  m_screen.PostNotice(NT_GOALS, nullptr, &m_link);
  m_screen.Answer(NT_GOALS, 0);
  EXPECT_EQ(m_screen.Closed().back(), NT_GOALS) << "an unexpected type is only closed";
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}
