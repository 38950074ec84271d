// The world link's mail, news and contact list, its status upload and the claims it carries
// for the claim manager, each request built and handled on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFixture.h"
#include "StoredMail.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "net/ResultCodes.h"
#include "tests/world/ClientRequests.h"

using namespace linktest;

namespace {

// Both news flashes that arrive as mail and news lines sent under 0x47 must show in the ticker in
// this colour.
constexpr COLORREF kGreen = PALETTERGB(0, 255, 0);

// The incoming form of 0x2D puts the sender's number and name before the text. The outgoing form
// under the same code holds the text and then the recipients, so this helper can't check what the
// link sends.
Bytes Mail(int sender, const std::string& name, const std::string& text) {
  return RequestWriter(0x2D).BE16(static_cast<unsigned>(sender)).Text8(name).Text8(text).Take();
}

// Every cut of a request, none whole.
std::vector<Bytes> Cuts(const Bytes& request) {
  std::vector<Bytes> cuts;
  // Starting at one byte keeps the request code in every cut, so each still reaches the handler
  // for its code. A five-byte request gives cuts of one to four bytes.
  for (size_t n = 1; n < request.size(); ++n) cuts.emplace_back(request.begin(), request.begin() + static_cast<long>(n));
  return cuts;
}

// Recipients as the messages panel hands them over: collectable integers, owned here.
struct Ids : RWOrdered {
  Ids(std::initializer_list<int> ids) {
    for (int id : ids) append(new RWCollectableInt(id));
  }
  // RWOrdered holds pointers and doesn't delete them itself. A temporary list passed to a send
  // dies when that statement ends, so the link has to turn the numbers into bytes during the call.
  ~Ids() override { clearAndDestroy(); }
};

// Reads the link's stored mail and contacts anew at each call, so a list taken before a request
// doesn't show what the request changed.
class MailTest : public LinkFixture {
 protected:
  std::vector<std::string> Senders() { return StoredMessages(m_link).names; }
  std::vector<std::string> Contacts() { return StoredContactNames(m_link); }
};

TEST_F(MailTest, PlayerMailIsKeptWhileWarningsAndNewsFlashesAreShown) {
  ASSERT_EQ(Process(Mail(2, "Arvenia", "Trade?")), RC_NONE);
  ASSERT_EQ(Process(Mail(7, "warning", "not a warning")), RC_NONE);  // names are exact
  EXPECT_EQ(Senders(), (std::vector<std::string>{"Arvenia", "warning"}));
  EXPECT_EQ(StoredMessages(m_link).texts, (std::vector<std::string>{"Trade?", "not a warning"}));
  EXPECT_EQ(StoredMessages(m_link).ids.at(0), 2);
  EXPECT_EQ(m_link.GetUnreadCount(), 2);
  // The screen is told with kind 0 for each stored mail; the contact list uses kind 1.
  EXPECT_EQ(m_screen.MessageKinds(), (std::vector<int>{0, 0}));

  ASSERT_EQ(Process(Mail(0, "Warning", "Play fair.")), RC_NONE);
  ASSERT_EQ(Process(Mail(0, "News Flash", "A comet!")), RC_NONE);
  // The two special mails are shown at once and not stored, so the count stays at the two player
  // mails.
  EXPECT_EQ(m_link.GetUnreadCount(), 2);
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->text, "Play fair.");
  EXPECT_EQ(m_screen.Boxes()[0].box->purpose, CWorldLink::BOX_WARNING_MAIL);
  EXPECT_EQ(m_screen.Boxes()[0].box->mode, MBM_DONE);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "A comet!");
  EXPECT_EQ(lines[0].colour, kGreen);
  EXPECT_EQ(lines[0].seconds, 15);
  // A flash has no longer text behind it, so nothing listens for a click on its line. Lines from
  // 0x47 carry the link as their sink instead.
  EXPECT_EQ(lines[0].sink, nullptr);
  // The flash alone makes a sound: neither the two stored mails nor the warning box adds one.
  EXPECT_EQ(m_screen.Sounds(), std::vector<int>{14});

  m_link.ClearUnreadCount();
  EXPECT_EQ(m_link.GetUnreadCount(), 0);
  EXPECT_EQ(m_screen.CountTexts(), std::vector<std::string>{"No messages"});
}

