/*
 * Drives the test server with raw client requests and checks what it sends back, what it logs and
 * how its world changes. Ask delivers one request from a client address and returns the answers;
 * FindCode then picks one request out of the start-up data by its code byte. Nearly all tests log
 * in as the Guest first, because the server ties commands to the session of the sending address.
 * Tests also reach into the server's world directly, to set up cells or to see that a request
 * changed them.
 */
#include "tests/world/WorldServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ServerFixture.h"
#include "net/CWireReader.h"
#include "tests/world/AttackRequests.h"
#include "tests/world/RequestWriter.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace testworld {
namespace {

using support::Bytes;
using support::kClient;
using support::Login;

// The server tells clients apart by address, so a second one is needed to have two players in the
// game or to try an account that is already in use.
constexpr NetAddress kOtherClient{0x7F000002u, 1966};

// The code stands twice, and the address is split up: a and b together, then c and d each after a
// 1. Range below writes its addresses in one piece.
Bytes CellCommand(std::uint8_t code, const CellAddr& cell, std::uint8_t state) {
  return {code, code, 1, 0, cell.a, cell.b, 1, cell.c, 1, cell.d, state};
}

// Both corners belong to the range, so passing the same cell twice asks for exactly one cell.
Bytes Range(std::uint8_t code, const CellAddr& first, const CellAddr& last) {
  return {code, first.a, first.b, first.c, first.d, last.a, last.b, last.c, last.d};
}

class WorldServerTest : public support::ServerFixture {
 protected:
  // A range of one cell is answered with one state byte, which is the last byte of the request.
  // With no answer at all, at(0) throws and the test fails instead of reading past the end.
  std::uint8_t MapState(const CellAddr& cell) {
    const auto answer = Ask(Range(0x21, cell, cell));
    return answer.at(0).back();
  }
};

TEST_F(WorldServerTest, AnswersLogInWithTheResultCodesTheClientKnows) {
  struct Case {
    const char* name;
    Bytes request;
    std::uint8_t result;
  };
  // The cases share one server, so their order counts: the refused ones leave no session behind,
  // "connect" opens one, and only then can the last case find the account in use.
  const Case cases[] = {
      {"unknown name", Login(false, "Nobody", "x"), 15},
      {"wrong password", Login(false, "Guest", "Guest"), 19},
      {"account without a nation", Login(false, "Newcomer", "newcomer"), 15},
      {"create over an existing nation", Login(true, "Guest", "guest"), 14},
      {"create in an unknown scenario", Login(true, "Newcomer", "newcomer", 9), 9},
      {"create, unknown name", Login(true, "Nobody", "x"), 15},
      {"short request", Bytes{0x0C, 5, 'G'}, 9},
      {"connect", Login(false, "Guest", "guest"), 0},
      {"already in the game elsewhere", Login(false, "Guest", "guest"), 18},
  };
  for (const Case& c : cases) {
    // The case's name chooses the address: only the one with "elsewhere" in it comes from the
    // second client.
    const NetAddress from =
        std::string(c.name).find("elsewhere") != std::string::npos ? kOtherClient : kClient;
    const auto answers = Ask(c.request, from);
    ASSERT_FALSE(answers.empty()) << c.name;
    // A reply is 0x0F, the code it answers, the result and a 0; the short request is therefore
    // still answered under its own code 0x0C.
    EXPECT_EQ(answers[0], (Bytes{0x0F, c.request[0], c.result, 0})) << c.name;
    // A refusal is the reply alone, while result 0 is followed by the start-up data.
    EXPECT_EQ(answers.size() > 1, c.result == 0) << c.name;
  }
  // The search is case-sensitive: the account name "Guest" may stand in the log, its password
  // "guest" may not.
  EXPECT_EQ(m_log.find("guest"), std::string::npos) << "a password was logged:\n" << m_log;
}

TEST_F(WorldServerTest, SendsTheStartUpDataInTheOrderTheClientWaitsFor) {
  const auto requests = LogInAsGuest();
  // Only the first byte of each request is compared, so this pins the order and leaves the
  // contents to other tests.
  Bytes codes;
  for (const Bytes& r : requests) codes.push_back(r[0]);
  EXPECT_EQ(codes, (Bytes{0x0F, 0x24, 0x27, 0x26, 0x28, 0x25, 0x48, 0x21, 0x22, 0x23, 0x30, 0x1F,
                          0x46, 0x3F, 0x2E, 0x13}));
  for (const auto& p : m_link.Packets()) {
    EXPECT_TRUE(p.trailer.type == NR_ACK || p.trailer.IsCritical()) << int(p.trailer.type);
  }
}

TEST_F(WorldServerTest, StartUpCellsAgreeWithTheMap) {
  const auto requests = LogInAsGuest();
  // Blocks listed by 0x48 are exactly the blocks the ownership request covers.
  const Bytes blocks = FindCode(requests, 0x48);
  ASSERT_EQ(blocks[1], 4);
  const Bytes ownership = FindCode(requests, 0x22);
  // Reading starts at offset 2, on the number of blocks.
  CWireReader own(ownership.data(), ownership.size(), 2);
  std::vector<std::pair<int, int>> covered;
  std::vector<CellAddr> ownCells;
  // Three levels are nested: blocks with their a and b, runs with row, first column and length,
  // then one state byte per cell.
  for (int n = own.U8(), i = 0; i < n; ++i) {
    const std::uint8_t a = own.U8(), b = own.U8();
    covered.emplace_back(a, b);
    for (int runs = own.U8(), k = 0; k < runs; ++k) {
      const std::uint8_t c = own.U8(), d0 = own.U8(), length = own.U8();
      for (int j = 0; j < length; ++j) {
        // Bit 0x40 marks a cell of the player who asked. The column is not sent for each cell but
        // counted up from the start of the run; the cast is needed because the sum is an int.
        if (own.U8() & 0x40) ownCells.push_back({a, b, c, static_cast<std::uint8_t>(d0 + j)});
      }
    }
  }
  // Ok() says that no read went past the end, Remaining() that nothing is left over; together they
  // show that the loops followed the real layout.
  ASSERT_TRUE(own.Ok());
  EXPECT_EQ(own.Remaining(), 0u);
  // The pairs start at byte 2, so block 1 is in bytes 4 and 5.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(std::find(covered.begin(), covered.end(),
                        std::make_pair(int(blocks[2 + 2 * i]), int(blocks[3 + 2 * i]))),
              covered.end());
  }
  // The nation's cell data list the player's own cells and no others.
  const Bytes cells = FindCode(requests, 0x23);
  CWireReader r(cells.data(), cells.size(), 2);
  std::vector<CellAddr> recorded;
  for (int n = r.U8(), i = 0; i < n; ++i) {
    const std::uint8_t a = r.U8(), b = r.U8();
    for (int count = r.U8(), k = 0; k < count; ++k) {
      const std::uint8_t c = r.U8(), d = r.U8();
      recorded.push_back({a, b, c, d});
      // Nine bytes are six kinds of people and one byte each for the other three.
      r.Skip(9);  // people, unassigned, terrain, morale
      // The two lists are skipped by count: a deposit takes four bytes and an item three. The name
      // must be read as well, though it is not used, or the next cell would start in the wrong
      // place.
      r.Skip(4 * r.U8());
      r.Skip(3 * r.U8());
      r.Text8();
    }
  }
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  // Vectors compare in order, so both lists are sorted by global position first; the test is about
  // which cells are listed, not in what sequence.
  auto byPosition = [](const CellAddr& x, const CellAddr& y) {
    return std::make_pair(x.X(), x.Y()) < std::make_pair(y.X(), y.Y());
  };
  std::sort(recorded.begin(), recorded.end(), byPosition);
  std::sort(ownCells.begin(), ownCells.end(), byPosition);
  EXPECT_EQ(recorded, ownCells);
  EXPECT_EQ(recorded.size(), 3u);
  // The nation's data end with the home cell, which the centring request names too.
  const Bytes data = FindCode(requests, 0x30);
  // The centring request names a range, so a single cell appears in it twice, as both corners.
  const Bytes home(data.end() - 4, data.end());
  EXPECT_EQ(FindCode(requests, 0x13),
            (Bytes{0x13, home[0], home[1], home[2], home[3], home[0], home[1], home[2], home[3]}));
}

