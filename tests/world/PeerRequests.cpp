/*
 * Reads and writes the spy requests that nations exchange, and the blocks of findings inside them.
 * Each reader checks the code first and gives nullopt unless the whole request fits its layout.
 * The blocks are cumulative by level: a higher level adds sections after those of the lower ones,
 * up to the level where a spy counts as captured in a nation report. The block writers and readers
 * must therefore change together, section by section.
 */
#include "PeerRequests.h"

#include "ClientRequests.h"
#include "Protocol.h"
#include "RequestWriter.h"
#include "net/CWireReader.h"

namespace testworld {
namespace {

void ReadReportPairs(CWireReader& r, std::vector<std::pair<std::int32_t, std::int32_t>>& out) {
  // The 8 is the size of one pair, two 32-bit values.
  const size_t n = r.CapCount(r.BE32(), 8);
  for (size_t i = 0; i < n; ++i) {
    // The id is read into a variable first because C++ does not fix the order in which call
    // arguments are evaluated; two reads inside the call could swap id and value.
    const std::int32_t id = r.I32();
    out.emplace_back(id, r.I32());
  }
}

void WritePairs(RequestWriter& w, const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  w.BE32(static_cast<std::uint32_t>(pairs.size()));
  for (const auto& [id, value] : pairs) w.I32(id).I32(value);
}

}  // namespace

std::optional<SpyCellRequest> ReadSpyCell(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SPY_CELL) return std::nullopt;
  SpyCellRequest spy;
  spy.cell = ReadAddr(r);
  spy.rating = r.I32();
  if (!Complete(r)) return std::nullopt;
  return spy;
}

// The block does not carry its level, so the caller must pass the one it was written at. At level
// 5 the order is owner, total, morale, people, items; below 4 there is only the owner.
std::optional<SpyFindingsBlock> ReadSpyFindings(const std::vector<std::uint8_t>& block, int level) {
  CWireReader r(block.data(), block.size());
  SpyFindingsBlock f;
  f.owner = r.Text8();
  if (level >= 4) {
    f.total = r.BE16();
    f.morale = r.BE16();
    const size_t n = r.CapCount(r.BE32(), 1);
    for (size_t i = 0; i < n; ++i) f.people.push_back(r.U8());
  }
  if (level >= 5) {
    const size_t n = r.CapCount(r.BE32(), 5);
    for (size_t i = 0; i < n; ++i) {
      const std::uint8_t id = r.U8();
      f.items.emplace_back(id, r.BE32());
    }
  }
  if (level >= 6) {
    f.protection = r.BE16();
    f.casualties = r.BE16();
  }
  if (level >= 7) {
    f.scrap = r.BE16();
    f.food = r.BE16();
    const size_t n = r.CapCount(r.BE32(), 4);
    for (size_t i = 0; i < n; ++i) f.resources.push_back(r.BE32());
  }
  if (!Complete(r)) return std::nullopt;
  return f;
}

std::optional<SpyNationRequest> ReadSpyNation(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SPY_NATION) return std::nullopt;
  SpyNationRequest spy;
  // PeerRelay does not use this field: it passes on the nation of the session instead.
  spy.sender = r.BE16();
  spy.target = r.BE16();
  spy.rating = r.I32();
  if (!Complete(r)) return std::nullopt;
  return spy;
}

std::optional<NationReport> ReadNationReport(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SPY_REPORT) return std::nullopt;
  NationReport report;
  report.about = r.BE16();
  report.to = r.BE16();
  report.flag = r.U8();
  report.level = r.U8();
  report.length = r.BE32();
  // The stated length must match the rest exactly: 24 with 23 or 25 bytes left is refused before
  // the block is touched.
  if (!r.Ok() || r.Remaining() != report.length) return std::nullopt;
  // Above level 3 no figures are read and they keep their defaults, matching the empty block that
  // EncodeNationReportBlock gives there.
  if (report.level <= 3) {
    for (std::int32_t& figure : report.figures) figure = r.I32();
    if (report.level >= 1) ReadReportPairs(r, report.sciences);
    if (report.level >= 2) ReadReportPairs(r, report.resources);
    if (report.level >= 3) ReadReportPairs(r, report.items);
  }
  if (!Complete(r)) return std::nullopt;
  return report;
}

// Unlike the request ReadSpyCell takes, this form ends with the spy's id and name, so that reader
// does not fit it.
PeerPayload EncodeForeignSpy(const CellAddr& cell, std::int32_t strength, std::uint16_t spyId,
                             const std::string& spyName) {
  RequestWriter w(NR_SPY_CELL);
  w.Addr(cell).I32(strength).BE16(spyId).Text8(spyName);
  return w.Take();
}

PeerPayload EncodeSpyOutcome(const CellAddr& cell, std::uint16_t spyId, std::uint8_t level,
                             const std::vector<std::uint8_t>& block) {
  RequestWriter w(NR_SPY_OUTCOME);
  w.Addr(cell).BE16(spyId).U8(level).BE32(static_cast<std::uint32_t>(block.size())).Bytes(block);
  return w.Take();
}

// The same layout that ReadSpyNation reads. Both ids are 16 bits wide, so swapped arguments would
// compile: the spying nation comes first.
PeerPayload EncodeNationSpied(std::uint16_t spying, std::uint16_t investigated, std::int32_t rating) {
  RequestWriter w(NR_SPY_NATION);
  w.BE16(spying).BE16(investigated).I32(rating);
  return w.Take();
}

// The nation reported on comes first and the receiver second; the length is taken from the block,
// so it always agrees with the bytes that follow.
PeerPayload EncodeNationReport(std::uint16_t about, std::uint16_t to, std::uint8_t flag,
                               std::uint8_t level, const std::vector<std::uint8_t>& block) {
  RequestWriter w(NR_SPY_REPORT);
  w.BE16(about).BE16(to).U8(flag).U8(level).BE32(static_cast<std::uint32_t>(block.size())).Bytes(block);
  return w.Take();
}

std::vector<std::uint8_t> EncodeSpyFindings(const SpyFindingsBlock& f, int level) {
  // No request code here: the block travels inside a spy outcome, after its length.
  RequestWriter w;
  w.Text8(f.owner);
  if (level >= 4) {
    w.BE16(f.total).BE16(f.morale).BE32(static_cast<std::uint32_t>(f.people.size()));
    for (std::uint8_t people : f.people) w.U8(people);
  }
  if (level >= 5) {
    w.BE32(static_cast<std::uint32_t>(f.items.size()));
    for (const auto& [id, units] : f.items) w.U8(id).BE32(units);
  }
  if (level >= 6) w.BE16(f.protection).BE16(f.casualties);
  if (level >= 7) {
    w.BE16(f.scrap).BE16(f.food).BE32(static_cast<std::uint32_t>(f.resources.size()));
    for (std::uint32_t id : f.resources) w.BE32(id);
  }
  return w.Take();
}

std::vector<std::uint8_t> EncodeNationReportBlock(const NationReport& report) {
  RequestWriter w;
  // A captured spy brings nothing back, so the block is empty and its length is sent as 0.
  if (report.level > 3) return {};
  // The figures go without a count, so writer and reader both rely on the fixed size of the array;
  // the pair lists after them each carry their own count.
  for (std::int32_t figure : report.figures) w.I32(figure);
  if (report.level >= 1) WritePairs(w, report.sciences);
  if (report.level >= 2) WritePairs(w, report.resources);
  if (report.level >= 3) WritePairs(w, report.items);
  return w.Take();
}

}  // namespace testworld
