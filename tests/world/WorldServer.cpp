/*
 * Plays the server side of a test world: it takes each request a client sends, changes a world
 * held in memory and sends back replies and further requests. OnRequest is the way in; it records
 * the request, lets Answer pick a handler and logs one line about the outcome. Handlers find the
 * sender's nation through the session table keyed by network address, which OnLogin fills, so
 * commands that need a nation are refused or dropped before a log-in. Tests can steer the answers
 * beforehand by forcing results, ignoring codes or leaving out start-up requests.
 */
#include "WorldServer.h"

#include <algorithm>
#include <cstdio>

#include "AttackRequests.h"
#include "net/ResultCodes.h"

namespace testworld {
namespace {

// A full 64 by 64 square, 4096 cells, is still answered; OnTileRequest refuses anything above it.
constexpr int kMaxAnsweredCells = 64 * 64;  // largest tile or region answered
// EncodeHistory takes no more records than this in one request, so OnHistoryRequest stops
// collecting here.
constexpr size_t kMaxHistoryAnswered = 255;

// Names serve the log only. A code without a case comes out as "request", and the hex code printed
// before it in the log line still tells which one it was.
const char* RequestName(std::uint8_t code) {
  switch (code) {
    case NR_TIMEOUT:
      return "NR_TIMEOUT";
    case NR_CONNECT:
      return "NR_CONNECT";
    case NR_LOGOFF:
      return "NR_LOGOFF";
    case NR_CREATE_PLAYER:
      return "NR_CREATE_PLAYER";
    case NR_CONNECT_PLAYER:
      return "NR_CONNECT_PLAYER";
    case NR_REGION:
      return "NR_REGION";
    case NR_PLAYER_LOGOFF:
      return "NR_PLAYER_LOGOFF";
    case NR_TILE_REQUEST:
      return "NR_TILE_REQUEST";
    case NR_NATION_STATUS:
      return "NR_NATION_STATUS";
    case NR_CELL_FLAG:
      return "NR_CELL_FLAG";
    case NR_CLAIM_CELL:
      return "NR_CLAIM_CELL";
    case NR_EXPLORE_CELL:
      return "NR_EXPLORE_CELL";
    case NR_ABANDON_CELL:
      return "NR_ABANDON_CELL";
    case NR_CONTACTS:
      return "NR_CONTACTS";
    case NR_MAIL:
      return "NR_MAIL";
    case NR_CELL_MESSAGE:
      return "NR_CELL_MESSAGE";
    case NR_CLAIM:
      return "NR_CLAIM";
    case NR_SPY_CELL:
      return "NR_SPY_CELL";
    case NR_SPY_OUTCOME:
      return "NR_SPY_OUTCOME";
    case NR_SPY_NATION:
      return "NR_SPY_NATION";
    case NR_SPY_REPORT:
      return "NR_SPY_REPORT";
    case NR_NATION_DESTROYED:
      return "NR_NATION_DESTROYED";
    case NR_CELL_LIST:
      return "NR_CELL_LIST";
    case NR_HISTORY_REPORT:
      return "NR_HISTORY_REPORT";
    case NR_HISTORY:
      return "NR_HISTORY";
    case NR_CELL_TEXT:
      return "NR_CELL_TEXT";
    case NR_MARKET:
      return "NR_MARKET";
    case NR_MARKET_ORDER_1:
      return "NR_MARKET_ORDER_1";
    case NR_MARKET_ORDER_2:
      return "NR_MARKET_ORDER_2";
    case NR_MARKET_ORDER_3:
      return "NR_MARKET_ORDER_3";
    default:
      return "request";
  }
}

// Pads to two digits, so 5 gives 0x05. A byte needs four characters and the terminator, which fits
// the buffer; snprintf would cut a longer value short.
std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

// The world clock starts running at construction, from the time the description holds.
WorldServer::WorldServer(WorldDescription world, ServerTransport& transport, RequestRecord& record)
    : m_world(std::move(world)), m_transport(transport), m_record(record), m_clockStart(plat::TickCount()) {}

// The clock is the stored base time plus the whole seconds since m_clockStart; ticks are
// milliseconds. With a base of 1000 and 2500 ms gone by, the answer is 1002.
std::int32_t WorldServer::WorldTime() const {
  const std::int64_t seconds = plat::TickElapsed(plat::TickCount(), m_clockStart) / 1000;
  return static_cast<std::int32_t>(m_world.worldTime + seconds);
}

// Base and start tick have to move together. With the old start tick, the seconds already passed
// would be added on top of the new time.
void WorldServer::SetWorldTime(std::int32_t seconds) {
  m_world.worldTime = seconds;
  m_clockStart = plat::TickCount();
}

// A session stays in the table after log-off, so finding the address is not enough; the flag must
// be checked too. Answers null in both cases. SessionOf, in contrast, also finds sessions that
// have logged off.
Session* WorldServer::LoggedIn(const NetAddress& peer) {
  auto it = m_sessions.find(peer);
  return it == m_sessions.end() || !it->second.loggedIn ? nullptr : &it->second;
}

// Without a log function set, lines are dropped.
void WorldServer::Log(const std::string& line) {
  if (m_log) m_log(line);
}

// An empty result removes the override and the handler decides again. A forced RC_NONE is still an
// override: the handler answers it without doing its normal work, except at log-off, where the
// session ends all the same.
void WorldServer::SetReplyResult(std::uint8_t code, std::optional<std::uint8_t> result) {
  if (result) {
    m_forcedResults[code] = *result;
  } else {
    m_forcedResults.erase(code);
  }
}

// An ignored request is still recorded and logged; Answer just returns before anything is relayed,
// changed or sent.
void WorldServer::SetIgnored(std::uint8_t code, bool ignored) {
  if (ignored) {
    m_ignored.insert(code);
  } else {
    m_ignored.erase(code);
  }
}

// Takes the code of a request the server sends at start-up, unlike SetIgnored, which takes the
// code of one the client sends.
void WorldServer::SetStartupSkipped(std::uint8_t code, bool skipped) {
  if (skipped) {
    m_startupSkipped.insert(code);
  } else {
    m_startupSkipped.erase(code);
  }
}

std::optional<std::uint8_t> WorldServer::ForcedResult(std::uint8_t code) const {
  auto it = m_forcedResults.find(code);
  if (it == m_forcedResults.end()) return std::nullopt;
  return it->second;
}

const Session* WorldServer::SessionOf(const NetAddress& peer) const {
  auto it = m_sessions.find(peer);
  return it == m_sessions.end() ? nullptr : &it->second;
}

// Nation 0 stands for no nation, so asking for it gives an empty list even if a session should
// carry it.
std::vector<NetAddress> WorldServer::PeersOf(std::uint16_t nation) const {
  std::vector<NetAddress> peers;
  for (const auto& [peer, session] : m_sessions) {
    if (session.loggedIn && session.nation == nation && nation != 0) peers.push_back(peer);
  }
  return peers;
}

std::vector<NetAddress> WorldServer::LoggedInPeers() const {
  std::vector<NetAddress> peers;
  for (const auto& [peer, session] : m_sessions) {
    if (session.loggedIn) peers.push_back(peer);
  }
  return peers;
}

// Calling this again replaces the earlier WorldLife. The past deeds are written once, right after
// creation and before the first timer call reaches it.
void WorldServer::MakeLively(std::uint32_t seed, std::uint32_t periodMs) {
  constexpr int kPastDeeds = 8;
  m_life = std::make_unique<WorldLife>(*this, seed, periodMs);
  m_life->WritePast(kPastDeeds);
}

// Does nothing until MakeLively has been called.
void WorldServer::OnTimer(plat::Tick now) {
  if (m_life) m_life->OnTimer(now);
}

// Answers 0 for an unknown or logged-off peer. Handlers use that 0 to refuse commands, and the map
// builders get it as the viewer for such a peer.
std::uint16_t WorldServer::ViewerOf(const NetAddress& peer) const {
  const Session* session = SessionOf(peer);
  return session != nullptr && session->loggedIn ? session->nation : 0;
}

// The count goes up whether or not the transport accepts the payload, so the log shows requests
// attempted. OnRequest clears the count before each answer.
bool WorldServer::SendTo(const NetAddress& to, const Payload& payload, bool critical) {
  ++m_answered.requests;
  return m_transport.Send(to, payload, critical);
}

// Replies go out as critical. The result is kept for the log line of the request being answered;
// if a handler replied twice, the last one would show.
void WorldServer::Reply(const NetAddress& to, std::uint8_t code, std::uint8_t result,
                        const Payload& data) {
  m_transport.Send(to, EncodeReply(code, result, data), true);
  m_answered.reply = result;
}

// Describes the request from its bytes through the same readers the handlers use, so "malformed"
// in the log means the handler's reader finds nothing either. OnRequest calls this before Answer,
// so the text does not depend on what the answer changes.
std::string WorldServer::Summary(const RecordedRequest& request) const {
  const std::vector<std::uint8_t>& bytes = request.bytes;
  switch (request.code) {
    case NR_TIMEOUT:
      // This comes from the transport's state for the sender, not from the request's bytes.
      return "resend timeout " + std::to_string(m_transport.ClientTimeout(request.from)) + " ms";
    case NR_CONNECT:
      return "receive windows reset";
    case NR_LOGOFF:
      return "logged off";
    case NR_CREATE_PLAYER:
    case NR_CONNECT_PLAYER: {
      // Never the password.
      auto login = ReadLoginRequest(bytes);
      if (!login) return "malformed";
      std::string text = "name \"" + login->name + "\"";
      // Scenario and reset matter only when a player is created; a plain log-in shows just the
      // name.
      if (login->create)
        text += " scenario " + std::to_string(login->scenario) + (login->reset ? " reset" : "");
      return text;
    }
    case NR_CELL_FLAG:
    case NR_CLAIM_CELL:
    case NR_EXPLORE_CELL:
    case NR_ABANDON_CELL: {
      auto command = ReadCellCommand(bytes);
      return command ? command->cell.Text() + " state " + Hex(command->argument) : "malformed";
    }
    case NR_TILE_REQUEST:
    case NR_REGION: {
      auto range = ReadCellRange(bytes);
      return range ? range->first.Text() + " to " + range->last.Text() : "malformed";
    }
    case NR_NATION_STATUS: {
      auto upload = ReadStatusUpload(bytes);
      return upload ? std::to_string(upload->cells.size()) + " cells" : "malformed";
    }
    case NR_MAIL: {
      auto message = ReadPlayerMessage(bytes);
      return message ? std::to_string(message->recipients.size()) + " recipients" : "malformed";
    }
    case NR_CELL_MESSAGE: {
      auto message = ReadCellMessage(bytes);
      return message ? "to the owner of " + message->cell.Text() : "malformed";
    }
    case NR_CLAIM: {
      auto claim = ReadCellClaim(bytes);
      return claim ? claim->record.cell.Text() : "malformed";
    }
    case NR_CELL_TEXT: {
      auto text = ReadCellText(bytes);
      return text ? text->cell.Text() + " \"" + text->name + "\"" : "malformed";
    }
    case NR_CELL_LIST: {
      auto list = ReadCellList(bytes);
      return list ? list->cell.Text() + " and " + std::to_string(list->cells.size()) + " cells"
                  : "malformed";
    }
    case NR_SPY_OUTCOME: {
      auto outcome = ReadSpyOutcome(bytes);
      return outcome ? outcome->cell.Text() + " " + std::to_string(outcome->block.size()) +
                           " bytes of report"
                     : "malformed";
    }
    case NR_NATION_DESTROYED: {
      auto conqueror = ReadNationDestroyed(bytes);
      return conqueror ? "by nation " + std::to_string(*conqueror) : "malformed";
    }
    case NR_HISTORY_REPORT: {
      auto report = ReadHistoryReport(bytes);
      return report ? "kind " + std::to_string(report->kind) : "malformed";
    }
    case NR_MARKET_ORDER_1:
    case NR_MARKET_ORDER_2:
    case NR_MARKET_ORDER_3: {
      auto orders = ReadOrderRequest(bytes);
      return orders ? std::to_string(orders->entries.size()) + " orders" : "malformed";
    }
    case NR_HISTORY: {
      auto range = ReadHistoryRequest(bytes);
      return range ? "from " + std::to_string(range->from) + " to " + std::to_string(range->to)
                   : "malformed";
    }
    default:
      return std::to_string(bytes.size()) + " bytes";
  }
}

// Runs one request from arrival to log line. Address, code and bytes are copied first because the
// request is moved into the record before it is answered; the log text must likewise be built
// before that move.
void WorldServer::OnRequest(RecordedRequest&& request) {
  const NetAddress from = request.from;
  const std::uint8_t code = request.code;
  const std::vector<std::uint8_t> bytes = request.bytes;
  m_lastClient = from;
  std::string line = Hex(code) + " " + RequestName(code) + " from " + FormatAddress(from) +
                     (request.critical ? " (critical)" : "") + ": " + Summary(request);
  m_record.Add(std::move(request));
  // Starts the tally afresh, so a reply or count left by an earlier request, or by sends between
  // requests, does not show up in this line.
  m_answered = {};
  Answer(from, code, bytes);
  // Being ignored takes precedence in the log. A handler that sends no reply leaves this part out,
  // for instance a tile request, which is answered by a request of the server's own.
  if (m_ignored.count(code)) {
    line += " -> ignored";
  } else if (m_answered.reply) {
    line += " -> result " + std::to_string(*m_answered.reply);
  }
  if (m_answered.requests > 0) line += " (+" + std::to_string(m_answered.requests) + " requests)";
  Log(line);
}

// Codes without a case are recorded and logged but get no answer.
void WorldServer::Answer(const NetAddress& from, std::uint8_t code,
                         const std::vector<std::uint8_t>& bytes) {
  // Must stay ahead of the relay, or an ignored request would still reach another client.
  if (m_ignored.count(code)) return;
  // When Relay answers true the request is dealt with and no handler sees it. Spy outcomes are
  // held back here because OnSpyOutcome checks that they can be read before it relays them itself.
  if (code != NR_SPY_OUTCOME && m_peers.Relay(from, code, bytes)) return;
  switch (code) {
    case NR_CREATE_PLAYER:
    case NR_CONNECT_PLAYER:
      return OnLogin(from, code, bytes);
    case NR_PLAYER_LOGOFF:
      return OnLogOff(from);
    case NR_CELL_FLAG:
    case NR_CLAIM_CELL:
    case NR_EXPLORE_CELL:
    case NR_ABANDON_CELL:
      return OnCellCommand(from, code, bytes);
    case NR_TILE_REQUEST:
      return OnTileRequest(from, bytes);
    case NR_REGION:
      return OnRegion(from, bytes);
    case NR_NATION_STATUS:
      return OnStatusUpload(from, bytes);
    case NR_CONTACTS:
      SendTo(from, EncodeContacts(m_world.ContactsOf(ViewerOf(from))));
      return;
    case NR_MAIL:
      return OnPlayerMessage(from, bytes);
    case NR_CELL_MESSAGE:
      return OnCellMessage(from, bytes);
    case NR_CLAIM:
      return OnClaim(from, bytes);
    case NR_CELL_TEXT:
      return OnCellText(from, bytes);
    case NR_CELL_LIST:
      return OnCellList(bytes);
    case NR_SPY_OUTCOME:
      return OnSpyOutcome(from, bytes);
    case NR_NATION_DESTROYED:
      return OnNationDestroyed(from, bytes);
    case NR_HISTORY_REPORT:
      return OnHistoryReport(from, bytes);
    case NR_HISTORY:
      return OnHistoryRequest(from, bytes);
    case NR_MARKET:
      SendTo(from, EncodeMarket(m_world.market));
      return;
    case NR_MARKET_ORDER_1:
    case NR_MARKET_ORDER_2:
    case NR_MARKET_ORDER_3:
      return OnMarketOrders(from, bytes);
    default:
      return;
  }
}

// The sender's own address does not count, so a client may log in again from the same address
// without logging off first.
bool WorldServer::LoggedInElsewhere(const std::string& account, const NetAddress& from) const {
  return std::any_of(m_sessions.begin(), m_sessions.end(), [&](const auto& entry) {
    return entry.first != from && entry.second.loggedIn && entry.second.account == account;
  });
}

// Checks run from the request's form to the account, password and other sessions, and only then is
// a nation created, so a refused log-in leaves the world as it was. The reply goes out before the
// start-up data. A forced result returns at once: even a forced RC_NONE opens no session.
void WorldServer::OnLogin(const NetAddress& from, std::uint8_t code,
                          const std::vector<std::uint8_t>& bytes) {
  if (auto forced = ForcedResult(code)) return Reply(from, code, *forced);
  auto login = ReadLoginRequest(bytes);
  // The request's own create flag has to agree with the code it came under.
  if (!login || login->create != (code == NR_CREATE_PLAYER))
    return Reply(from, code, RC_BAD_PARAMETER);
  Account* account = m_world.FindAccount(login->name);
  std::uint8_t result = RC_NONE;
  if (account == nullptr) {
    result = RC_NOT_FOUND;
  } else if (account->password != login->password) {
    result = RC_INVALID_PASSWORD;
  } else if (LoggedInElsewhere(account->name, from)) {
    result = RC_ALREADY_IN_GAME;
  } else if (login->create) {
    result = CreatePlayer(*account, *login);
  } else if (account->nation == 0) {
    result = RC_NOT_FOUND;  // the account has no nation yet
  }
  Reply(from, code, result);
  if (result != RC_NONE) return;
  // Makes a session or reuses the one left from an earlier log-in at this address. In the second
  // case lastUpload keeps its old value until the next upload.
  Session& session = m_sessions[from];
  session.account = account->name;
  session.nation = account->nation;
  session.loggedIn = true;
  SendPendingResults(from, account->name);
  SendStartupData(from, *account);
}

// An account that already has a nation needs the reset flag to found another. The scenario is
// checked before FoundNation is called, so an unknown one costs the old nation nothing. OnLogin
// reads the account's nation afterwards and relies on it being the new one.
std::uint8_t WorldServer::CreatePlayer(Account& account, const LoginRequest& login) {
  if (account.nation != 0 && !login.reset) return RC_DUPLICATE_ENTRY;
  if (m_world.FindScenario(login.scenario) == nullptr) return RC_BAD_PARAMETER;
  // A reset gives the old nation's cells back to the world.
  return m_world.FoundNation(account, login.scenario) ? RC_NONE : RC_TOO_MANY_PLAYERS;
}

void WorldServer::SendStartupData(const NetAddress& to, const Account& account) {
  for (const Payload& payload : EncodeStartupData(m_world, account, WorldTime())) {
    // The first byte of a payload is its request code, which is what SetStartupSkipped stores. The
    // order of the remaining requests is kept.
    if (!m_startupSkipped.count(payload[0])) SendTo(to, payload);
  }
}

// Replies even when the address has no session. A forced result changes only the reply. The
// session entry stays, marked as logged off, so tests can still read its account and last upload.
void WorldServer::OnLogOff(const NetAddress& from) {
  Reply(from, NR_PLAYER_LOGOFF, ForcedResult(NR_PLAYER_LOGOFF).value_or(RC_NONE));
  auto it = m_sessions.find(from);
  if (it != m_sessions.end()) it->second.loggedIn = false;
}

// Handles the four commands on a single cell. Replies carry the cell's address, except when the
// command is unreadable or the sender has no nation. For NR_CLAIM_CELL a name follows the address
// as a length byte and its text, so refusals must add a length of 0 to keep that layout.
void WorldServer::OnCellCommand(const NetAddress& from, std::uint8_t code,
                                const std::vector<std::uint8_t>& bytes) {
  auto command = ReadCellCommand(bytes);
  const std::uint16_t nation = ViewerOf(from);
  if (!command || nation == 0) return Reply(from, code, RC_BAD_PARAMETER);
  const CellAddr cell = command->cell;
  Payload data{cell.a, cell.b, cell.c, cell.d};
  if (auto forced = ForcedResult(code)) {
    if (code == NR_CLAIM_CELL) data.push_back(0);
    return Reply(from, code, *forced, data);
  }
  MapCell* found = m_world.FindCell(cell);
  if (found == nullptr) {
    if (code == NR_CLAIM_CELL) data.push_back(0);
    return Reply(from, code, RC_BAD_PARAMETER, data);
  }
  switch (code) {
    case NR_CELL_FLAG:
      // The flag can only be set this way; a command without the bit does not clear it.
      if (command->argument & kStateExplored) found->explored = true;
      return Reply(from, code, RC_NONE, data);
    case NR_CLAIM_CELL: {
      const bool settleable = m_world.IsSettleable(cell);
      // Claiming a cell the nation already owns counts as free and succeeds again.
      const bool free = found->owner == 0 || found->owner == nation;
      if (settleable && !free) {
        // Another nation's cell: the claimant hears whose it is, and may attack it.
        const Nation* owner = static_cast<const WorldDescription&>(m_world).FindNation(found->owner);
        // This notice takes the place of the reply, so the log shows one request and no result. An
        // owner missing from the nation list is sent with an empty name.
        SendTo(from, EncodeClaimNotice(cell, found->owner, owner != nullptr ? owner->name : std::string()));
        return;
      }
      // Settleable cells of other nations have returned above, so what is refused here is land
      // that cannot be settled.
      if (!settleable || !free) {
        data.push_back(0);
        return Reply(from, code, RC_BAD_PARAMETER, data);
      }
      // An unowned cell starts with an empty record. A cell claimed again by its owner keeps its
      // people and items.
      if (found->owner == 0) found->record = {};
      found->owner = nation;
      found->explored = true;
      // The length must fit one byte, so a name of 300 characters is sent as 255 and its first 255
      // characters. The next line reads that length back with data.back() before the insert
      // changes the vector.
      data.push_back(static_cast<std::uint8_t>(std::min<size_t>(found->name.size(), 255)));
      data.insert(data.end(), found->name.begin(), found->name.begin() + data.back());
      return Reply(from, code, RC_NONE, data);
    }
    // The reply accepts the command; the deposits found follow in a separate request.
    case NR_EXPLORE_CELL:
      Reply(from, code, RC_NONE, data);
      SendTo(from, EncodeExploreResult(cell, found->deposits));
      return;
    default:  // NR_ABANDON_CELL
      // A cell of another owner is left alone, yet the reply is still RC_NONE. Abandoning clears
      // owner and record, while the cell's name and deposits stay.
      if (found->owner == nation) {
        found->owner = 0;
        found->record = {};
      }
      return Reply(from, code, RC_NONE, data);
  }
}

// Answers with a request holding the state bytes, never with a reply. An unreadable range gets
// nothing at all.
void WorldServer::OnTileRequest(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto range = ReadCellRange(bytes);
  if (!range) return;
  const int x1 = range->first.X(), y1 = range->first.Y(), x2 = range->last.X(),
            y2 = range->last.Y();
  // Both corners belong to the range, hence the + 1. A range of 64 by 64 passes, while 64 by 65
  // makes 4160 cells and is refused.
  if (x2 < x1 || y2 < y1 || (x2 - x1 + 1) * (y2 - y1 + 1) > kMaxAnsweredCells) {
    Log("  tile request too large or empty, not answered");
    return;
  }
  // One rectangle per block the range touches.
  std::vector<StateRect> rects;
  for (int bx = x1 / kBlockCells; bx <= x2 / kBlockCells; ++bx) {
    for (int by = y1 / kBlockCells; by <= y2 / kBlockCells; ++by) {
      // Clips the range to this block and turns it into positions inside the block. Rows
      // kBlockCells - 2 to kBlockCells + 1, for example, become the last two rows of block 0 and
      // rows 0 to 1 of block 1.
      const int c1 = std::max(x1, bx * kBlockCells) - bx * kBlockCells;
      const int c2 = std::min(x2, bx * kBlockCells + kBlockCells - 1) - bx * kBlockCells;
      const int d1 = std::max(y1, by * kBlockCells) - by * kBlockCells;
      const int d2 = std::min(y2, by * kBlockCells + kBlockCells - 1) - by * kBlockCells;
      rects.push_back(MakeStateRect(m_world, ViewerOf(from), static_cast<std::uint8_t>(bx),
                                    static_cast<std::uint8_t>(by), c1, d1, c2, d2));
    }
  }
  SendTo(from, EncodeCellStates(rects));
}

void WorldServer::OnRegion(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto range = ReadCellRange(bytes);
  if (!range) return;
  std::vector<BlockRuns> runs = MapStateRuns(m_world, ViewerOf(from), range->first.X(),
                                             range->first.Y(), range->last.X(), range->last.Y());
  // A region in which the map holds no cells produces no runs, and then nothing is sent.
  if (!runs.empty()) SendTo(from, EncodeCellOwnership(runs));
}

// A forced result is answered before the session is looked at, and the upload is then neither kept
// nor applied.
void WorldServer::OnStatusUpload(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto upload = ReadStatusUpload(bytes);
  if (auto forced = ForcedResult(NR_NATION_STATUS)) return Reply(from, NR_NATION_STATUS, *forced);
  auto it = m_sessions.find(from);
  if (!upload || it == m_sessions.end() || !it->second.loggedIn) {
    return Reply(from, NR_NATION_STATUS, RC_SIMULATION_PROBLEM);
  }
  // The session keeps the upload as sent, including cells that ApplyUpload will skip.
  it->second.lastUpload = *upload;
  if (Account* account = m_world.FindAccount(it->second.account)) ApplyUpload(*account, *upload);
  Reply(from, NR_NATION_STATUS, RC_NONE);
}

// Writes the client's simulation results into the world and into the account's data, which the
// start-up data of the next log-in is built from.
void WorldServer::ApplyUpload(Account& account, const StatusUpload& upload) {
  for (const UploadedCell& uploaded : upload.cells) {
    MapCell* cell = m_world.FindCell(uploaded.cell);
    // Ownership is decided by the server's map. A cell the client still lists but no longer owns
    // is skipped, so an upload cannot overwrite the new owner's record.
    if (cell == nullptr || cell->owner != account.nation) continue;
    cell->record.people = uploaded.people;
    cell->record.unassigned = uploaded.unassigned;
    cell->record.morale = uploaded.morale;
    cell->record.items = uploaded.items;
    // An upload without deposits for a cell leaves the known ones in place.
    if (!uploaded.deposits.empty()) cell->deposits = uploaded.deposits;
  }
  // The upload lists statistics 1, 3, 7, 8, 9, 35, 6, 2, 14, 13; the nation's data 1, 3, 7, 8,
  // 9, 35, 6, 14.
  NationData& data = account.data;
  // The first seven statistics stand in the same order in both lists.
  for (int i = 0; i < 7; ++i) data.statistics[i] = upload.statistics[i];
  // From here the lists differ: upload position 7 is statistic 2, which the nation's data lacks,
  // so statistic 14 comes from position 8. Statistic 13 at position 9 is not kept.
  data.statistics[7] = upload.statistics[8];
  data.sciences = upload.sciences;
  data.resources = upload.resources;
  data.items = upload.items;
  data.technologiesInEffect = upload.technologiesInEffect;
  data.knownTechnologies = upload.knownTechnologies;
  data.serverFlags = upload.serverFlags;
}

void WorldServer::OnCellText(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto text = ReadCellText(bytes);
  if (!text) return Log("  malformed cell name, not kept");
  // An unowned cell needs its own test below, because ViewerOf answers 0 for a sender not logged
  // in and that would match owner 0.
  MapCell* cell = m_world.FindCell(text->cell);
  // Only the owner names a cell; the next log-in's cell records carry the name.
  if (cell == nullptr || cell->owner == 0 || cell->owner != ViewerOf(from))
    return Log("  cell name of a cell the sender does not own, not kept");
  cell->name = text->name;
}

void WorldServer::OnCellList(const std::vector<std::uint8_t>& bytes) {
  if (!ReadCellList(bytes)) Log("  malformed cell list");
}

// Only an outcome that can be read is passed on to the other client.
void WorldServer::OnSpyOutcome(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  if (!ReadSpyOutcome(bytes)) return Log("  malformed spy outcome");
  m_peers.Relay(from, NR_SPY_OUTCOME, bytes);
}

// The nation marked is the sender's own. The conqueror in the request is read only to check its
// form and is not stored.
void WorldServer::OnNationDestroyed(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  if (!ReadNationDestroyed(bytes)) return Log("  malformed nation destroyed");
  Nation* nation = m_world.FindNation(ViewerOf(from));
  if (nation == nullptr) return Log("  nation destroyed from a client not logged in");
  nation->destroyed = true;
}

// The record gets the server's world time, so OnHistoryRequest can select by one clock.
void WorldServer::OnHistoryReport(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto report = ReadHistoryReport(bytes);
  if (!report) return Log("  malformed history report, not kept");
  const Session* session = LoggedIn(from);
  if (session == nullptr) return Log("  history report from a client not logged in, not kept");
  // The reporter is the session's account, whatever name the report carries.
  m_world.history.push_back({report->kind, WorldTime(), report->payload, session->account});
}

// Selects records after from, up to and including to: with 100 and 200, a record at 100 is left
// out and one at 200 is sent. A client can thus pass its last to as the next from without getting
// a record twice. With nothing to report, no request is sent.
void WorldServer::OnHistoryRequest(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto range = ReadHistoryRequest(bytes);
  if (!range) return Log("  malformed history request");
  if (const Session* session = LoggedIn(from)) {
    if (Account* account = m_world.FindAccount(session->account)) account->historySeen = range->to;
  }
  std::vector<HistoryRecord> records;
  for (const HistoryRecord& record : m_world.history) {
    if (record.time > range->from && record.time <= range->to) records.push_back(record);
    if (records.size() == kMaxHistoryAnswered) break;
  }
  if (!records.empty()) SendTo(from, EncodeHistory(records));
}

// Delivers to every logged-in session of the nation. If there is none the mail is lost, as nothing
// is stored for later. A sender that is not a known nation sends nothing.
void WorldServer::RelayMail(std::uint16_t to, std::uint16_t sender, const std::string& text) {
  const Nation* from = m_world.FindNation(sender);
  if (from == nullptr) return;
  const Payload mail = EncodeMail(sender, from->name, text);
  for (const auto& [peer, session] : m_sessions) {
    if (session.loggedIn && session.nation == to) SendTo(peer, mail);
  }
}

void WorldServer::OnPlayerMessage(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto message = ReadPlayerMessage(bytes);
  const std::uint16_t sender = ViewerOf(from);
  if (!message || sender == 0) return;
  // Each entry is served by itself, so a nation listed twice gets the mail twice.
  for (std::uint16_t to : message->recipients) RelayMail(to, sender, message->text);
}

void WorldServer::OnCellMessage(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto message = ReadCellMessage(bytes);
  const std::uint16_t sender = ViewerOf(from);
  if (!message || sender == 0) return;
  const MapCell* cell = m_world.FindCell(message->cell);
  // Messages about an unowned cell or the sender's own have nobody to go to and are dropped
  // without a reply.
  if (cell != nullptr && cell->owner != 0 && cell->owner != sender) {
    RelayMail(cell->owner, sender, message->text);
  }
}

// The client asks on behalf of the non-player nation, which becomes the owner; the sender only
// needs to be logged in with a nation of its own. The cell must be settleable and unowned, so a
// second claim on the same cell is refused.
void WorldServer::OnClaim(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  auto claim = ReadCellClaim(bytes);
  if (!claim || ViewerOf(from) == 0) return Reply(from, NR_CLAIM, RC_BAD_PARAMETER);
  const CellAddr cell = claim->record.cell;
  const Payload address{cell.a, cell.b, cell.c, cell.d};
  if (auto forced = ForcedResult(NR_CLAIM)) return Reply(from, NR_CLAIM, *forced, address);
  const Nation* side = m_world.NonPlayerNation();
  MapCell* found = m_world.FindCell(cell);
  if (side == nullptr || found == nullptr || !m_world.IsSettleable(cell) || found->owner != 0) {
    return Reply(from, NR_CLAIM, RC_BAD_PARAMETER, address);
  }
  found->owner = side->id;
  found->record.people = claim->record.people;
  found->record.unassigned = claim->record.unassigned;
  found->record.morale = claim->record.morale;
  found->record.items = claim->record.items;
  Reply(from, NR_CLAIM, RC_NONE, address);
  // Sent after the reply and built from the updated cell, so the client receives the record as the
  // server now holds it.
  SendTo(from, EncodeClaim(cell, *found));
}

// Clears the cell only if a non-player nation owns it, so a cell that has since gone to a player
// keeps its owner and record. The client is told in either case, and the answer is whether that
// send was accepted.
bool WorldServer::ReleaseClaim(const NetAddress& to, const CellAddr& cell) {
  MapCell* found = m_world.FindCell(cell);
  const Nation* side = found != nullptr ? m_world.FindNation(found->owner) : nullptr;
  if (side != nullptr && side->nonPlayer) {
    found->owner = 0;
    found->record = {};
  }
  return SendTo(to, EncodeClaimResult(cell));
}

}  // namespace testworld
