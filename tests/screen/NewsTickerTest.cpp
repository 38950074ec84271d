/*
 * Steps the news ticker by hand and checks where its messages lie, when they expire and what
 * becomes of their records. Render moves the strip and ExpireMessages counts lifetimes down, so
 * positions and times are exact without waiting. Each message can carry a sink and a record: a
 * click hands the record back as an event, while expiry or Clear releases it. Runs turns hit tests
 * along the strip into message and gap lengths, from which the tests work out where to click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Cursors.h"
#include "widgets/CNewsTickerWnd.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/screen/fixture/GameScreenFixture.h"

namespace {

using screentest::RecordingEventSink;
using screentest::ScreenTest;

// The ticker with its steps in the test's hands: no thread runs.
class TestTicker : public CNewsTickerWnd {
 public:
  using CNewsTickerWnd::ExpireMessages;
  using CNewsTickerWnd::FirstIndex;
  using CNewsTickerWnd::FirstX;
  using CNewsTickerWnd::HitTest;
  using CNewsTickerWnd::MessageCount;
  using CNewsTickerWnd::Render;
};

class NewsTicker : public ScreenTest {
 protected:
  static constexpr int kWidth = 300;

  NewsTicker() {
    font.CreatePointFont(80, "MS Sans Serif");
    ticker.SetTickerFont(&font);
    ticker.Create(&host);
    ticker.MoveWindow(10, 10, kWidth, 23);
    ui.PumpUntilIdle();
  }
  // Clear releases the records still held, while the sink is there to be told.
  ~NewsTicker() override { ticker.Clear(); }

  // A message whose record is number `record` (1..4).
  void Add(const char* text, int seconds, int record, bool withSink = true) {
    const CCollectableString line(text);
    ticker.AddMessage(&line, PALETTERGB(0, 255, 0), seconds, withSink ? &sink : nullptr, &records[record - 1]);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) ticker.Render();
  }
  // The message under every x of the strip, -1 between messages, in runs: {message, length}.
  std::vector<std::pair<int, int>> Runs() {
    // A new run starts where the hit changes, so the lengths add up to kWidth and a run starts at
    // the sum of those before it.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < kWidth; ++x) {
      const int hit = ticker.HitTest(x);
      if (runs.empty() || runs.back().first != hit) runs.push_back({hit, 0});
      ++runs.back().second;
    }
    return runs;
  }

  // Font, records and sink are declared before the ticker, which is given their addresses, so they
  // are destroyed after it.
  CFont font;
  int records[4] = {1, 2, 3, 4};
  RecordingEventSink sink;
  TestTicker ticker;
};

TEST_F(NewsTicker, AMessageEntersAtTheRightEdgeAndLeavesAfterTenStepsASecond) {
  Add("Scouts report rich soil to the north", 3, 1);
  EXPECT_EQ(ticker.FirstIndex(), 0);
  EXPECT_EQ(ticker.FirstX(), kWidth - 1);
  // Three seconds at ten steps a second are 30 steps: after 29 the message is still there, and the
  // next one removes it and releases its record.
  for (int i = 0; i < 29; ++i) ticker.ExpireMessages();
  EXPECT_EQ(ticker.MessageCount(), 1);
  EXPECT_TRUE(sink.Take().empty());
  ticker.ExpireMessages();
  EXPECT_EQ(ticker.MessageCount(), 0);
  EXPECT_EQ(ticker.FirstIndex(), -1);
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"release 1"});
}

TEST_F(NewsTicker, AMessageWithoutLifetimeStaysUntilClearedWhichReleasesEachRecordOnce) {
  Add("The capital celebrates", -1, 1);
  Add("A caravan arrives", 1, 2);
  Add("No one to tell", 1, 3, false);
  // Far more than the ten steps of a one-second message. The third message expires as well, but
  // without a sink nothing is heard of its record.
  for (int i = 0; i < 1000; ++i) ticker.ExpireMessages();
  EXPECT_EQ(ticker.MessageCount(), 1);
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"release 2"});
  ticker.Clear();
  // The second call finds nothing left, so record 1 is released only once.
  ticker.Clear();
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"release 1"});
  EXPECT_EQ(ticker.FirstIndex(), -1);
}

TEST_F(NewsTicker, MessagesFollowTwentyPixelsApartAndTheRingRepeatsAfterAHundred) {
  Add("Iron found", -1, 1);
  Add("Gold found", -1, 2);
  Steps(58);  // 290 pixels: the first message starts at 9
  ASSERT_EQ(ticker.FirstX(), kWidth - 1 - 58 * 5);
  const auto runs = Runs();
  ASSERT_GE(runs.size(), 5u);
  // The message starts at 299 - 290 = 9, which leaves the pixels 0 to 8 empty.
  EXPECT_EQ(runs[0], std::make_pair(-1, 9));
  EXPECT_EQ(runs[1].first, 0);
  EXPECT_EQ(runs[2], std::make_pair(-1, 19));  // both ends of a message count as the message
  EXPECT_EQ(runs[3].first, 1);
  // The gap of a hundred before the ring repeats comes out one short for the same reason as the
  // 19.
  EXPECT_EQ(runs[4], std::make_pair(-1, 99));
  // The repeat is on the strip only if the font leaves room for it behind both texts.
  if (runs.size() > 5) {
    EXPECT_EQ(runs[5].first, 0);
  }

  // The leftmost message hands its place on once it has left the strip.
  Steps(20);
  // Twenty more steps put the first message's start at 9 - 100 = -91, which takes a text this
  // short off the strip altogether.
  EXPECT_EQ(ticker.FirstIndex(), 1);
}

TEST_F(NewsTicker, ClickingAMessageHandsItsRecordBackAndNeverReleasesIt) {
  Add("Plague in the east", -1, 1);
  Add("Rumours of war", -1, 2, false);
  Steps(58);
  // The first message's run; the second, which has no sink, follows twenty pixels after it.
  int start = 0, x = 0, width = 0;
  for (const auto& [message, run] : Runs()) {
    if (message == 0 && width == 0) {
      start = x;
      width = run;
    }
    x += run;
  }
  ASSERT_GT(width, 0);
  ui.Click(&ticker, CPoint(start + width + 20 + 2, 11));  // no sink: not clickable
  ui.PumpUntilIdle();
  EXPECT_EQ(ticker.MessageCount(), 2);
  ui.Click(&ticker, CPoint(start + 2, 11));
  ui.PumpUntilIdle();
  // The click passes the record on, so the Clear below has nothing to release for it, and the
  // other message has no sink to tell.
  EXPECT_EQ(sink.Take(), std::vector<std::string>{"event 1"});
  EXPECT_EQ(ticker.MessageCount(), 1);
  ticker.Clear();
  EXPECT_TRUE(sink.Take().empty());
}

TEST_F(NewsTicker, ThePointerOverTheStripSlowsItAndShowsTheHandOverAClickableMessage) {
  Add("Famine feared", -1, 1);
  Steps(58);
  const auto runs = Runs();
  // The first run is the gap before the message, so this point lies just inside the message.
  const int over = runs[0].second + 2;
  MoveTo(&ticker, CPoint(over, 11));   // enters: the ticker takes the pointer
  MoveTo(&ticker, CPoint(over + 1, 11));
  EXPECT_EQ(ui.Backend().Cursor(), ::LoadCursor(nullptr, IDC_HAND));
  MoveTo(&ticker, CPoint(kWidth - 2, 11));
  EXPECT_EQ(ui.Backend().Cursor(), ::LoadCursor(nullptr, IDC_ARROW));
  // The pointer is over an empty part now and the step is still 2 pixels instead of 5: the strip
  // slows for the pointer anywhere on it.
  const int before = ticker.FirstX();
  ticker.Render();
  EXPECT_EQ(ticker.FirstX(), before - 2);
  MoveTo(&ticker, CPoint(kWidth + 40, 11));  // leaves
  const int after = ticker.FirstX();
  ticker.Render();
  EXPECT_EQ(ticker.FirstX(), after - 5);
}

}  // namespace
