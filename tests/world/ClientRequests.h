#pragma once
// Readers of the requests the client sends, each through the bounded reader: a request that is
// short or malformed answers nullopt and is never read past its end.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WorldDescription.h"

class CWireReader;

namespace testworld {

// A cell's four address bytes.
CellAddr ReadAddr(CWireReader& r);
// Whether a request was read whole: anything short or left over makes it malformed.
bool Complete(const CWireReader& r);

// 0x0B (create a player) or 0x0C (connect a player).
struct LoginRequest {
  bool create = false;
  std::string name, password;
  std::uint8_t scenario = 0xFF;  // create only; 0xFF none chosen
  bool reset = false;            // create only
};

// 0x29..0x2C: the 11-byte cell command.
struct CellCommand {
  std::uint8_t code = 0;
  CellAddr cell;
  std::uint8_t argument = 0;  // the client's state byte for the cell
};

// 0x21 (tile) and 0x13 (region): a first and a last cell.
struct CellRange {
  CellAddr first, last;
};

// The client's cell record in a status upload.
struct UploadedCell {
  CellAddr cell;
  std::array<std::uint8_t, 6> people{};
  std::uint8_t unassigned = 0, morale = 0;
  std::uint16_t protection = 0, healing = 0;
  std::vector<Deposit> deposits;
  std::vector<ItemUnits> items;
};

// 0x23 out: the nation's whole state.
struct StatusUpload {
  std::vector<UploadedCell> cells;
  CellAddr nearCorner, farCorner;
  // Statistics 1, 3, 7, 8, 9, 35, 6, 2, 14, 13 in this order.
  std::array<std::int32_t, 10> statistics{};
  std::uint8_t score = 0;  // statistic 29
  std::vector<ScienceLevel> sciences;
  std::vector<ResourceStock> resources;
  std::vector<ItemUnits> items;
  std::vector<std::uint8_t> technologiesInEffect, knownTechnologies;
  std::uint64_t serverFlags = 0;
};

// 0x2D out: a player's message to other nations.
struct PlayerMessage {
  std::string text;
  std::vector<std::uint16_t> recipients;
};

// 0x2F: a message to the owner of a cell.
struct CellMessage {
  CellAddr cell;
  std::string text;
};

// 0x40 out: a cell claimed for the non-player side, with the record the client made up.
struct CellClaim {
  UploadedCell record;  // its cell is the claimed one
};

// 0x45: a cell's name.
struct CellText {
  CellAddr cell;
  bool flag = false;
  std::string name;
};

// 0x41: a cell and the cells listed with it.
struct CellList {
  CellAddr cell;
  std::vector<CellAddr> cells;
};

// 0x32: the answer to a captured spy.
struct SpyOutcome {
  CellAddr cell;
  std::uint16_t value16 = 0;
  std::uint8_t value8 = 0;
  std::vector<std::uint8_t> block;
};

// 0x42: an event of the reporting nation.
struct HistoryReport {
  std::uint8_t kind = 0;
  std::vector<std::uint8_t> payload;
  std::string name;  // as the client wrote it
};

// 0x43 out: the history from one world time to another.
struct HistoryRequest {
  std::int32_t from = 0, to = 0;
};

std::optional<LoginRequest> ReadLoginRequest(const std::vector<std::uint8_t>& request);
std::optional<CellCommand> ReadCellCommand(const std::vector<std::uint8_t>& request);
std::optional<CellRange> ReadCellRange(const std::vector<std::uint8_t>& request);
std::optional<StatusUpload> ReadStatusUpload(const std::vector<std::uint8_t>& request);
std::optional<PlayerMessage> ReadPlayerMessage(const std::vector<std::uint8_t>& request);
std::optional<CellMessage> ReadCellMessage(const std::vector<std::uint8_t>& request);
std::optional<CellClaim> ReadCellClaim(const std::vector<std::uint8_t>& request);
std::optional<CellText> ReadCellText(const std::vector<std::uint8_t>& request);
std::optional<CellList> ReadCellList(const std::vector<std::uint8_t>& request);
std::optional<SpyOutcome> ReadSpyOutcome(const std::vector<std::uint8_t>& request);
// 0x38 out: the id of the nation that conquered the sender's last cell.
std::optional<std::int32_t> ReadNationDestroyed(const std::vector<std::uint8_t>& request);
std::optional<HistoryReport> ReadHistoryReport(const std::vector<std::uint8_t>& request);
std::optional<HistoryRequest> ReadHistoryRequest(const std::vector<std::uint8_t>& request);

}  // namespace testworld
