#pragma once
// Builders of the requests the test world sends to the client. Each answers the payload (code
// byte first, no trailer). They follow the layouts the client reads, written independently of
// the client's handlers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "WorldDescription.h"

namespace testworld {

using Payload = std::vector<std::uint8_t>;

// A rectangle of state bytes inside one block, rows c1..c2 and columns d1..d2.
struct StateRect {
  std::uint8_t a = 0, b = 0, c1 = 0, d1 = 0, c2 = 0, d2 = 0;
  std::vector<std::uint8_t> states;  // row by row
};

// One row's run of state bytes for the ownership request.
struct StateRun {
  std::uint8_t c = 0, d0 = 0;
  std::vector<std::uint8_t> states;
};
struct BlockRuns {
  std::uint8_t a = 0, b = 0;
  std::vector<StateRun> runs;
};

Payload EncodeReply(std::uint8_t answered, std::uint8_t result, const Payload& data = {});
Payload EncodeText(const std::string& text, bool flagged);
Payload EncodeTerrainTable(const std::vector<TerrainDef>& terrains);
Payload EncodeScienceTable(const std::vector<ScienceDef>& sciences);
Payload EncodeResourceTable(const std::vector<ResourceDef>& resources);
Payload EncodeProfessionTable(const std::vector<ProfessionDef>& professions);
Payload EncodeItemTable(const std::vector<ItemDef>& items);
Payload EncodeWorldBlocks(const std::vector<std::pair<int, int>>& blocks);
Payload EncodeCellStates(const std::vector<StateRect>& rects);
Payload EncodeCellOwnership(const std::vector<BlockRuns>& blocks);
// The nation's own cells with their records and names.
Payload EncodeNationCells(const WorldDescription& world, std::uint16_t nation);
Payload EncodeNationData(const NationData& data);
Payload EncodeGoals(const Scenario& scenario);
Payload EncodeNationNote(const std::string& first, const std::string& second,
                         const std::array<std::int32_t, 7>& values);
Payload EncodeWorldTime(std::int32_t worldTime, std::int32_t lastReported);
Payload EncodeContacts(const std::vector<Nation>& nations);
Payload EncodeRegion(const CellAddr& first, const CellAddr& last);
Payload EncodeServerLogOff(const std::string& text);
Payload EncodeExploreResult(const CellAddr& cell, const std::vector<Deposit>& deposits);
// 0x35: a story text with two texts inserted at positions of the base text.
Payload EncodeShowEvent(std::uint8_t separator, std::uint8_t skip, std::uint16_t at1,
                        std::uint16_t at2, const std::string& text, const std::string& first,
                        const std::string& second);
// 0x38: the nation was destroyed by the named conqueror.
Payload EncodeNationDestroyed(const std::string& conqueror);
// 0x43: at most 255 records.
Payload EncodeHistory(const std::vector<HistoryRecord>& records);

// The state bytes of a rectangle as `viewer` sees the world.
StateRect MakeStateRect(const WorldDescription& world, std::uint16_t viewer, std::uint8_t a,
                        std::uint8_t b, int c1, int d1, int c2, int d2);
// Rectangles that cover every block's cells, widened to whole 8 x 8 tiles.
std::vector<StateRect> MapStateRects(const WorldDescription& world, std::uint16_t viewer);
// Packs rectangles into as few tile requests as the size limit allows.
std::vector<Payload> EncodeCellStateRequests(const std::vector<StateRect>& rects);
// Runs of the cells the map holds inside global rows x1..x2 and columns y1..y2, block by block.
std::vector<BlockRuns> MapStateRuns(const WorldDescription& world, std::uint16_t viewer, int x1,
                                    int y1, int x2, int y2);

// The start-up data of the account's nation at `worldTime`, in the order the client waits for
// them: rules tables, map, the nation's cells and data, goals, economy, time, contacts, region.
std::vector<Payload> EncodeStartupData(const WorldDescription& world, const Account& account,
                                       std::int32_t worldTime);

// 0x2D: mail from a nation, or from "Warning" or "News Flash".
Payload EncodeMail(std::uint16_t sender, const std::string& senderName, const std::string& text);
// 0x47: a news line shown for `seconds`, and the full text behind it.
Payload EncodeNews(std::uint16_t seconds, const std::string& line, const std::string& full);
// 0x40: a non-player cell's address and record.
Payload EncodeClaim(const CellAddr& cell, const MapCell& mapCell);
// 0x44: the cell is no longer the non-player side's.
Payload EncodeClaimResult(const CellAddr& cell);

}  // namespace testworld
