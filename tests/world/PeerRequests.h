#pragma once
// The requests that players' clients send each other through the world: spies into cells and
// their outcomes, nation investigations and nation spy reports. Readers of what a client sends
// (through the bounded reader: short or malformed answers nullopt) and encoders of what the
// world hands on, the fields the world fills in included.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CellAddr.h"

namespace testworld {

using PeerPayload = std::vector<std::uint8_t>;

// 0x31 out: a spy into a cell, with the sender's diplomacy rating.
struct SpyCellRequest {
  CellAddr cell;
  std::int32_t rating = 0;
};

// The findings block of an outcome, as far as its level reaches.
struct SpyFindingsBlock {
  std::string owner;
  std::uint16_t total = 0, morale = 0;
  std::vector<std::uint8_t> people;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> items;
  std::uint16_t protection = 0, casualties = 0, scrap = 0, food = 0;
  std::vector<std::uint32_t> resources;
};

// 0x39 out: an investigation; the sender field is left for the world to fill.
struct SpyNationRequest {
  std::uint16_t sender = 0, target = 0;
  std::int32_t rating = 0;
};

// 0x3A: a nation spy report, its block read as far as its level reaches.
struct NationReport {
  std::uint16_t about = 0, to = 0;
  std::uint8_t flag = 0, level = 0;
  std::uint32_t length = 0;
  std::array<std::int32_t, 12> figures{};
  std::vector<std::pair<std::int32_t, std::int32_t>> sciences, resources, items;
};

std::optional<SpyCellRequest> ReadSpyCell(const std::vector<std::uint8_t>& request);
std::optional<SpyFindingsBlock> ReadSpyFindings(const std::vector<std::uint8_t>& block, int level);
std::optional<SpyNationRequest> ReadSpyNation(const std::vector<std::uint8_t>& request);
std::optional<NationReport> ReadNationReport(const std::vector<std::uint8_t>& request);

// What the world hands on: 0x31 with the spy's id and name, 0x32 as sent, 0x39 with the
// sender filled in, 0x3A as sent.
PeerPayload EncodeForeignSpy(const CellAddr& cell, std::int32_t strength, std::uint16_t spyId,
                             const std::string& spyName);
PeerPayload EncodeSpyOutcome(const CellAddr& cell, std::uint16_t spyId, std::uint8_t level,
                             const std::vector<std::uint8_t>& block);
PeerPayload EncodeNationSpied(std::uint16_t spying, std::uint16_t investigated, std::int32_t rating);
PeerPayload EncodeNationReport(std::uint16_t about, std::uint16_t to, std::uint8_t flag,
                               std::uint8_t level, const std::vector<std::uint8_t>& block);
// A findings block and a nation report block written from their parts, as a client would.
std::vector<std::uint8_t> EncodeSpyFindings(const SpyFindingsBlock& findings, int level);
std::vector<std::uint8_t> EncodeNationReportBlock(const NationReport& report);

}  // namespace testworld