TEST_F(WorldServerTest, CreatesANationOnTheFirstFreeStartCell) {
  // Scenario 2 is scenarios[1] in the world's list, which the goal check below relies on.
  const auto requests = Ask(Login(true, "Newcomer", "newcomer", 2));
  ASSERT_EQ(requests.at(0), (Bytes{0x0F, 0x0B, 0, 0}));
  // The list is read after the nation was created, so this expects the server to leave a used
  // start cell at the front.
  const CellAddr start = m_server.World().startCells.front();
  const Bytes cells = FindCode(requests, 0x23);
  EXPECT_EQ((Bytes(cells.begin() + 1, cells.begin() + 8)),
            (Bytes{0, 1, start.a, start.b, 1, start.c, start.d}));
  // The goal text comes first: after the code and the text's length byte, 1 + 1 + its size is the
  // index of the name's length byte.
  EXPECT_EQ(FindCode(requests, 0x1F)[1 + 1 + m_server.World().scenarios[1].goalText.size()],
            m_server.World().scenarios[1].name.size());
  EXPECT_EQ(MapState(start) & 0xC0, 0xC0);
}

TEST_F(WorldServerTest, AnswersCellCommands) {
  LogInAsGuest();
  WorldDescription& world = m_server.World();
  // The home is [6,6,0,0], so the cell one row before it lies in block 5 at row 247. The claim
  // thus works across a block border.
  const CellAddr home = world.accounts[0].data.home;
  const CellAddr free = CellAddr::FromGlobal(home.X() - 1, home.Y());
  // This is a reference into the server's own world: later edits take effect for the next request,
  // and the server's changes can be read through it.
  MapCell& freeCell = *world.FindCell(free);
  freeCell.terrain = 3;  // grassland
  freeCell.owner = 0;
  freeCell.name = "Ford";
  freeCell.deposits = {{2, 300, 1}};

  // Claim: the reply carries the address and the cell's name; the cell becomes the player's.
  EXPECT_EQ(Ask(CellCommand(0x2A, free, 0x83 | 0x40)),
            (std::vector<Bytes>{
                {0x0F, 0x2A, 0, 0, free.a, free.b, free.c, free.d, 4, 'F', 'o', 'r', 'd'}}));
  // The low bits hold terrain 3. Claiming adds 0x40 to 0x83, and abandoning the cell takes it away
  // again.
  EXPECT_EQ(MapState(free), 0xC3);
  // Resource search: the reply, then the cell's deposits.
  EXPECT_EQ(Ask(CellCommand(0x2B, free, 0)),
            (std::vector<Bytes>{{0x0F, 0x2B, 0, 0, free.a, free.b, free.c, free.d},
                                {0x20, 0, free.a, free.b, free.c, free.d, 1, 2, 0x01, 0x2C, 1}}));
  // Abandon gives it back to the world.
  EXPECT_EQ(Ask(CellCommand(0x2C, free, 0x83)),
            (std::vector<Bytes>{{0x0F, 0x2C, 0, 0, free.a, free.b, free.c, free.d}}));
  EXPECT_EQ(MapState(free), 0x83);

  // Mountains cannot be settled; a cell off the map is unknown; a foreign cell is not free: the
  // claimant hears whose it is.
  freeCell.terrain = 6;
  const CellAddr offMap{0, 0, 0, 0};
  for (const CellAddr& refused : {free, offMap}) {
    // The refusal ends with an empty name, a length of 0, even for the cell that is called "Ford".
    const auto answer = Ask(CellCommand(0x2A, refused, 0x40));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], (Bytes{0x0F, 0x2A, 9, 0, refused.a, refused.b, refused.c, refused.d, 0}));
  }
  const CellAddr foreign = world.CellsOf(2).front();
  // A foreign cell gets no 0x0F reply with result 9 but a notice naming the owner, so it is kept
  // out of the loop above.
  EXPECT_EQ(Ask(CellCommand(0x2A, foreign, 0x40)), std::vector<Bytes>{EncodeClaimNotice(foreign, 2, "Arvenia")});
  // The explored flag: an unexplored cell becomes explored.
  freeCell.explored = false;
  EXPECT_EQ(Ask(CellCommand(0x29, free, 0x86)),
            (std::vector<Bytes>{{0x0F, 0x29, 0, 0, free.a, free.b, free.c, free.d}}));
  EXPECT_TRUE(freeCell.explored);
  // A malformed command is refused.
  EXPECT_EQ(Ask(Bytes{0x2A, 0x2A, 1}), (std::vector<Bytes>{{0x0F, 0x2A, 9, 0}}));
}