TEST_F(MailTest, MalformedMailNewsAndContactsChangeNothing) {
  // A list is put in place first, so that a cut list which cleared or partly replaced it would
  // show below.
  ASSERT_EQ(Process(RequestWriter(0x2E).BE16(1).BE16(2).Text8("Arvenia").Take()), RC_NONE);
  // The contact request announces two entries. Cut after the first, it still holds one whole
  // contact, which must not be taken over: the list may change only once everything has been read.
  const std::vector<Bytes> requests = {
      Mail(2, "Arvenia", "Trade?"),
      RequestWriter(0x2E).BE16(2).BE16(3).Text8("Coldmarch").BE16(4).Text8("Wildfolk").Take(),
      RequestWriter(0x47).BE16(10).Text16("Line").Text16("The whole story").Take(),
  };
  // Counted after the valid list above, which itself tells the screen, so that any later event
  // comes from a cut request.
  const size_t events = m_screen.EventCount();
  for (const Bytes& request : requests) {
    // The cast prints the request code as a number; a plain byte would be printed as a character.
    for (const Bytes& cut : Cuts(request)) EXPECT_EQ(Process(cut), RC_MISSING_INFO) << int{cut[0]} << " " << cut.size();
  }
  EXPECT_TRUE(Senders().empty());
  EXPECT_EQ(m_link.GetUnreadCount(), 0);
  EXPECT_EQ(Contacts(), std::vector<std::string>{"Arvenia"});  // the old list stands
  EXPECT_TRUE(m_screen.Ticker().Lines().empty());
  EXPECT_EQ(m_screen.EventCount(), events);
}

TEST_F(MailTest, APlayerMessageCarriesItsTextAndRecipients) {
  const CCollectableString text("Hello");
  ASSERT_EQ(m_link.SendPlayerMessage(&text, Ids({1, 2, 770})), 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  // After the code come the text's length and text, then the count and each recipient in two
  // bytes, high byte first: 770 is 3 * 256 + 2, hence the closing 3, 2.
  EXPECT_EQ(queued[0].first, (Bytes{0x2D, 5, 'H', 'e', 'l', 'l', 'o', 0, 3, 0, 1, 0, 2, 3, 2}));
  EXPECT_FALSE(queued[0].second);  // not critical

  // Nothing without a text or a recipient; a long text is cut to what its length counts.
  const CCollectableString empty("");
  EXPECT_EQ(m_link.SendPlayerMessage(&empty, Ids({1})), 1);
  EXPECT_EQ(m_link.SendPlayerMessage(&text, Ids({})), 1);
  EXPECT_EQ(m_link.SendPlayerMessage(nullptr, Ids({1})), 1);
  // Taking the queue also empties it, so the message read next is sure to be the long one.
  EXPECT_TRUE(Queued().empty());
  // The length is a single byte, so 300 characters must be cut to 255. Writing the length
  // unchecked would leave 300 - 256 = 44 and put the reader out of step with the recipients.
  const CCollectableString longText(std::string(300, 'x').c_str());
  ASSERT_EQ(m_link.SendPlayerMessage(&longText, Ids({4})), 0);
  const auto message = testworld::ReadPlayerMessage(Sent().at(0));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, std::string(255, 'x'));
  EXPECT_EQ(message->recipients, std::vector<std::uint16_t>{4});
}

