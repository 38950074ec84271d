#pragma once
// The world's history events as the bot nations make them: their payloads (the bytes a client
// reports) and the line each one reads as in the newsletter, which the news carries too.
// Written from the history's formats apart from the client's own code.
#include <cstdint>
#include <string>
#include <vector>

#include "WorldDescription.h"

namespace testworld {

enum HistoryKind : std::uint8_t {
  HK_BUSINESS = 1,
  HK_BATTLE = 2,
  HK_ACHIEVEMENT = 5,
  HK_SCIENCE = 6,
  HK_LOCAL = 7,
};

// What a science event found, and the events of a cell.
enum Discovery : std::uint8_t { DISCOVERED_ITEM = 1, DISCOVERED_RESOURCE = 2, DISCOVERED_SCIENCE = 4 };
enum LocalEvent : std::uint8_t { LOCAL_RIOT = 1, LOCAL_EPIDEMIC = 2, LOCAL_FESTIVAL = 3 };

// One entry of a purchase: a goods kind (MarketKind, or 5 for resource points), its id, the amount.
struct Purchase {
  std::uint8_t kind = 0, goods = 0;
  std::int32_t amount = 0;
};

std::vector<std::uint8_t> BusinessPayload(const std::vector<Purchase>& purchases);
std::vector<std::uint8_t> BattlePayload(const std::string& nation, bool won);
std::vector<std::uint8_t> AchievementPayload(const std::string& text);
std::vector<std::uint8_t> SciencePayload(Discovery discovery, std::uint8_t id);
std::vector<std::uint8_t> LocalPayload(LocalEvent event);

// The event's line, in the year of its time; empty for a kind the bots do not make, a payload
// cut short or a definition the world lacks.
std::string HistoryLine(const WorldDescription& world, const HistoryRecord& record);

}  // namespace testworld