TEST_F(WorldServerTest, AnswersTileRequestsFromTheMap) {
  LogInAsGuest();
  const WorldDescription& world = m_server.World();
  const CellAddr home = world.accounts[0].data.home;  // [6,6,0,0]: a block corner
  // One 8 x 8 tile.
  const auto tile = Ask(Range(0x21, home, {home.a, home.b, 7, 7}));
  ASSERT_EQ(tile.size(), 1u);
  // Three bytes of header, six for the block and the corners, and 8 x 8 states: 73 bytes.
  ASSERT_EQ(tile[0].size(), 3u + 6 + 64);
  EXPECT_EQ(Bytes(tile[0].begin(), tile[0].begin() + 9), (Bytes{0x21, 0, 1, 6, 6, 0, 0, 7, 7}));
  // Byte 9 is the first state after header and corners, here seen from nation 1.
  EXPECT_EQ(tile[0][9], world.StateByte(home, 1));
  EXPECT_EQ(tile[0][9] & 0x40, 0x40);
  // A range over the block corner is answered block by block.
  const auto corner = Ask(Range(0x21, {5, 5, 244, 244}, {6, 6, 3, 3}));
  ASSERT_EQ(corner.size(), 1u);
  // Rows and columns 244 to 247 of one block and 0 to 3 of the next make four pieces of 4 x 4
  // cells, each with its own six-byte head.
  EXPECT_EQ(corner[0][2], 4);
  EXPECT_EQ(corner[0].size(), 3u + 4 * (6 + 16));
  // Far too large a range is not answered.
  EXPECT_TRUE(Ask(Range(0x21, {0, 0, 0, 0}, {6, 6, 0, 0})).empty());
}