TEST_F(MailTest, ACellMessageGoesToTheCellsOwner) {
  const CCollectableString text("Leave!");
  const CCellAddress cell(5, 6, 7, 8);
  ASSERT_EQ(m_link.SendCellMessage(&cell, &text), 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  // The message names no recipient, just the four address bytes, then the text with its length;
  // whoever delivers it has to find the owner from the address.
  EXPECT_EQ(queued[0].first, (Bytes{0x2F, 5, 6, 7, 8, 6, 'L', 'e', 'a', 'v', 'e', '!'}));
  EXPECT_FALSE(queued[0].second);
  const CCollectableString empty("");
  EXPECT_EQ(m_link.SendCellMessage(&cell, &empty), 1);
  EXPECT_EQ(m_link.SendCellMessage(&cell, nullptr), 1);
  EXPECT_TRUE(Queued().empty());

  // The notice that asks for it, and its answer.
  m_link.OpenCellMessage(cell);
  ASSERT_EQ(m_screen.Notices().size(), 1u);
  EXPECT_EQ(m_screen.Notices()[0].type, NT_CELL_MESSAGE);
  EXPECT_EQ(m_screen.Notices()[0].cellMessage->cell.Format().str(), "[5,6,7,8]");
  // The last member is the player's choice: with 0 nothing is sent even though a text was entered,
  // with 1 the text goes to the cell in the result.
  CellMessageResult kept{cell, CCollectableString("Not sent"), 0};
  m_screen.Answer(NT_CELL_MESSAGE, kept);
  EXPECT_TRUE(Queued().empty());
  m_link.OpenCellMessage(cell);
  CellMessageResult sent{cell, CCollectableString("Go"), 1};
  m_screen.Answer(NT_CELL_MESSAGE, sent);
  EXPECT_EQ(Sent(), std::vector<Bytes>{(Bytes{0x2F, 5, 6, 7, 8, 2, 'G', 'o'})});
  // The notice is closed after either answer, not just after a sent message.
  EXPECT_EQ(m_screen.Closed(), (std::vector<int>{NT_CELL_MESSAGE, NT_CELL_MESSAGE}));
}

TEST_F(MailTest, TheContactListIsReplacedWholeAndPolledWithOneByte) {
  ASSERT_EQ(Process(RequestWriter(0x2E).BE16(2).BE16(2).Text8("Arvenia").BE16(3).Text8("Coldmarch").Take()), RC_NONE);
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"Arvenia", "Coldmarch"}));
  // A count of zero is a valid list and clears the old one, unlike a cut request, which leaves it
  // standing.
  ASSERT_EQ(Process(RequestWriter(0x2E).BE16(0).Take()), RC_NONE);
  EXPECT_TRUE(Contacts().empty());
  EXPECT_EQ(m_screen.MessageKinds(), (std::vector<int>{1, 1}));  // told even of an empty list
  EXPECT_EQ(m_screen.SpyRefreshes(), 2);

  ASSERT_EQ(m_link.SendContactPoll(), 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  // The poll has the same code as the list that answers it, and is told apart by having nothing
  // after the code.
  EXPECT_EQ(queued[0].first, Bytes{0x2E});
  EXPECT_FALSE(queued[0].second);

  // A message to everyone goes to every contact.
  ASSERT_EQ(Process(RequestWriter(0x2E).BE16(2).BE16(2).Text8("Arvenia").BE16(3).Text8("Coldmarch").Take()), RC_NONE);
  const CCollectableString text("Spy caught");
  // The recipients come from the ids in the stored contact list, which is why the list emptied
  // above is loaded again first.
  ASSERT_EQ(m_link.SendMessageToPlayers(&text), 0);
  EXPECT_EQ(testworld::ReadPlayerMessage(Sent().at(0))->recipients, (std::vector<std::uint16_t>{2, 3}));

  m_link.Reset();
  EXPECT_TRUE(Contacts().empty());
}

TEST_F(MailTest, NewsLinesReachTheTickerAndShowTheirFullTextWhenClicked) {
  ASSERT_EQ(Process(RequestWriter(0x47).BE16(25).Text16("Storm in the north").Text16("A storm swept the north.").Take()),
            RC_NONE);
  ASSERT_EQ(Process(RequestWriter(0x47).BE16(5).Text16("Second").Text16("Never read").Take()), RC_NONE);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Storm in the north");
  EXPECT_EQ(lines[0].colour, kGreen);
  EXPECT_EQ(lines[0].seconds, 25);
  // With the link as sink, a click comes back to it, and it opens the notice with the full text
  // that the ticker line itself doesn't show.
  EXPECT_EQ(lines[0].sink, &m_link);
  EXPECT_EQ(m_screen.Sounds(), (std::vector<int>{14, 14}));

  ASSERT_TRUE(m_screen.Ticker().Click(0));
  ASSERT_EQ(m_screen.Notices().size(), 1u);
  EXPECT_EQ(m_screen.Notices()[0].type, NT_INFO_TEXT);
  EXPECT_EQ(m_screen.Notices()[0].info->text, "A storm swept the north.");
  // The other line leaves unclicked when the fixture ends: its record is released then.
}

// Adds a claim manager to the fixture. The base constructor wired the link before there was one,
// so the link is wired again here, ahead of any request that needs it. The manager is destroyed
// before the base's members, so nothing in the base's teardown may reach it.
class StatusAndClaimsTest : public MailTest {
 protected:
  StatusAndClaimsTest() {
    m_wiring.claimManager = &m_claims;
    m_link.SetWiring(m_wiring);
    m_claims.SetWiring(m_wiring);
    LoadRules();
  }
  CCellClaimManager m_claims;
};

