/*
 * Turns world data into the binary requests that the client reads. Each encoder opens a
 * RequestWriter with a request code, writes the fields in the order the client expects and returns
 * the finished payload; nothing is kept between calls. The map takes two ways: MapStateRects cuts
 * it into rectangles that EncodeCellStateRequests packs into requests, and MapStateRuns gathers it
 * into runs for EncodeCellOwnership. EncodeStartupData joins the rules, the map and one account's
 * own data into the list of requests for that player.
 */
#include "WorldRequests.h"

#include <algorithm>
#include <map>

#include "Protocol.h"
#include "RequestWriter.h"

namespace testworld {
namespace {

constexpr size_t kMaxListed = 255;  // byte counts limit every list

// A count byte, then science and level for each entry. Nothing is cut here, so the list must fit
// the count byte.
void Requirements(RequestWriter& w, const std::vector<Requirement>& list) {
  w.U8(static_cast<unsigned>(list.size()));
  for (const Requirement& r : list) w.U8(r.science).U8(r.level);
}

// A rules table request: code, a byte the client skips, the record count, the records.
template <typename T, typename F>
Payload Table(std::uint8_t code, const std::vector<T>& records, F writeRecord) {
  // Count and loop use the same limit: of 300 records the count says 255 and the first 255 follow.
  // If the two differed, the client would read on at the wrong place.
  RequestWriter w(code);
  w.U8(0).U8(static_cast<unsigned>(std::min(records.size(), kMaxListed)));
  for (size_t i = 0; i < records.size() && i < kMaxListed; ++i) writeRecord(w, records[i]);
  return w.Take();
}

// Shared by EncodeNationCells and EncodeClaim, so a change of the order here changes both
// requests.
void CellRecordIn(RequestWriter& w, const MapCell& cell) {
  // The people go without a count; their number is a fixed part of the layout.
  for (std::uint8_t people : cell.record.people) w.U8(people);
  w.U8(cell.record.unassigned).U8(cell.terrain).U8(cell.record.morale);
  w.U8(static_cast<unsigned>(cell.deposits.size()));
  // A deposit takes the same form in EncodeExploreResult: resource, amount in two bytes, miners.
  for (const Deposit& d : cell.deposits) w.U8(d.resource).BE16(d.amount).U8(d.miners);
  w.U8(static_cast<unsigned>(cell.record.items.size()));
  for (const ItemUnits& item : cell.record.items) w.U8(item.item).BE16(item.units);
}

}  // namespace

Payload EncodeReply(std::uint8_t answered, std::uint8_t result, const Payload& data) {
  RequestWriter w(NR_REPLY);
  // The data goes last and without a length, so its extent follows from the end of the request.
  w.U8(answered).U8(result).U8(0).Bytes(data);
  return w.Take();
}

// The flag changes only the request code; the body is the same.
Payload EncodeText(const std::string& text, bool flagged) {
  RequestWriter w(flagged ? NR_TEXT_FLAGGED : NR_TEXT);
  w.Text8(text);
  return w.Take();
}

Payload EncodeTerrainTable(const std::vector<TerrainDef>& terrains) {
  return Table(NR_RULES_1, terrains, [](RequestWriter& w, const TerrainDef& t) {
    w.U8(t.id).Text8(t.name).Text8(t.description).Text8(t.picture);
    w.U8(t.red).U8(t.green).U8(t.blue).U8(t.food).U8(t.travel).U8(t.settleCost).U8(t.scrap);
    // Sent as exactly 1 or 0.
    w.U8(t.land ? 1 : 0);
  });
}

Payload EncodeScienceTable(const std::vector<ScienceDef>& sciences) {
  return Table(NR_RULES_2, sciences, [](RequestWriter& w, const ScienceDef& s) {
    w.U8(s.id).Text8(s.name).Text8(s.description).U8(s.researchTime);
    w.Counted(s.items);
    w.Counted(s.resources);
    w.Counted(s.sciences);
    Requirements(w, s.prerequisites);
  });
}

Payload EncodeResourceTable(const std::vector<ResourceDef>& resources) {
  return Table(NR_RULES_3, resources, [](RequestWriter& w, const ResourceDef& r) {
    w.U8(r.id).Text8(r.name).Text8(r.description);
    w.U8(r.miners).U8(r.units).U8(r.conversionCost).U8(r.value);
    Requirements(w, r.requirements);
  });
}

Payload EncodeProfessionTable(const std::vector<ProfessionDef>& professions) {
  return Table(NR_RULES_4, professions, [](RequestWriter& w, const ProfessionDef& p) {
    w.U8(p.id).Text8(p.name).Text8(p.picture).Text8(p.description);
  });
}

Payload EncodeItemTable(const std::vector<ItemDef>& items) {
  return Table(NR_RULES_ITEMS, items, [](RequestWriter& w, const ItemDef& i) {
    w.U8(i.id).Text8(i.name).Text8(i.description).BE16(i.cost).BE16(i.second).U8(i.flags);
    w.Text8(i.picture);
    w.Counted(i.buildable);
    w.Counted(i.mineable);
    Requirements(w, i.sciences);
    // The lists of modifiers and resources each have their own count byte, and neither is cut to
    // fit it.
    w.U8(static_cast<unsigned>(i.modifiers.size()));
    for (const Modifier& m : i.modifiers) w.U8(m.parameter).U8(m.numerator).U8(m.denominator);
    w.U8(static_cast<unsigned>(i.resources.size()));
    for (const ResourceNeed& r : i.resources) w.U8(r.resource).BE16(r.amount);
    // A byte tells whether the two operator values follow: 1 and the pair, or a single 0. The note
    // after them can be found only through this byte.
    if (i.operators) {
      w.U8(1).U8(i.operators->first).U8(i.operators->second);
    } else {
      w.U8(0);
    }
    w.Text8(i.note);
  });
}

// Only the first 255 blocks are listed.
Payload EncodeWorldBlocks(const std::vector<std::pair<int, int>>& blocks) {
  RequestWriter w(NR_WORLD_BLOCKS);
  const size_t n = std::min(blocks.size(), kMaxListed);
  w.U8(static_cast<unsigned>(n));
  for (size_t i = 0; i < n; ++i)
    w.U8(static_cast<unsigned>(blocks[i].first)).U8(static_cast<unsigned>(blocks[i].second));
  return w.Take();
}

// Expects a batch that already fits one request; EncodeCellStateRequests sees to the limits.
Payload EncodeCellStates(const std::vector<StateRect>& rects) {
  RequestWriter w(NR_TILE_REQUEST);
  w.U8(0).U8(static_cast<unsigned>(rects.size()));
  for (const StateRect& r : rects) {
    // The states have no length of their own. Their number follows from the corners, (c2 - c1 + 1)
    // * (d2 - d1 + 1), so a rectangle must hold exactly that many.
    w.U8(r.a).U8(r.b).U8(r.c1).U8(r.d1).U8(r.c2).U8(r.d2).Bytes(r.states);
  }
  return w.Take();
}

// Unlike a rectangle, a run names only its row, first column and length, so cells missing from the
// map take no room. MapStateRuns keeps the runs of an entry within the count byte.
Payload EncodeCellOwnership(const std::vector<BlockRuns>& blocks) {
  RequestWriter w(NR_CELL_OWNERSHIP);
  w.U8(0).U8(static_cast<unsigned>(blocks.size()));
  for (const BlockRuns& block : blocks) {
    w.U8(block.a).U8(block.b).U8(static_cast<unsigned>(block.runs.size()));
    for (const StateRun& run : block.runs) {
      w.U8(run.c).U8(run.d0).U8(static_cast<unsigned>(run.states.size())).Bytes(run.states);
    }
  }
  return w.Take();
}

Payload EncodeNationCells(const WorldDescription& world, std::uint16_t nation) {
  // Group the nation's cells by block; a block with more cells than a count byte holds is
  // listed again.
  std::map<std::pair<int, int>, std::vector<CellAddr>> byBlock;
  for (const CellAddr& cell : world.CellsOf(nation)) byBlock[{cell.a, cell.b}].push_back(cell);
  std::vector<std::vector<CellAddr>> groups;
  for (auto& [block, cells] : byBlock) {
    // A block with 600 cells becomes groups of 255, 255 and 90, each sent with the same block
    // numbers.
    for (size_t i = 0; i < cells.size(); i += kMaxListed) {
      groups.emplace_back(
          cells.begin() + static_cast<std::ptrdiff_t>(i),
          cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), i + kMaxListed)));
    }
  }
  // The count of groups is a byte too; groups beyond 255 are dropped.
  if (groups.size() > kMaxListed) groups.resize(kMaxListed);

  RequestWriter w(NR_NATION_STATUS);
  w.U8(0).U8(static_cast<unsigned>(groups.size()));
  for (const std::vector<CellAddr>& group : groups) {
    // No group is empty, since a block is entered only with a cell and each step begins before the
    // end of its list, so front() has something to return.
    w.U8(group.front().a).U8(group.front().b).U8(static_cast<unsigned>(group.size()));
    for (const CellAddr& cell : group) {
      const MapCell& mapCell = *world.FindCell(cell);
      w.U8(cell.c).U8(cell.d);
      CellRecordIn(w, mapCell);
      w.Text8(mapCell.name);
    }
  }
  return w.Take();
}