TEST_F(WorldServerTest, AnswersARegionWithTheOwnershipOfItsCells) {
  LogInAsGuest();
  const CellAddr home = m_server.World().accounts[0].data.home;
  const auto answer = Ask(Range(0x13, home, {home.a, home.b, 0, 1}));
  ASSERT_EQ(answer.size(), 1u);
  // One run of two cells: row 0, from column 0, length 2. Both states carry the 0x40 of the
  // Guest's own land.
  EXPECT_EQ(answer[0], (Bytes{0x22, 0, 1, 6, 6, 1, 0, 0, 2, 0xC3, 0xC3}));
  // A region without a single map cell gets no answer at all, not an empty one.
  EXPECT_TRUE(Ask(Range(0x13, {0, 0, 0, 0}, {0, 0, 5, 5})).empty());
}

// A status upload of one cell, built from the layout.
Bytes Upload(const CellAddr& cell, std::uint8_t farmers) {
  // The client's cell record differs from the one the server sends: it has no terrain and no name,
  // and protection and healing follow the morale as two bytes each.
  Bytes b{0x23, 1, cell.a, cell.b, 0, 1, cell.c, cell.d, farmers, 1, 2,  3, 4,
          5,    6, 200,    0,      9, 0, 8,      1,      2,       0, 50, 0, 0};
  b.insert(b.end(), {cell.a, cell.b, cell.c, cell.d, cell.a, cell.b, cell.c, cell.d});
  // Statistic i holds i + 1, so a reader that is off by one position gives a wrong number;
  // statistics[9] must be 10.
  for (int i = 0; i < 10; ++i) b.insert(b.end(), {0, 0, 0, static_cast<std::uint8_t>(i + 1)});
  b.push_back(42);                            // score
  b.insert(b.end(), {1, 2, 3, 0, 4});         // sciences
  b.insert(b.end(), {1, 1, 50, 0, 0, 1, 0});  // resources
  b.insert(b.end(), {0});                     // items
  b.insert(b.end(), {1, 1, 0});               // technologies
  // The lower half of the server flags is sent first, so these bytes read as 1.
  b.insert(b.end(), {0, 0, 0, 1, 0, 0, 0, 0});
  return b;
}

