#pragma once
// A lively world: now and then one of its bot nations, while no player leads it, settles a cell
// beside its land, trades on the global market, writes to a player, fights a neighbour where
// the rules let it (the non-player side, and players who are in the world), makes a discovery
// or lives through a local event. What the history knows of a deed becomes a history event, and
// every deed but a letter reaches the players in the world as a news line: the event's own line
// when there is one. Runs under the world server's lock.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "WorldDescription.h"
#include "platform/sys/Clock.h"

namespace testworld {

class WorldServer;

class WorldLife {
 public:
  WorldLife(WorldServer& server, std::uint32_t seed, std::uint32_t periodMs);

  // Writes `deeds` deeds of the bots, spread over the hour before the world's time, as if the
  // world had lived before anybody came: history and market, but no news and no letters.
  void WritePast(int deeds);
  // One deed now, announced; false when no bot could do anything.
  bool Act();
  // Acts when the next deed is due: deeds come every period on average, from the first call on.
  void OnTimer(plat::Tick now);

 private:
  struct Deed {
    std::optional<HistoryRecord> event;
    std::string news, full;  // the news line (the event's line when there is one) and its full text
  };
  enum Kind { SETTLE, TRADE, WRITE, FIGHT, DISCOVER, CELEBRATE };

  bool Act(std::int32_t time, bool announce);
  bool Try(Kind kind, std::uint16_t bot, bool announce, Deed& deed);
  // Bot nations that no player leads now.
  std::vector<std::uint16_t> IdleBots() const;
  int Random(int low, int high);  // in [low, high]

  bool Settle(std::uint16_t bot, Deed& deed);
  bool Trade(std::uint16_t bot, Deed& deed);
  bool Buy(std::uint16_t bot, Deed& deed);
  bool Offer(std::uint16_t bot, Deed& deed);
  bool Write(std::uint16_t bot);
  bool Fight(std::uint16_t bot, bool announce, Deed& deed);
  bool Discover(std::uint16_t bot, Deed& deed);
  bool Celebrate(Deed& deed);

  WorldServer& m_server;
  std::mt19937 m_random;
  std::uint32_t m_periodMs;
  std::optional<plat::Tick> m_due;
};

}  // namespace testworld
