#pragma once
// The game server's side of the transport: packet types, trailer flags and size limits, and the
// request codes the test world speaks.
#include <cstddef>
#include <cstdint>

namespace testworld {

// Transport packet types; request codes 11..72 share the numbering.
enum PacketType : std::uint8_t {
  NR_ACK = 0,
  NR_PROBE = 1,
  NR_TIMEOUT = 2,
  NR_CONNECT = 3,
  NR_KEEPALIVE = 4,
  NR_SERVER_BUSY = 5,
  NR_SELFWAKE = 6,
  NR_LOGOFF = 7,
};

constexpr int kTypeCount = 73;  // per-type state covers types 0..72
constexpr int kProbeCount = 10;

constexpr std::uint8_t kFlagProbe = 0x20;
constexpr std::uint8_t kFlagCritical = 0x40;
constexpr std::uint8_t kFlagAck = 0x80;

constexpr size_t kTrailerBytes = 23;
constexpr size_t kChunkBytes = 4000;
constexpr int kMaxChunks = 15;
constexpr size_t kMaxPayload = kChunkBytes * kMaxChunks;
constexpr int kMaxResends = 10;

constexpr std::uint16_t kDefaultServerPort = 1965;
constexpr std::uint8_t kVersionMajor = 15;
constexpr std::uint8_t kVersionMinor = 0;

// Request codes.
enum RequestCode : std::uint8_t {
  NR_CREATE_PLAYER = 0x0B,
  NR_CONNECT_PLAYER = 0x0C,
  NR_TEXT = 0x0D,
  NR_TEXT_FLAGGED = 0x0E,
  NR_REPLY = 0x0F,
  NR_REGION = 0x13,
  NR_PLAYER_LOGOFF = 0x14,
  NR_MARKET_ORDER_1 = 0x15,  // sales offer
  NR_MARKET_ORDER_2 = 0x16,  // purchase offer
  NR_MARKET = 0x17,
  NR_MARKET_1 = 0x18,  // sales done
  NR_MARKET_2 = 0x19,  // purchases done
  NR_NOP = 0x1A,
  NR_ATTACK_ORDER = 0x1B,
  NR_CLAIM_NOTICE = 0x1C,
  NR_BATTLE = 0x1E,
  NR_NATION_UPDATE = 0x1F,
  NR_EXPLORE_RESULT = 0x20,
  NR_TILE_REQUEST = 0x21,
  NR_CELL_OWNERSHIP = 0x22,
  NR_NATION_STATUS = 0x23,
  NR_RULES_1 = 0x24,  // terrains
  NR_RULES_2 = 0x25,  // sciences
  NR_RULES_3 = 0x26,  // resources
  NR_RULES_4 = 0x27,  // professions
  NR_RULES_ITEMS = 0x28,
  NR_CELL_FLAG = 0x29,
  NR_CLAIM_CELL = 0x2A,
  NR_EXPLORE_CELL = 0x2B,
  NR_ABANDON_CELL = 0x2C,
  NR_MAIL = 0x2D,
  NR_CONTACTS = 0x2E,
  NR_CELL_MESSAGE = 0x2F,
  NR_NATION_DATA = 0x30,
  NR_SPY_CELL = 0x31,
  NR_SPY_OUTCOME = 0x32,
  NR_NEGOTIATE = 0x33,        // a negotiation: one of the deal's two flags set
  NR_NEGOTIATE_REPLY = 0x34,  // a negotiation: both flags or neither
  NR_SHOW_EVENT = 0x35,
  NR_MARKET_3 = 0x36,        // orders recalled
  NR_MARKET_ORDER_3 = 0x37,  // recall order
  NR_NATION_DESTROYED = 0x38,
  NR_SPY_NATION = 0x39,
  NR_SPY_REPORT = 0x3A,
  NR_SABOTAGE = 0x3B,
  NR_SABOTAGE_RESULT = 0x3C,
  NR_OFFER = 0x3D,
  NR_OFFER_REPLY = 0x3E,
  NR_WORLD_TIME = 0x3F,
  NR_CLAIM = 0x40,
  NR_CELL_LIST = 0x41,
  NR_HISTORY_REPORT = 0x42,
  NR_HISTORY = 0x43,
  NR_CLAIM_RESULT = 0x44,
  NR_CELL_TEXT = 0x45,
  NR_NATION_NOTE = 0x46,
  NR_NEWS = 0x47,
  NR_WORLD_BLOCKS = 0x48,
};

}  // namespace testworld