TEST_F(WorldServerTest, AcceptsAStatusUploadAndKeepsIt) {
  LogInAsGuest();
  const CellAddr home = m_server.World().accounts[0].data.home;
  EXPECT_EQ(Ask(Upload(home, 17)), (std::vector<Bytes>{{0x0F, 0x23, 0, 0}}));
  const Session* session = m_server.SessionOf(kClient);
  // Both the session and its upload must exist before the reference below is taken.
  ASSERT_TRUE(session && session->lastUpload);
  const StatusUpload& upload = *session->lastUpload;
  ASSERT_EQ(upload.cells.size(), 1u);
  EXPECT_EQ(upload.cells[0].people[0], 17);
  EXPECT_EQ(upload.cells[0].morale, 200);
  EXPECT_EQ(upload.cells[0].protection, 9);
  EXPECT_EQ(upload.cells[0].deposits.size(), 1u);
  EXPECT_EQ(upload.statistics[9], 10);
  EXPECT_EQ(upload.score, 42);
  // The stock is the four bytes after the 50: 0, 0, 1, 0 is 256.
  EXPECT_EQ(upload.resources.at(0).stock, 256);
  EXPECT_EQ(upload.serverFlags, 1u);
  // What was uploaded comes back at the next log-in.
  EXPECT_EQ(m_server.World().FindCell(home)->record.people[0], 17);
  // The Guest logs in again without logging off, which works from the same address. The bytes
  // after the code are the first two uploaded statistics, 1 and 2.
  const Bytes nationData = FindCode(LogInAsGuest(), 0x30);
  EXPECT_EQ(Bytes(nationData.begin() + 1, nationData.begin() + 9), (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));

  // One missing byte at the very end is enough to refuse the upload, with result 24 where a
  // malformed cell command gives 9.
  Bytes cut = Upload(home, 17);
  cut.pop_back();
  EXPECT_EQ(Ask(cut), (std::vector<Bytes>{{0x0F, 0x23, 24, 0}}));
}

TEST_F(WorldServerTest, LogOffEndsTheSession) {
  LogInAsGuest();
  EXPECT_EQ(Ask(Bytes{0x14}), (std::vector<Bytes>{{0x0F, 0x14, 0, 0}}));
  const CellAddr home = m_server.World().accounts[0].data.home;
  // The address no longer has a session, so the command is refused, and the reply does not repeat
  // the cell.
  EXPECT_EQ(Ask(CellCommand(0x2C, home, 0xC3)).at(0), (Bytes{0x0F, 0x2C, 9, 0}));
  // The account may log in again, from anywhere.
  EXPECT_EQ(Ask(Login(false, "Guest", "guest"), kOtherClient).at(0), (Bytes{0x0F, 0x0C, 0, 0}));
}