Payload EncodeNationData(const NationData& data) {
  RequestWriter w(NR_NATION_DATA);
  // The statistics go without a count, so their number is part of the layout.
  for (std::int32_t statistic : data.statistics) w.I32(statistic);
  w.U8(static_cast<unsigned>(data.sciences.size()));
  for (const ScienceLevel& s : data.sciences) w.U8(s.science).U8(s.level).BE16(s.scientists);
  w.U8(static_cast<unsigned>(data.resources.size()));
  for (const ResourceStock& r : data.resources) w.U8(r.resource).U8(r.producerPercent).I32(r.stock);
  w.U8(static_cast<unsigned>(data.items.size()));
  for (const ItemUnits& i : data.items) w.U8(i.item).BE16(i.units);
  w.Counted(data.technologiesInEffect);
  w.Counted(data.knownTechnologies);
  // The 64 flag bits go as two halves, the low one first: 0x0000000100000002 is written as 2 and
  // then 1.
  w.BE32(static_cast<std::uint32_t>(data.serverFlags))
      .BE32(static_cast<std::uint32_t>(data.serverFlags >> 32));
  w.Addr(data.home);
  return w.Take();
}

Payload EncodeGoals(const Scenario& scenario) {
  RequestWriter w(NR_NATION_UPDATE);
  w.Text8(scenario.goalText).Text8(scenario.name);
  w.Counted(scenario.goalItems);
  w.U8(static_cast<unsigned>(scenario.conditions.size()));
  for (const GoalCondition& c : scenario.conditions)
    w.U8(c.statistic).U8(c.op).I32(c.target).I32(c.parameter);
  return w.Take();
}

