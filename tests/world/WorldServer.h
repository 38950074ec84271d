#pragma once
// The test world's game logic: log-in of the configured accounts, the start-up data of a nation
// in the order the client waits for them, answers to cell, tile and region requests, status
// uploads, contact polls and log-off. Every delivered request is recorded and logged in one
// line. Runs under its owner's lock, on the thread that feeds the transport.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ClientRequests.h"
#include "PeerRelay.h"
#include "RequestRecord.h"
#include "ServerTransport.h"
#include "WorldDescription.h"
#include "WorldLife.h"
#include "WorldRequests.h"
#include "platform/sys/Clock.h"

namespace testworld {

struct Session {
  std::string account;
  std::uint16_t nation = 0;
  bool loggedIn = false;
  std::optional<StatusUpload> lastUpload;
};

class WorldServer {
 public:
  using LogFn = std::function<void(const std::string&)>;

  WorldServer(WorldDescription world, ServerTransport& transport, RequestRecord& record);

  void SetLog(LogFn log) { m_log = std::move(log); }
  // Handles one delivered request: records it, logs it and answers it.
  void OnRequest(RecordedRequest&& request);

  // Script hooks for tests.
  // Replies to `code` carry `result` and change nothing in the world (nullopt: normal answers).
  void SetReplyResult(std::uint8_t code, std::optional<std::uint8_t> result);
  // Requests of `code` are recorded but not answered.
  void SetIgnored(std::uint8_t code, bool ignored);
  // The start-up data leave out requests of `code`.
  void SetStartupSkipped(std::uint8_t code, bool skipped);
  // The world's clock: its time now (the start value and the seconds since), and a new time
  // from which it runs on.
  std::int32_t WorldTime() const;
  void SetWorldTime(std::int32_t seconds);

  // Keeps a trade result for the account's next log-in, where it goes ahead of the start-up
  // data (as for a seller who was away when its goods sold).
  void QueueTradeResult(const std::string& account, const Payload& payload);

  // Sends a request to a client, critical unless said otherwise.
  bool SendTo(const NetAddress& to, const Payload& payload, bool critical = true);
  // Gives a cell of the non-player side back to the world and tells the client (0x44).
  bool ReleaseClaim(const NetAddress& to, const CellAddr& cell);
  // The address of the client that sent the last request; nullopt before the first.
  std::optional<NetAddress> LastClient() const { return m_lastClient; }
  const Session* SessionOf(const NetAddress& peer) const;
  WorldDescription& World() { return m_world; }
  // The nation of a logged-in peer (0 for none), and the logged-in peers of a nation.
  std::uint16_t NationOf(const NetAddress& peer) const { return ViewerOf(peer); }
  std::vector<NetAddress> PeersOf(std::uint16_t nation) const;
  // The spy exchanges between players and the bot nations.
  PeerRelay& Peers() { return m_peers; }
  // The peers that are logged in, to any nation.
  std::vector<NetAddress> LoggedInPeers() const;
  void Log(const std::string& line);
  // To the account's sessions, or kept for its next log-in.
  void DeliverTradeResult(const std::string& account, const Payload& payload);

  // A lively world: its bot nations act about every `periodMs` (see WorldLife), and the history
  // begins with their deeds of the hour before.
  void MakeLively(std::uint32_t seed, std::uint32_t periodMs);
  // Null unless the world is lively.
  WorldLife* Life() { return m_life.get(); }
  // Runs what is due on the world's own: the bots' deeds.
  void OnTimer(plat::Tick now);

 private:
  void Answer(const NetAddress& from, std::uint8_t code, const std::vector<std::uint8_t>& bytes);
  std::string Summary(const RecordedRequest& request) const;
  void Reply(const NetAddress& to, std::uint8_t code, std::uint8_t result,
             const Payload& data = {});
  std::optional<std::uint8_t> ForcedResult(std::uint8_t code) const;

  void OnLogin(const NetAddress& from, std::uint8_t code, const std::vector<std::uint8_t>& bytes);
  std::uint8_t CreatePlayer(Account& account, const LoginRequest& login);
  void SendStartupData(const NetAddress& to, const Account& account);
  void OnLogOff(const NetAddress& from);
  void OnCellCommand(const NetAddress& from, std::uint8_t code,
                     const std::vector<std::uint8_t>& bytes);
  void OnTileRequest(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnRegion(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnStatusUpload(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnCellText(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnCellList(const std::vector<std::uint8_t>& bytes);
  void OnSpyOutcome(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnNationDestroyed(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnHistoryReport(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnHistoryRequest(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  // The logged-in session of a peer, or null.
  Session* LoggedIn(const NetAddress& peer);
  void ApplyUpload(Account& account, const StatusUpload& upload);
  // Mail from a player (0x2D) to the sessions of each recipient nation, a cell message
  // (0x2F) to the sessions of the cell's owner; both as mail with the sender's name.
  void OnPlayerMessage(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnCellMessage(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void RelayMail(std::uint16_t to, std::uint16_t sender, const std::string& text);
  // A claim for the non-player side (0x40): the reply, then on success the cell's record.
  void OnClaim(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  // The global market (WorldServerMarket.cpp).
  void OnMarketOrders(const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void PlaceOffers(const Session& seller, const OrderRequest& request);
  void FillPurchase(const NetAddress& from, const Session& buyer, const OrderRequest& request);
  void RecallOrders(const NetAddress& from, const Session& owner, const OrderRequest& request);
  void SendPendingResults(const NetAddress& to, const std::string& account);
  bool LoggedInElsewhere(const std::string& account, const NetAddress& from) const;
  std::uint16_t ViewerOf(const NetAddress& peer) const;

  WorldDescription m_world;
  ServerTransport& m_transport;
  RequestRecord& m_record;
  LogFn m_log;
  std::map<NetAddress, Session> m_sessions;
  std::map<std::uint8_t, std::uint8_t> m_forcedResults;
  std::set<std::uint8_t> m_ignored;
  std::set<std::uint8_t> m_startupSkipped;
  std::optional<NetAddress> m_lastClient;
  std::map<std::string, std::vector<Payload>> m_pendingResults;  // trade results by account
  PeerRelay m_peers{*this};
  std::unique_ptr<WorldLife> m_life;
  plat::Tick m_clockStart;  // when the world's time was worldTime
  // What the request being handled was answered with, for its log line.
  struct {
    std::optional<std::uint8_t> reply;
    int requests = 0;  // besides the reply
  } m_answered;
};

}  // namespace testworld