TEST_F(WorldServerTest, ScriptedAnswersOverrideTheWorld) {
  // The name and password are right, yet the scripted result wins and no start-up data follow.
  // std::nullopt takes the script away again, which the next log-in needs.
  m_server.SetReplyResult(0x0C, 19);
  EXPECT_EQ(LogInAsGuest(), (std::vector<Bytes>{{0x0F, 0x0C, 19, 0}}));
  m_server.SetReplyResult(0x0C, std::nullopt);
  m_server.SetStartupSkipped(0x30, true);
  const auto requests = LogInAsGuest();
  EXPECT_TRUE(
      std::none_of(requests.begin(), requests.end(), [](const Bytes& r) { return r[0] == 0x30; }));
  // An ignored request is still recorded, so a test can wait for it although no answer comes.
  m_server.SetIgnored(0x2E, true);
  EXPECT_TRUE(Ask(Bytes{0x2E}).empty());
  EXPECT_EQ(m_record.Count(0x2E), 1);
}

TEST_F(WorldServerTest, AnswersAContactPollWithTheOtherNations) {
  LogInAsGuest();
  // The Guest's own nation 1 is left out, and so is nation 4, the non-player side. Numbers take
  // two bytes, names a one-byte length.
  EXPECT_EQ(Ask(Bytes{0x2E}),
            (std::vector<Bytes>{{0x2E, 0, 2, 0,   2,   7,   'A', 'r', 'v', 'e', 'n', 'i', 'a',
                                 0,    3, 9, 'C', 'o', 'l', 'd', 'm', 'a', 'r', 'c', 'h'}}));
}

TEST_F(WorldServerTest, KeepsTheHistoryItIsToldAndAnswersWhatFallsInTheRangeAskedFor) {
  EXPECT_TRUE(Ask(Bytes{0x42, 5, 2, 1, 'x', 0}).empty());  // not logged in: not kept
  LogInAsGuest();
  // The clock is set by hand so that the records get known times to ask for.
  m_server.SetWorldTime(1000);
  // The reporter is the account, whatever name the report carries.
  Ask(Bytes{0x42, 7, 1, 2, 5, 'O', 't', 'h', 'e', 'r'});
  m_server.SetWorldTime(1010);
  Ask(Bytes{0x42, 6, 2, 4, 1, 0});
  // The same report without its last byte, the length of the name; it must not turn up among the
  // records below.
  Ask(Bytes{0x42, 6, 2, 4});  // malformed
  EXPECT_NE(m_log.find("malformed history report"), std::string::npos);
  // The lower bound is excluded, so 999 is needed to get the record made at 1000.
  const std::vector<Bytes> both = Ask(RequestWriter(0x43).I32(999).I32(1010).Take());
  EXPECT_EQ(both, (std::vector<Bytes>{EncodeHistory({{7, 1000, {2}, "Guest"}, {6, 1010, {4, 1}, "Guest"}})}));
  EXPECT_EQ(Ask(RequestWriter(0x43).I32(1000).I32(1009).Take()).size(), 0u);  // (from, to]: none
  // The upper end of the last question is remembered even when nothing was found in it.
  EXPECT_EQ(m_server.World().accounts[0].historySeen, 1009);
  // At most 255 records in one answer.
  for (int i = 0; i < 300; ++i) Ask(Bytes{0x42, 7, 1, 3, 0});
  // By now 301 records carry the time 1010: the one from before and the 300 just added.
  const std::vector<Bytes> many = Ask(RequestWriter(0x43).I32(1009).I32(1010).Take());
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0][1], 255);
}