// The array type fixes the number of values at seven, so none is sent.
Payload EncodeNationNote(const std::string& first, const std::string& second,
                         const std::array<std::int32_t, 7>& values) {
  RequestWriter w(NR_NATION_NOTE);
  w.Text16(first).Text16(second);
  for (std::int32_t value : values) w.I32(value);
  return w.Take();
}

Payload EncodeWorldTime(std::int32_t worldTime, std::int32_t lastReported) {
  RequestWriter w(NR_WORLD_TIME);
  w.I32(worldTime).I32(lastReported);
  return w.Take();
}

// The count has two bytes here, so the list is not cut at 255 as others are.
Payload EncodeContacts(const std::vector<Nation>& nations) {
  RequestWriter w(NR_CONTACTS);
  w.BE16(static_cast<unsigned>(nations.size()));
  for (const Nation& n : nations) w.BE16(n.id).Text8(n.name);
  return w.Take();
}

Payload EncodeRegion(const CellAddr& first, const CellAddr& last) {
  RequestWriter w(NR_REGION);
  w.Addr(first).Addr(last);
  return w.Take();
}

Payload EncodeServerLogOff(const std::string& text) {
  RequestWriter w(NR_PLAYER_LOGOFF);
  w.Text16(text);
  return w.Take();
}

// An empty list of deposits is a proper result and is sent with a count of 0.
Payload EncodeExploreResult(const CellAddr& cell, const std::vector<Deposit>& deposits) {
  RequestWriter w(NR_EXPLORE_RESULT);
  w.U8(0).Addr(cell).U8(static_cast<unsigned>(deposits.size()));
  for (const Deposit& d : deposits) w.U8(d.resource).BE16(d.amount).U8(d.miners);
  return w.Take();
}

Payload EncodeShowEvent(std::uint8_t separator, std::uint8_t skip, std::uint16_t at1,
                        std::uint16_t at2, const std::string& text, const std::string& first,
                        const std::string& second) {
  RequestWriter w(NR_SHOW_EVENT);
  w.U8(separator).U8(skip).BE16(at1).BE16(at2).Text16(text).Text16(first).Text16(second);
  return w.Take();
}

Payload EncodeNationDestroyed(const std::string& conqueror) {
  RequestWriter w(NR_NATION_DESTROYED);
  w.Text8(conqueror);
  return w.Take();
}

