// Two players in one test world, each a whole client side (transport, request processor, world
// link, nation, claim manager) on the in-memory network in stepped time: mail between them,
// messages to a cell's owner, news, the contact list, and the non-player side's claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoredMail.h"
#include "TwoPlayers.h"

using namespace linktest;

namespace {

class MailWorldTest : public TwoPlayersTest {
 protected:
  // Action passes of the guest's claim manager until one claims cells; answers the cells it
  // claims, pending until the world answers.
  std::vector<CCellAddress> ClaimBesideTheGuest() {
    std::vector<CCellAddress> pending;
    // The world answers nothing meanwhile: it waits for its lock.
    m_world.WithWorld([&](testworld::WorldDescription&) { Claim(pending); });
    return pending;
  }
  void Claim(std::vector<CCellAddress>& pending) {
    for (int pass = 0; pass < 200 && pending.empty(); ++pass) {
      m_guest.claims.RunNpcActions();
      for (const testworld::CellAddr& own : m_guestCells) {
        for (int direction = 1; direction <= 6; ++direction) {
          CCellAddress next;
          if (!Address(own).GetNeighbour(direction, next) || !m_guest.claims.IsClaimPending(next)) continue;
          const auto same = [&next](const CCellAddress& seen) { return seen.isEqual(&next); };
          if (std::none_of(pending.begin(), pending.end(), same)) pending.push_back(next);
        }
      }
    }
  }
  bool Answered(const std::vector<CCellAddress>& claims) {
    return std::none_of(claims.begin(), claims.end(),
                        [&](const CCellAddress& cell) { return m_guest.claims.IsClaimPending(cell) != 0; });
  }