TEST_F(WorldServerTest, NamesOnlyOwnCellsAndMarksADestroyedNation) {
  LogInAsGuest();
  const CellAddr home = m_server.World().accounts[0].data.home;
  const CellAddr foreign = m_server.World().CellsOf(2).at(0);
  // The same request is sent for an own and a foreign cell, and only the first may change its
  // name.
  for (const CellAddr& cell : {home, foreign}) {
    Ask(RequestWriter(0x45).Addr(cell).U8(1).Text8("Harbour").Take());
  }
  EXPECT_EQ(m_server.World().FindCell(home)->name, "Harbour");
  EXPECT_NE(m_server.World().FindCell(foreign)->name, "Harbour");
  Ask(Bytes{0x45, 1, 2});
  EXPECT_NE(m_log.find("malformed cell name"), std::string::npos);

  // The request carries a 2, but the nation marked is that of the sender, 1.
  Ask(Bytes{0x38, 0, 0, 0, 2});
  EXPECT_TRUE(m_server.World().FindNation(1)->destroyed);
  EXPECT_FALSE(m_server.World().FindNation(2)->destroyed);
  for (const Bytes& malformed : {Bytes{0x41, 1, 2, 3, 4, 2, 0, 0, 0, 0}, Bytes{0x32, 1, 2, 3, 4, 0, 1, 2, 0, 0, 0, 9}}) {
    EXPECT_TRUE(Ask(malformed).empty());
  }
  EXPECT_NE(m_log.find("malformed cell list"), std::string::npos);
  EXPECT_NE(m_log.find("malformed spy outcome"), std::string::npos);
}

TEST_F(WorldServerTest, RecordsEveryDeliveredRequest) {
  LogInAsGuest();
  Ask(Bytes{0x2E});
  const auto entries = m_record.Entries();
  // One entry for the log-in and one for the poll: the server's own answers are not recorded.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].code, 0x0C);
  EXPECT_EQ(entries[0].bytes, Login(false, "Guest", "guest"));
  EXPECT_EQ(entries[1].code, 0x2E);
  EXPECT_EQ(entries[1].from, kClient);
  // Sequence numbers start at 0 with the log-in, so the second request has 1.
  EXPECT_EQ(entries[1].seq, 1u);
  // One log line per request, saying how it was answered.
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), '\n'), 2);
  EXPECT_NE(m_log.find("NR_CONNECT_PLAYER from 127.0.0.1:1966 (critical): name \"Guest\" -> result "
                       "0 (+15 requests)"),
            std::string::npos)
      << m_log;
}

// What the world sent to one client since the last Ask.
std::vector<Bytes> SentTo(const support::CaptureLink& link, const NetAddress& to) {
  // The link holds the packets for all clients together, so they are sorted out by address; the
  // type test drops the low-level ones.
  std::vector<Bytes> sent;
  for (const support::CaptureLink::Packet& p : link.Packets()) {
    if (p.to == to && p.trailer.type > NR_LOGOFF) sent.push_back(p.payload);
  }
  return sent;
}

Bytes Text8(const std::string& text) {
  // Sized first, as Login builds its request.
  Bytes b(1 + text.size());
  // The length has one byte, so the text must stay below 256 characters; 300 would be written as
  // 44.
  b[0] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), b.begin() + 1);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  // Parts are copied, because the elements of an initializer_list are const and cannot be moved
  // from.
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(WorldServerTest, RelaysMailToTheSessionsOfEachRecipientWithTheSendersName) {
  // Both players are in the game at once, each under an address of their own; mail is relayed
  // between these sessions.
  LogInAsGuest();
  Ask(Login(false, "Arvenia", "arvenia"), kOtherClient);
  // To Arvenia, who is in the game, and Coldmarch, who is not.
  Ask(Concat({{0x2D}, Text8("Hello"), {0, 2, 0, 2, 0, 3}}));
  // The relayed form drops the list of recipients and puts the sender's number and name before the
  // text.
  const Bytes fromGuest = Concat({{0x2D, 0, 1}, Text8("Guest"), Text8("Hello")});
  EXPECT_EQ(SentTo(m_link, kOtherClient), std::vector<Bytes>{fromGuest});
  // The sender gets neither an answer nor a copy.
  EXPECT_TRUE(SentTo(m_link, kClient).empty());

  // A message to the owner of one of Arvenia's cells reaches Arvenia.
  const CellAddr arvenhall = CellAddr::FromGlobal(6 * kBlockCells - 7, 6 * kBlockCells - 7);
  Ask(Concat({{0x2F, arvenhall.a, arvenhall.b, arvenhall.c, arvenhall.d}, Text8("Hello")}));
  // Mail sent to a cell arrives in the same form as mail sent to a nation, so the recipient cannot
  // tell them apart.
  EXPECT_EQ(SentTo(m_link, kOtherClient), std::vector<Bytes>{fromGuest});

  // Nothing for a free cell, a malformed request or a sender who is not in the game.
  const CellAddr free = CellAddr::FromGlobal(6 * kBlockCells - 3, 6 * kBlockCells + 4);
  EXPECT_TRUE(Ask(Concat({{0x2F, free.a, free.b, free.c, free.d}, Text8("Hi")})).empty());
  // The list promises two recipients but ends after half a number.
  EXPECT_TRUE(Ask(Concat({{0x2D}, Text8("Hello"), {0, 2, 0}})).empty());
  const NetAddress stranger{0x7F000003u, 1966};
  EXPECT_TRUE(Ask(Concat({{0x2D}, Text8("Hello"), {0, 1, 0, 2}}), stranger).empty());
}