Payload EncodeHistory(const std::vector<HistoryRecord>& records) {
  RequestWriter w(NR_HISTORY);
  // The first 255 records are kept, so a longer list loses its last ones.
  const size_t n = std::min(records.size(), kMaxListed);
  w.U8(static_cast<unsigned>(n));
  for (size_t i = 0; i < n; ++i) {
    const HistoryRecord& r = records[i];
    // The length byte and the bytes after it are cut by the same limit: a payload of 300 is sent
    // as 255. The reporter's name follows directly, so the two must agree.
    w.U8(r.kind).I32(r.time).U8(static_cast<unsigned>(std::min(r.payload.size(), kMaxListed)));
    w.Bytes(std::vector<std::uint8_t>(r.payload.begin(),
                                      r.payload.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                              r.payload.size(), kMaxListed))));
    w.Text8(r.reporter);
  }
  return w.Take();
}

// Both corners are included and the states go row by row. The state of (c, d) stands at (c - c1) *
// (d2 - d1 + 1) + (d - d1), so rows 0 to 7 with columns 0 to 15 give 128 bytes. Cells missing from
// the map still take their byte, or all after them would shift.
StateRect MakeStateRect(const WorldDescription& world, std::uint16_t viewer, std::uint8_t a,
                        std::uint8_t b, int c1, int d1, int c2, int d2) {
  StateRect rect{a,
                 b,
                 static_cast<std::uint8_t>(c1),
                 static_cast<std::uint8_t>(d1),
                 static_cast<std::uint8_t>(c2),
                 static_cast<std::uint8_t>(d2),
                 {}};
  for (int c = c1; c <= c2; ++c) {
    for (int d = d1; d <= d2; ++d) {
      rect.states.push_back(world.StateByte(
          {a, b, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)}, viewer));
    }
  }
  return rect;
}

std::vector<StateRect> MapStateRects(const WorldDescription& world, std::uint16_t viewer) {
  std::vector<StateRect> rects;
  for (const auto& [a, b] : world.Blocks()) {
    // The bounds start the wrong way round so that the first cell of the block sets all four. This
    // expects each listed block to hold at least one cell.
    int c1 = kBlockCells, d1 = kBlockCells, c2 = -1, d2 = -1;
    for (const auto& [xy, cell] : world.cells) {
      // The keys are positions in the whole world: the quotient gives the block, the remainder the
      // place inside it.
      if (xy.first / kBlockCells != a || xy.second / kBlockCells != b) continue;
      c1 = std::min(c1, xy.first % kBlockCells);
      c2 = std::max(c2, xy.first % kBlockCells);
      d1 = std::min(d1, xy.second % kBlockCells);
      d2 = std::max(d2, xy.second % kBlockCells);
    }
    // Whole tiles, so that the client counts every covered tile as loaded.
    c1 -= c1 % 8;
    d1 -= d1 % 8;
    c2 += 7 - c2 % 8;
    d2 += 7 - d2 % 8;
    // Keep each rectangle far below the request limit.
    const int rowsPerRect = std::max(1, 8000 / (d2 - d1 + 1) / 8 * 8);
    for (int c = c1; c <= c2; c += rowsPerRect) {
      rects.push_back(MakeStateRect(world, viewer, static_cast<std::uint8_t>(a),
                                    static_cast<std::uint8_t>(b), c, d1,
                                    std::min(c2, c + rowsPerRect - 1), d2));
    }
  }
  return rects;
}

// Packs the rectangles in their given order and starts a new request when the next one would break
// the size limit or the count byte. No rectangles give no requests.
std::vector<Payload> EncodeCellStateRequests(const std::vector<StateRect>& rects) {
  std::vector<Payload> requests;
  std::vector<StateRect> batch;
  // The bytes before the first rectangle: the code, the zero and the count, as EncodeCellStates
  // writes them.
  size_t bytes = 3;
  for (const StateRect& rect : rects) {
    // Two block numbers and four corner values come before the states. This must change together
    // with EncodeCellStates.
    const size_t size = 6 + rect.states.size();
    // The test for an empty batch keeps an empty request from being sent; a rectangle too large
    // for the limit would still go out, in a request of its own.
    if (!batch.empty() && (bytes + size > kMaxPayload || batch.size() == kMaxListed)) {
      requests.push_back(EncodeCellStates(batch));
      batch.clear();
      bytes = 3;
    }
    batch.push_back(rect);
    bytes += size;
  }
  // The last batch has met no limit and is still waiting here.
  if (!batch.empty()) requests.push_back(EncodeCellStates(batch));
  return requests;
}

Payload EncodeMail(std::uint16_t sender, const std::string& senderName, const std::string& text) {
  RequestWriter w(NR_MAIL);
  w.BE16(sender).Text8(senderName).Text8(text);
  return w.Take();
}

