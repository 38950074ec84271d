/*
 * Checks which notice types the factory builds and how tall they are, then which sound goes with a
 * type. The first test walks the type numbers, gives MakeNotice a fresh record for each and
 * compares the outcome with a table of heights. The second asks NoticeSound directly, with a
 * record or with null, and builds no notice. A record given to MakeNotice is no longer the
 * caller's, while one the caller keeps goes back through FreeNoticeData.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "panels/CNotice.h"
#include "panels/NoticeFactory.h"
#include "model/NoticeRecords.h"

namespace {

TEST(NoticeFactory, EveryTypeIsMadeWithItsPanelHeightOrAnsweredAsNotMade) {
  // The heights of the types the client has classes for; every other type is not made and its
  // record is freed (the sanitizers watch).
  const std::map<int, int> heights = {{NT_WORLD_ENTRY, 100},
                                      {NT_ASSIGN_PROFESSIONS, 100},
                                      {NT_ITEM_PICK, 140},
                                      {NT_ASSIGN_MINERS, 100},
                                      {NT_CELL_MESSAGE, 100},
                                      {NT_CELL_NAME, 70},
                                      {NT_CLAIM_FOREIGN_CELL, 70},
                                      {NT_CELL_ATTACKED, 70},
                                      {NT_CELL_DEFENDED, 70},
                                      {NT_INFO_TEXT, 70},
                                      {NT_MESSAGES, 140},
                                      {NT_GOALS, 185},
                                      {NT_NATIONS, 185},
                                      {NT_CELL_SPY_INFO, 185},
                                      {NT_ADVICE, 140},
                                      {NT_CELLS_INFO_TEXT, 70},
                                      {NT_PAGED_TEXT, CNotice::kWholeView},
                                      {NT_ENCYCLOPEDIA, 185},
                                      {NT_MESSAGE_BOX, 70},
                                      {NT_OPTIONS, 140},
                                      {NT_NEWSLETTER, CNotice::kWholeView},
                                      {NT_ECONOMY, 140},
                                      {NT_MARKET, 140},
                                      {NT_PURCHASE_RESULTS, 100},
                                      {NT_SALE_RESULTS, 100},
                                      {NT_RECALL_RESULTS, 100},
                                      {NT_SABOTAGE, 140},
                                      {NT_OFFER_GOODS, 185},
                                      {NT_GIFT_OFFER, 100},
                                      {NT_OFFER_ANSWER, 100},
                                      {NT_MOVE_ITEMS, 70},
                                      {NT_CELL_TREASURY, 100},
                                      {NT_NEGOTIATION_DEMAND, 140},
                                      {NT_OFFER, 140},
                                      {NT_ITEM_LIST, 140},
                                      {NT_NEGOTIATION_OFFER, 140}};
  // Runs one past NT_LAST, so a number beyond the known types is tried as well and has to come
  // back as not made.
  for (int type = 0; type <= NT_LAST + 1; ++type) {
    SCOPED_TRACE(type);
    NoticeInputs inputs;
    inputs.type = type;
    std::unique_ptr<CNotice> notice(MakeNotice(inputs, NewNoticeData(type)));
    const auto known = heights.find(type);
    // Fails in both directions: a listed type that is not made, and a made type missing from the
    // table. A new notice class therefore needs its height added above.
    ASSERT_EQ(known != heights.end(), notice != nullptr);
    if (!notice) continue;
    // Starts at -1 so that a field GetPanelSize left unset cannot pass for the expected width of
    // 0.
    SIZE size{-1, -1};
    notice->GetPanelSize(&size);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(known->second, size.cy);
    EXPECT_EQ(CNotice::STATE_OPEN, notice->GetState());
  }
  // A record that never reached a notice is freed by its type, and null is accepted in place of a
  // record.
  FreeNoticeData(NT_NEWSLETTER, NewNoticeData(NT_NEWSLETTER));
  FreeNoticeData(NT_MESSAGE_BOX, nullptr);
}

TEST(NoticeFactory, SoundsOnceMadeComeFromTheTableOrTheRecord) {
  InfoTextData info;
  info.sound = 23;
  AdviceData advice;
  advice.sound = 10;
  EXPECT_EQ(23, NoticeSound(NT_INFO_TEXT, &info));
  EXPECT_EQ(10, NoticeSound(NT_ADVICE, &advice));
  EXPECT_EQ(0, NoticeSound(NT_CELLS_INFO_TEXT, &info)) << "the second info-text type plays nothing";
  // A type whose sound lies in its record has none to play without one: 0, not a crash.
  EXPECT_EQ(0, NoticeSound(NT_INFO_TEXT, nullptr));
  // These types take a fixed sound from their number, so null will do for the record.
  for (int type : {13, 14, 32}) EXPECT_EQ(5, NoticeSound(type, nullptr));
  for (int type : {15, 16, 17}) EXPECT_EQ(7, NoticeSound(type, nullptr));
  EXPECT_EQ(22, NoticeSound(NT_CELL_SPY_INFO, nullptr));
  EXPECT_EQ(0, NoticeSound(NT_MESSAGE_BOX, nullptr));
}

}  // namespace