TEST_F(WorldServerTest, ClaimsCellsForTheNonPlayerSide) {
  LogInAsGuest();
  const CellAddr cell = CellAddr::FromGlobal(6 * kBlockCells - 3, 6 * kBlockCells + 4);
  const Bytes address{cell.a, cell.b, cell.c, cell.d};
  // The client's record: people, unassigned, morale, protection, healing, no deposits or items.
  const Bytes claim = Concat({{0x40}, address, {0, 0, 0, 0, 9, 30, 2, 140, 0, 40, 0, 9, 0, 0}});
  const auto answers = Ask(claim);
  // First comes the reply, then the claimed cell as the world now has it.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], Concat({{0x0F, 0x40, 0, 0}, address}));
  const Bytes record = Concat({{0x40}, address, {0, 0, 0, 0, 9, 30, 2, 3, 140}});
  // The record sent back has the terrain, 3, between unassigned and morale, which the claim itself
  // does not carry. The 14 bytes compared end with the morale.
  EXPECT_EQ(Bytes(answers[1].begin(), answers[1].begin() + 14), record);
  EXPECT_EQ(m_server.World().FindCell(cell)->owner, 4);

  // Taken now; a failure scripted; a request cut short.
  EXPECT_EQ(Ask(claim), std::vector<Bytes>{Concat({{0x0F, 0x40, 9, 0}, address})});
  m_server.SetReplyResult(0x40, 14);
  EXPECT_EQ(Ask(claim), std::vector<Bytes>{Concat({{0x0F, 0x40, 14, 0}, address})});
  // The script for 14 is still set, but a request that cannot be read gets 9 all the same, and no
  // address.
  EXPECT_EQ(Ask(Bytes(claim.begin(), claim.end() - 1)), (std::vector<Bytes>{{0x0F, 0x40, 9, 0}}));

  // The non-player side loses the cell again.
  m_link.Clear();
  // Nobody asked for this one: the server sends it on its own, so the link was cleared first and
  // is read directly instead of through Ask.
  ASSERT_TRUE(m_server.ReleaseClaim(kClient, cell));
  EXPECT_EQ(m_link.Requests(), std::vector<Bytes>{Concat({{0x44}, address})});
  EXPECT_EQ(m_server.World().FindCell(cell)->owner, 0);
}

TEST(RequestRecordTest, ALimitKeepsTheLatestRequests) {
  RequestRecord record;
  auto add = [&](std::uint32_t seq) {
    RecordedRequest request;
    request.seq = seq;
    record.Add(std::move(request));
  };
  for (std::uint32_t seq = 1; seq <= 5; ++seq) add(seq);
  // The limit comes after five entries are already stored, so the older ones beyond it must go
  // too: after the sixth, only 4, 5 and 6 remain, oldest first.
  record.SetLimit(3);
  add(6);
  std::vector<std::uint32_t> kept;
  for (const RecordedRequest& r : record.Entries()) kept.push_back(r.seq);
  EXPECT_EQ(kept, (std::vector<std::uint32_t>{4, 5, 6}));
}

}  // namespace
}  // namespace testworld