Payload EncodeNews(std::uint16_t seconds, const std::string& line, const std::string& full) {
  RequestWriter w(NR_NEWS);
  w.BE16(seconds).Text16(line).Text16(full);
  return w.Take();
}

// The cell's record goes in the same form as in EncodeNationCells, but without the cell's name.
Payload EncodeClaim(const CellAddr& cell, const MapCell& mapCell) {
  RequestWriter w(NR_CLAIM);
  w.Addr(cell);
  CellRecordIn(w, mapCell);
  return w.Take();
}

Payload EncodeClaimResult(const CellAddr& cell) {
  RequestWriter w(NR_CLAIM_RESULT);
  w.Addr(cell);
  return w.Take();
}

// The bounds are in world positions, x for the row and y for the column, and all four are
// included. StateByte gets the viewer, so the result is meant for that one nation.
std::vector<BlockRuns> MapStateRuns(const WorldDescription& world, std::uint16_t viewer, int x1,
                                    int y1, int x2, int y2) {
  std::vector<BlockRuns> blocks;
  auto blockOf = [&blocks](int a, int b) -> BlockRuns& {
    for (BlockRuns& block : blocks) {
      // A block whose entry already has 255 runs gets a further entry with the same numbers, as
      // the count of runs is a byte.
      if (block.a == a && block.b == b && block.runs.size() < kMaxListed) return block;
    }
    blocks.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), {}});
    return blocks.back();
  };
  // The map is ordered by row, then column: consecutive columns of one row and block form a run.
  StateRun* run = nullptr;
  int lastX = -1, lastY = -1;
  for (const auto& [xy, cell] : world.cells) {
    const auto [x, y] = xy;
    if (x < x1 || x > x2 || y < y1 || y > y2) continue;
    const CellAddr addr = CellAddr::FromGlobal(x, y);
    // A gap in the columns, a new row or column 0 of a block starts a new run. Row 5 with columns
    // 0, 1 and 3 gives a run of two states from 0 and a run of one from 3. Without the test for
    // column 0 a run would go on into the next block.
    const bool continues = run != nullptr && x == lastX && y == lastY + 1 && addr.d != 0;
    if (!continues) {
      BlockRuns& block = blockOf(addr.a, addr.b);
      block.runs.push_back({addr.c, addr.d, {}});
      // Set again directly after each insertion, because adding a run or a block may move the
      // elements that an older pointer refers to.
      run = &block.runs.back();
    }
    // A new run starts without states, so this line adds its first one as well as those that
    // follow.
    run->states.push_back(world.StateByte(addr, viewer));
    lastX = x;
    lastY = y;
  }
  return blocks;
}

// The caller gets the requests in the order in which they are listed: rules and blocks, then map
// states and ownership, then the nation's own data.
std::vector<Payload> EncodeStartupData(const WorldDescription& world, const Account& account,
                                       std::int32_t worldTime) {
  const std::uint16_t nation = account.nation;
  std::vector<Payload> startup = {
      EncodeTerrainTable(world.terrains),   EncodeProfessionTable(world.professions),
      EncodeResourceTable(world.resources), EncodeItemTable(world.items),
      EncodeScienceTable(world.sciences),   EncodeWorldBlocks(world.Blocks()),
  };
  // The returned vector lives until the loop ends, so its payloads can be moved out instead of
  // copied.
  for (Payload& states : EncodeCellStateRequests(MapStateRects(world, nation)))
    startup.push_back(std::move(states));
  startup.push_back(
      EncodeCellOwnership(MapStateRuns(world, nation, 0, 0, kWorldCells - 1, kWorldCells - 1)));
  startup.push_back(EncodeNationCells(world, nation));
  startup.push_back(EncodeNationData(account.data));
  // An account whose scenario is not found gets no goals request at all, rather than an empty one.
  if (const Scenario* scenario = world.FindScenario(account.scenario))
    startup.push_back(EncodeGoals(*scenario));
  // Only the simulation parameters matter here; both texts are left empty.
  startup.push_back(EncodeNationNote("", "", world.simulationParameters));
  // The second time comes from the account, so each player gets its own mark of the history it has
  // seen.
  startup.push_back(EncodeWorldTime(worldTime, account.historySeen));
  startup.push_back(EncodeContacts(world.ContactsOf(nation)));
  // Both corners are the home cell, which makes a region of a single cell.
  startup.push_back(EncodeRegion(account.data.home, account.data.home));
  return startup;
}

}  // namespace testworld