  const std::vector<testworld::CellAddr> m_guestCells = testworld::DefaultWorld().CellsOf(1);
};

TEST_F(MailWorldTest, AMessageFromOnePlayerReachesTheOtherWithTheSendersName) {
  BothLogIn();
  const CCollectableString text("Shall we trade iron?");
  struct Recipients : RWOrdered {
    Recipients() { append(new RWCollectableInt(2)); }
    ~Recipients() override { clearAndDestroy(); }
  } arvenia;
  ASSERT_EQ(m_guest.link.SendPlayerMessage(&text, arvenia), 0);
  // The screen hears of it last.
  const auto told = [this] {
    const std::vector<int> kinds = m_arvenia.screen.MessageKinds();
    return std::count(kinds.begin(), kinds.end(), 0);
  };
  ASSERT_TRUE(StepUntil([&] { return told() == 1; }, 10000));
  EXPECT_EQ(m_arvenia.link.GetUnreadCount(), 1);
  {
    const StoredMail mail = StoredMessages(m_arvenia.link);
    EXPECT_EQ(mail.ids.at(0), 1);
    EXPECT_EQ(mail.names.at(0), "Guest");
    EXPECT_EQ(mail.texts.at(0), "Shall we trade iron?");
  }
  EXPECT_EQ(m_guest.link.GetUnreadCount(), 0);

  // A message to the owner of one of Arvenia's cells reaches Arvenia too.
  const CCellAddress arvenhall(6 * 248 - 7, 6 * 248 - 7);
  const CCollectableString leave("Your border is ours.");
  ASSERT_EQ(m_guest.link.SendCellMessage(&arvenhall, &leave), 0);
  ASSERT_TRUE(StepUntil([&] { return told() == 2; }, 10000));
  const StoredMail mail = StoredMessages(m_arvenia.link);
  EXPECT_EQ(mail.names.at(1), "Guest");
  EXPECT_EQ(mail.texts.at(1), "Your border is ours.");
}

TEST_F(MailWorldTest, NewsWarningsAndTheContactListArrive) {
  BothLogIn();
  ASSERT_TRUE(StepUntil([&] { return m_guest.Contacts().size() == 2; }, 10000));  // with the start-up data
  EXPECT_EQ(m_guest.Contacts(), (std::vector<std::string>{"Arvenia", "Coldmarch"}));

  ASSERT_TRUE(SendToGuest(testworld::EncodeNews(20, "Storm at sea", "A storm sank three ships.")));
  ASSERT_TRUE(SendToGuest(testworld::EncodeMail(0, "News Flash", "Gold found!")));
  ASSERT_TRUE(SendToGuest(testworld::EncodeMail(0, "Warning", "Stop that.")));
  ASSERT_TRUE(StepUntil([&] { return m_guest.screen.Ticker().Lines().size() == 2 && !m_guest.screen.Boxes().empty(); }, 10000));
  const auto lines = m_guest.screen.Ticker().Lines();
  EXPECT_EQ(lines[0].text, "Storm at sea");
  EXPECT_EQ(lines[0].seconds, 20);
  EXPECT_EQ(lines[1].text, "Gold found!");
  EXPECT_EQ(m_guest.screen.Boxes()[0].box->text, "Stop that.");
  EXPECT_EQ(m_guest.link.GetUnreadCount(), 0);
  ASSERT_TRUE(m_guest.screen.Ticker().Click(0));
  EXPECT_EQ(m_guest.screen.Notices().back().info->text, "A storm sank three ships.");

  // A nation joins the world; the next poll brings it.
  m_world.WithWorld([](testworld::WorldDescription& world) { world.nations.push_back({5, "Eastmark"}); });
  ASSERT_EQ(m_guest.link.SendContactPoll(), 0);
  ASSERT_TRUE(StepUntil([&] { return m_guest.Contacts().size() == 3; }, 10000));
  EXPECT_EQ(m_guest.Contacts().back(), "Eastmark");
}

TEST_F(MailWorldTest, TheNonPlayerSideClaimsBesideTheBorderActsAndLosesCells) {
  LogIn(m_guest, "Guest", "guest");
  CCellClaimManager& claims = m_guest.claims;

  // Claims beside the border; the world answers each with the new cell's record.
  const std::vector<CCellAddress> claimed = ClaimBesideTheGuest();
  ASSERT_FALSE(claimed.empty());
  ASSERT_TRUE(StepUntil([&] { return Answered(claimed); }, 10000));
  const int count = static_cast<int>(claimed.size());
  EXPECT_EQ(claims.GetNpcCellCount(), count);
  EXPECT_EQ(m_world.Record().Count(0x40), count);
  m_world.WithWorld([&](testworld::WorldDescription& world) {
    for (const CCellAddress& cell : claimed) {
      const testworld::CellAddr at{static_cast<std::uint8_t>(cell.m_a), static_cast<std::uint8_t>(cell.m_b),
                                   static_cast<std::uint8_t>(cell.m_c), static_cast<std::uint8_t>(cell.m_d)};
      EXPECT_EQ(world.FindCell(at)->owner, 4) << at.Text();
    }
  });
  for (const CCellAddress& cell : claimed) EXPECT_NE(claims.FindClaimTarget(cell), nullptr);

  // They act together against the player's cell they were claimed beside. Held meanwhile, the
  // world records any further claims only afterwards, so only these cells can act.
  m_world.WithWorld([&](testworld::WorldDescription&) {
    for (int pass = 0; pass < 200 && !(claims.FindNpcCell(claimed[0])->m_flags & CCellClaimManager::ACTED); ++pass) {
      claims.RunNpcActions();
    }
  });
  ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(0x41) == 1; }, 10000));
  const auto list = testworld::ReadCellList(m_world.Record().WithCode(0x41)[0].bytes);
  ASSERT_TRUE(list);
  EXPECT_NE(m_guest.nation.FindCell(Address(list->cell)), nullptr);  // a cell of the player's
  EXPECT_EQ(list->cells.size(), claimed.size());

  // The world takes one back.
  const testworld::CellAddr first{static_cast<std::uint8_t>(claimed[0].m_a), static_cast<std::uint8_t>(claimed[0].m_b),
                                  static_cast<std::uint8_t>(claimed[0].m_c), static_cast<std::uint8_t>(claimed[0].m_d)};
  ASSERT_TRUE(m_world.SendClaimResult(first, testworld::NetAddress{0x7F000001u, kGuestPort}));
  ASSERT_TRUE(StepUntil([&] { return !m_guest.map.Cleared().empty(); }, 10000));
  EXPECT_EQ(claims.FindNpcCell(claimed[0]), nullptr);
  EXPECT_EQ(m_guest.map.Cleared(), std::vector<std::string>{claimed[0].Format().str()});

  claims.ResetAll();
  EXPECT_EQ(claims.GetNpcCellCount(), 0);
}

TEST_F(MailWorldTest, AClaimTheWorldRefusesIsForgotten) {
  LogIn(m_guest, "Guest", "guest");
  m_world.SetReplyResult(0x40, 14);
  const std::vector<CCellAddress> claimed = ClaimBesideTheGuest();
  ASSERT_FALSE(claimed.empty());
  // The refusal is logged just after the claim stops pending.
  const auto logged = [&](const CCellAddress& cell) {
    return m_log.Count("Unable to claim NPC cell " + cell.Format().str() + ", error: 14") > 0;
  };
  ASSERT_TRUE(StepUntil([&] { return Answered(claimed) && std::all_of(claimed.begin(), claimed.end(), logged); }, 10000));
  EXPECT_EQ(m_guest.claims.GetNpcCellCount(), 0);
  for (const CCellAddress& cell : claimed) {
    EXPECT_EQ(m_guest.claims.FindClaimTarget(cell), nullptr);
    EXPECT_EQ(m_log.Count("Unable to claim NPC cell " + cell.Format().str() + ", error: 14"), 1);
  }
}

}  // namespace
