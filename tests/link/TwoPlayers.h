#pragma once
// Two players in one test world, each a whole client side (transport, request processor, world
// link, nation, claim manager) on the in-memory network in stepped time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/FillPorts.h"
#include "LinkDoubles.h"
#include "StoredMail.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"
#include "tests/net/NetTestKit.h"
#include "tests/world/ClientRequests.h"
#include "tests/world/PeerRelay.h"
#include "tests/world/TestWorld.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kGuestPort = 1966;
constexpr std::uint16_t kArveniaPort = 1967;

// One client: its components wired as start-up wires them, its transport on the network.
struct Player {
  Player(plat::MemoryNetwork* network, CAppPort* app) : transport(network) {
    wiring.gameScreen = &screen;
    wiring.cellManager = &map;
    wiring.worldLink = &link;
    wiring.requestProcessor = &processor;
    wiring.transport = &transport;
    wiring.rulesTables = &rules;
    wiring.nation = &nation;
    wiring.claimManager = &claims;
    wiring.app = app;
    FillPorts(wiring);
    link.SetWiring(wiring);
    nation.SetWiring(wiring);
    claims.SetWiring(wiring);
    rules.AddListener(&nation);
    processor.SetWorldLink(&link);
    processor.SetTransportWake(&transport);
    transport.SetQueues(processor.Inbound(), processor.Outbound(), &processor);
  }
  ~Player() {
    transport.Stop();
    processor.Stop();
    screen.Ticker().ReleaseAll();
  }
  std::vector<std::string> Contacts() { return StoredContactNames(link); }

  RecordingScreen screen;
  CRulesTables rules;
  CNation nation;
  MapDouble map{&nation};
  CCellClaimManager claims;
  CRequestProcessor processor;
  CNetTransport transport;
  CWorldLink link;
  CComponentWiring wiring;
};

class TwoPlayersTest : public ::testing::Test {
 protected:
  TwoPlayersTest() : m_world(testworld::DefaultWorld(), Options()) { plat::Srand(3); }

  static testworld::TestWorldOptions Options() {
    testworld::TestWorldOptions options;
    options.seed = 7;
    options.transport.keepAlivePeriodMs = 20000;
    options.transport.resendTimeoutMs = 2000;
    return options;
  }
  void SetUp() override {
    ASSERT_TRUE(m_world.Start(m_network));
    Connect(m_guest, kGuestPort, 1);
    Connect(m_arvenia, kArveniaPort, 2);
  }
  void Connect(Player& player, std::uint16_t port, int players) {
    ASSERT_EQ(player.transport.SetLocalPort(port), 1);
    ASSERT_EQ(player.transport.SetServer("127.0.0.1", m_world.Port()), 1);
    ASSERT_EQ(player.transport.Start(), 1);
    ASSERT_EQ(player.processor.Start(), 1);
    ASSERT_TRUE(StepUntil([&] { return player.transport.IsConnected() != 0; }, 10000));
    ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(testworld::NR_TIMEOUT) == players; }, 10000));
  }
  // Moves the clock on in steps, giving the threads a moment at each, until `condition` holds.
  bool StepUntil(const std::function<bool()>& condition, std::uint32_t limitMs) {
    for (std::uint32_t passed = 0;; passed += 50) {
      for (int spin = 0; spin < 20; ++spin) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (passed >= limitMs) return false;
      m_clock.Advance(50);
      m_world.Wake();
    }
  }
  // Logs the player in through the world-entry notice, as the user-interface thread does, and
  // ticks until the start-up data are in.
  void LogIn(Player& player, const std::string& name, const std::string& password) {
    player.screen.SetCurrentNotice(NT_WORLD_ENTRY);
    player.screen.EnsureOpen(NT_WORLD_ENTRY, &player.link);
    std::atomic<bool> done{false};
    std::thread ui([&] {
      player.screen.SetUiThread();
      player.screen.Answer(NT_WORLD_ENTRY, LoginResult{0, name, password, -1, 0});
      done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done.load(); }, 30000));
    ui.join();
    player.screen.SetUiThread();
    ASSERT_TRUE(StepUntil([&] {
      return player.link.AreAwaitedCodesReceived() && player.nation.IsAllDataReceived() &&
             player.map.AreBlocksReceived();
    }, 10000));
    player.link.Tick();
    ASSERT_FALSE(player.link.IsDataWaitRunning());
    player.screen.SetCurrentNotice(0);
  }
  void BothLogIn() {
    LogIn(m_guest, "Guest", "guest");
    LogIn(m_arvenia, "Arvenia", "arvenia");
  }
  std::vector<Notice> NoticesOf(Player& player, int type) {
    std::vector<Notice> of;
    for (const Notice& notice : player.screen.Notices()) {
      if (notice.type == type) of.push_back(notice);
    }
    return of;
  }
  // Lets what was sent (or forged) arrive: anything it makes the client send goes out before
  // the answer to the contact poll sent after it.
  void Settle(Player& player) {
    const int refreshes = player.screen.SpyRefreshes();
    player.link.SendContactPoll();
    ASSERT_TRUE(StepUntil([&] { return player.screen.SpyRefreshes() > refreshes; }, 10000));
  }
  // A request from the world to the guest's client.
  bool SendToGuest(const Bytes& request) {
    return m_world.SendRequest(request, true, testworld::NetAddress{0x7F000001u, kGuestPort});
  }

  struct ClockScope {
    explicit ClockScope(plat::Clock* clock) { plat::SetClock(clock); }
    ~ClockScope() { plat::SetClock(nullptr); }
  };
  plat::SteppedClock m_clock{100000};
  ClockScope m_clockScope{&m_clock};
  nettest::TempLog m_log;
  plat::MemoryNetwork m_network;
  testworld::TestWorld m_world;
  RecordingApp m_app;
  Player m_guest{&m_network, &m_app};
  Player m_arvenia{&m_network, &m_app};
};

constexpr std::uint16_t kGuestNation = 1, kArveniaNation = 2, kColdmarchNation = 3;

// Both players logged in, with points, food and diplomacy to spend, their cell map views wired,
// and Coldmarch, which has no session, answered for by a bot.
class BotWorldTest : public TwoPlayersTest {
 protected:
  void SetUp() override {
    for (Player* player : {&m_guest, &m_arvenia}) player->map.SetWiring(player->wiring);
    TwoPlayersTest::SetUp();
    testworld::BotNation bot;
    bot.id = kColdmarchNation;
    bot.name = "Coldmarch";
    ScriptBot(bot);
    m_world.WithPeers([&](testworld::PeerRelay& peers) { peers.AddBot(bot); });
    BothLogIn();
    for (Player* player : {&m_guest, &m_arvenia}) {
      player->nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, 100000);
      player->nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 1000);
      player->nation.SetDiplomacyPoints(1000);
    }
  }
  // What the bot knows and answers beyond its name.
  virtual void ScriptBot(testworld::BotNation&) {}

  int Points(Player& player) { return player.nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  std::vector<Bytes> BotReceived() {
    std::vector<Bytes> received;
    m_world.WithPeers([&](testworld::PeerRelay& peers) { received = peers.FindBot(kColdmarchNation)->received; });
    return received;
  }
  // A forged request to the guest, as a peer could make the world hand it on.
  void Forge(const Bytes& request) {
    m_world.WithPeers([&](testworld::PeerRelay& peers) { peers.SendToNation(kGuestNation, request); });
  }
};

}  // namespace linktest