TEST_F(StatusAndClaimsTest, TheStatusUploadIsSentWithTheCriticalFlagAsked) {
  // Without a valid nation the upload is refused with 1 and nothing is queued. The cells and then
  // the nation's data make it valid, in the order LoadTester uses.
  EXPECT_EQ(m_link.SendNationStatus(1), 1);  // no valid nation yet
  EXPECT_TRUE(Queued().empty());
  ASSERT_EQ(Process(testworld::EncodeNationCells(m_world, 1)), RC_NONE);
  ASSERT_EQ(Process(testworld::EncodeNationData(m_world.accounts[0].data)), RC_NONE);
  m_nation.m_firstCycle = 0;
  for (int critical : {0, 1}) {
    ASSERT_EQ(m_link.SendNationStatus(critical), 0);
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].second, critical == 1);
    const auto upload = testworld::ReadStatusUpload(queued[0].first);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->cells.size(), 1u);
  }
  // The server's answer: nothing on success, the save-failure message otherwise.
  ASSERT_EQ(Process(Bytes{0x0F, 0x23, 0, 0}), RC_NONE);
  EXPECT_TRUE(m_screen.Boxes().empty());
  ASSERT_EQ(Process(Bytes{0x0F, 0x23, 24, 0}), RC_NONE);
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->purpose, CWorldLink::BOX_SAVE_FAILED);
}

TEST_F(StatusAndClaimsTest, ClaimsGoOutWithTheirRecordAndAnswersReachTheClaimManager) {
  CCell record(true);
  record.m_people[CCell::HEALER] = 10;
  record.m_people[CCell::SOLDIER] = 20;
  // The total is kept beside the groups and has to match their sum, 10 + 20.
  record.m_total = 30;
  record.m_morale = 140;
  const CCellAddress cell(3, 4, 5, 6);
  // A claim returns non-zero when it goes out, whereas the message and status sends return 0.
  ASSERT_NE(m_link.SendCellClaim(cell, record), 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(queued[0].second);
  const auto claim = testworld::ReadCellClaim(queued[0].first);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->record.cell, (testworld::CellAddr{3, 4, 5, 6}));
  // Healers and soldiers take the last two of the six places in the request, so the 10 and 20 set
  // by name above must arrive there.
  EXPECT_EQ(claim->record.people, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 10, 20}));
  EXPECT_EQ(claim->record.morale, 140);

  // The non-player cell's record, then the claim result that takes it away again.
  Bytes data = RequestWriter(0x40).U8(3).U8(4).U8(5).U8(6).Take();
  for (int b : {0, 0, 0, 0, 4, 4, 0, 3, 120, 0, 0}) data.push_back(static_cast<std::uint8_t>(b));
  ASSERT_EQ(Process(data), RC_NONE);
  EXPECT_EQ(m_claims.GetNpcCellCount(), 1);
  for (const Bytes& cut : Cuts(data)) EXPECT_EQ(Process(cut), RC_MISSING_INFO) << cut.size();
  // One address byte is lacking, so the result is refused before a cell is looked up and the count
  // stays at 1.
  ASSERT_EQ(Process(Bytes{0x44, 3, 4, 5}), RC_MISSING_INFO);
  EXPECT_EQ(m_claims.GetNpcCellCount(), 1);
  ASSERT_EQ(Process(Bytes{0x44, 3, 4, 5, 6}), RC_NONE);
  EXPECT_EQ(m_claims.GetNpcCellCount(), 0);
  EXPECT_EQ(m_map.Cleared(), std::vector<std::string>{"[3,4,5,6]"});

  // A failed claim is forgotten; the reply carries the cell's address.
  m_claims.ClaimCell(CCellAddress(3, 4, 9, 9));
  ASSERT_EQ(m_claims.IsClaimPending(CCellAddress(3, 4, 9, 9)), 1);
  // Several claims can be pending at once, so the reply repeats the address after result 14. The
  // manager drops that claim and logs both.
  ASSERT_EQ(Process(Bytes{0x0F, 0x40, 14, 0, 3, 4, 9, 9}), RC_NONE);
  EXPECT_EQ(m_claims.IsClaimPending(CCellAddress(3, 4, 9, 9)), 0);
  EXPECT_EQ(m_log.Count("Unable to claim NPC cell [3,4,9,9], error: 14"), 1);
}

}  // namespace
