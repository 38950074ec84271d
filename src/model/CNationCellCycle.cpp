// The first half of every simulation cycle: one pass over the nation's cells that moves
// morale, grows or shrinks each population, grows food, mines deposits and scrap, works out
// protection and the effective workers, sets settlement classes and notable marks, and starts
// and ages cell events, summing the nation's figures on the way.
#include <algorithm>
#include <new>

#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "model/CRangeTable.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/CTrendMonitor.h"
#include "model/ModelEventRecords.h"
#include "model/SimMath.h"
#include "platform/sys/Random.h"

namespace {

// The three masks each take one byte of the flag word and don't overlap, so a cell's marks, class
// and event bits can be cleared or compared without disturbing the others.
constexpr std::uint32_t kNotableMarks = 0xFF0000;   // flag bits 16..23
constexpr std::uint32_t kClassBits = 0xFF000000;    // flag bits 24..31
constexpr std::uint32_t kEventBits = 0xFF00;        // flag bits 8..15

// The parameters whose factors the technologies in effect set, in the order they are taken.
constexpr int kRecomputedParameters[] = {1, 2, 3, 4, 5, 10, 7, 6, 9, 11};

// Indexed by SettlementClassOf, so the order has to follow the classes from smallest to largest.
constexpr const char* kClassNames[] = {"Settlement", "Village", "Town", "City", "Capital"};

// The notable marks in the order the news names them.
struct NotableMark {
  std::uint32_t bit;
  const char* word;
};
constexpr NotableMark kNotableWords[] = {
    {CCell::NOTABLE_FARMING, "farming"},   {CCell::NOTABLE_MINING, "mining"},
    {CCell::NOTABLE_PRODUCTION, "production"}, {CCell::NOTABLE_HEALING, "healing"},
    {CCell::NOTABLE_MILITARY, "military strength"}, {CCell::NOTABLE_SCIENCE, "science"},
};

// The workers a profession of the cell counts as: its items serve them, its running events
// multiply them.
int ServedWorkers(CCell& cell, int parameter, int people, bool items, bool events) {
  if (people <= 0) return 0;
  int workers = people;
  // The items' total takes the place of the head count rather than being added to it; the events
  // below then multiply that result.
  if (items) workers = sim::Nearest(cell.Items()->Total(parameter, people, CRangeTable::TOTAL_ADDITIVE));
  if (events) {
    workers = sim::Whole(cell.Events()->Total(parameter, 0, CRangeTable::TOTAL_MULTIPLICATIVE) * workers);
  }
  return workers;
}

// Shares the cell's people out over the professions again by their shares; whoever is left
// over goes one by one to the professions that have a share, else stays unassigned.
void Resplit(CCell& cell, int (&people)[CCell::kProfessions]) {
  // The second argument is the nation's tally per profession. It is added to, not set, which is
  // why ClearCycleTotals zeroes it before the pass.
  const int total = cell.m_total;
  int rest = total;
  for (int p = 0; p < CCell::kProfessions; ++p) {
    int n = 0;
    // The clamp to what is left keeps shares that add up to more than one from handing out more
    // people than the cell has.
    if (rest > 0) n = std::clamp(sim::Whole(total * cell.m_shares[p]), 0, rest);
    rest -= n;
    cell.m_people[p] = static_cast<std::uint8_t>(n);
    people[p] += n;
  }
  // Rounding leaves people over: 10 people on three shares of 0.33 give 3, 3 and 3, and the tenth
  // goes to the first profession with a share. The loop stops at the old unassigned count, so
  // people who had no profession before keep none.
  while (rest > cell.m_unassigned) {
    bool gave = false;
    for (int p = 0; p < CCell::kProfessions && rest > cell.m_unassigned; ++p) {
      if (cell.m_shares[p] <= 0) continue;
      ++cell.m_people[p];
      ++people[p];
      --rest;
      gave = true;
    }
    // With no share above zero, no round can hand anybody out, and the loop would not end without
    // this.
    if (!gave) break;
  }
  cell.m_unassigned = static_cast<std::int16_t>(rest);
}

}  // namespace

// What one pass carries from cell to cell.
struct CNation::CellPass {
  // True when the stored count differs from the number of cells the last pass simulated. The old
  // notable marks are then kept instead of cleared, and no news of them is posted.
  bool storeChanged = false;
  // Belongs to the current cell, not to the pass: SimulateCell resets it for each populated cell,
  // and the output steps read it to hold back new marks.
  bool classChanged = false;
  int perCellStarvation = 0;
  int starvation = 0;
  // What the even split of starvation leaves over; Grow charges it one unit at a time to the
  // populated cells it meets first.
  int remainder = 0;
  int simulated = 0;
  int empty = 0;
  double a = 0;  // science 2's level / 255
  double b = 0;  // (255 - that level) / 255
  // The sums are 64 bits wide while cells are added up, and are brought into range once, in
  // FinishCellCycle.
  std::int64_t population = 0;
  std::int64_t foodGrown = 0;
  std::int64_t foodReserve = 0;
  std::int64_t scrapStock = 0;
  int maxima[MAXIMA] = {};
  std::vector<std::int64_t> terrainCosts;  // by terrain id; -1 while no cell of it paid
  // Copied here because the totals they come from are cleared before the first cell is simulated.
  int high[CCycleTotals::OUTPUTS] = {};  // last cycle's thresholds
  int low[CCycleTotals::OUTPUTS] = {};
};

// An id outside the table counts as unsettleable. SimulateCell skips such cells, which also keeps
// its later index into terrainCosts in range, as that vector has the size of this table.
int CNation::TerrainFood(int terrain) const {
  return terrain >= 0 && terrain < static_cast<int>(m_terrainFood.size()) ? m_terrainFood[static_cast<size_t>(terrain)]
                                                                          : kUnsettleable;
}

int CNation::TerrainScrap(int terrain) const {
  return terrain >= 0 && terrain < static_cast<int>(m_terrainScrap.size()) ? m_terrainScrap[static_cast<size_t>(terrain)]
                                                                           : kUnsettleable;
}

void CNation::RunCellCycle() {
  const int science = m_scienceLevels[1];  // science 2 sets how fast people multiply and die
  // The count of stored cells is 0 while the only cells are those the map stored itself.
  int stored = m_storedCellCount;
  if (stored == 0) ForEachStoredCell([&stored](int, int, CCell*) { ++stored; });
  // Besides sparing a pointless pass, this keeps the divisions by the stored count below from
  // dividing by zero.
  if (stored == 0 || science == -1) return;
  for (int p : kRecomputedParameters) {
    m_parameterFactors[p - 1] = m_technologiesInEffect.Total(p, 0, CRangeTable::TOTAL_MULTIPLICATIVE);
  }

  CellPass pass;
  // Has to be read before the pass, since FinishCellCycle sets both counts to the same number.
  pass.storeChanged = m_storedCellCount != m_cellsSimulated;
  // The two weights add up to 1: a level of 51 gives 0.2 and 0.8.
  pass.a = science / 255.0;
  pass.b = (255 - science) / 255.0;
  std::copy(std::begin(m_cycleTotals.high), std::end(m_cycleTotals.high), pass.high);
  std::copy(std::begin(m_cycleTotals.low), std::end(m_cycleTotals.low), pass.low);
  // A fifth of last cycle's hunger is charged now. Hunger of 500 gives 100, which over 30 cells is
  // 3 each with 10 left over.
  pass.starvation = m_cycleTotals.hunger > 0 ? sim::Nearest(m_cycleTotals.hunger * 0.2) : 0;
  pass.perCellStarvation = pass.starvation / stored;
  pass.remainder = pass.starvation % stored;
  pass.foodReserve = m_foodReserve;
  pass.scrapStock = m_scrapStock;
  pass.terrainCosts.assign(m_terrainFood.size(), -1);
  // Must come after the thresholds and the hunger have been read, because it wipes both.
  ClearCycleTotals();

  ForEachStoredCell([this, &pass](int x, int y, CCell* cell) { SimulateCell(pass, x, y, *cell); });
  FinishCellCycle(pass);
}

// Zeroes the figures that the pass builds up by adding. The mined list is sized from the gained
// resources, so both take the same resource ids.
void CNation::ClearCycleTotals() {
  m_cycleTotals = CCycleTotals();
  m_cycleTotals.mined.assign(m_resourcesGained.size(), 0);
  std::fill(std::begin(m_people), std::end(m_people), 0);
  std::fill(m_populationPerTerrain.begin(), m_populationPerTerrain.end(), 0);
  std::fill(m_resourcesGained.begin(), m_resourcesGained.end(), 0);
  std::fill(std::begin(m_cellMaxima), std::end(m_cellMaxima), 0);
  m_scrapConsumed = 0;
}

// Turns a profession's head count into effective workers through items, events and, if asked, the
// technology factor. The difference is booked as a gain or a loss: 10 people working as 14 add 4
// to the gains. Because of that booking, a second call for the same profession and cell would
// count it twice.
int CNation::EffectiveWorkers(CCell& cell, int profession, int parameter, bool items, bool events, bool withFactor) {
  const int people = cell.m_people[profession];
  int workers = ServedWorkers(cell, parameter, people, items, events);
  if (withFactor && people > 0) workers = sim::Whole(workers * m_parameterFactors[parameter - 1]);
  if (workers > people) m_cycleTotals.gains[profession] += workers - people;
  if (workers < people) m_cycleTotals.losses[profession] += people - workers;
  return workers;
}

// Gaining a mark takes more than the high threshold, keeping one only more than the low. With 150
// and 140, a value of 145 keeps an old mark but earns no new one, so marks don't flicker. It can
// only set the bit; SimulateCell clears the marks beforehand.
void CNation::MarkNotable(CCell& cell, std::uint32_t oldFlags, std::uint32_t bit, int output, int value,
                          const CellPass& pass) {
  if (value > pass.high[output] || ((oldFlags & bit) && value > pass.low[output])) cell.m_flags |= bit;
}

// Takes one cell through the cycle. The order matters: morale feeds growth, growth sets the new
// total, the total is split over the professions, and the output steps work with those people.
void CNation::SimulateCell(CellPass& pass, int x, int y, CCell& cell) {
  const int terrain = cell.m_terrainType;
  const int settlementCost = GetSettlementCost(terrain);
  // Skipped cells stay as they are and are left out of the simulated count that later becomes the
  // stored count.
  if (TerrainFood(terrain) == kUnsettleable || settlementCost == kUnsettleable) return;
  ++pass.simulated;
  // Read once at the start, so an event that begins during this pass in a cell without one neither
  // acts nor ages until the next cycle.
  const bool events = (cell.m_flags & kEventBits) && cell.Events();
  // Taken before the marks are cleared; MarkNotable and the news both need to know which marks the
  // cell had.
  const std::uint32_t oldFlags = cell.m_flags;
  if (!pass.storeChanged) cell.m_flags &= ~kNotableMarks;
  // People travelling in caravans count towards the population, and so towards hunger, even when
  // the cell itself is empty.
  for (int i = cell.GroupCount() - 1; i >= 0; --i) {
    if (auto* caravan = dynamic_cast<CCaravan*>(cell.GroupAt(i))) pass.population += caravan->CountPeople();
  }
  const CCellAddress address(x, y);
  if (cell.m_total <= 0) {
    // Ageing a cell with no people ends its events, so none linger after the last person is gone.
    if (events) AgeCellEvents(cell, address);
    ++pass.empty;
    cell.m_morale = cell.m_foodProduced = cell.m_scrapMined = cell.m_protection = 0;
    cell.m_flags &= ~kClassBits;
    return;
  }
  const bool items = cell.ItemCount() > 0;
  // The growth counter runs from 0 to this threshold and starts in the middle. A cost of 30 gives
  // 300 and a start of 150, so a new cell is equally far from gaining and losing a person.
  const int threshold = sim::Saturate16(settlementCost * 10);
  if (cell.m_growth == 0) cell.m_growth = static_cast<std::int16_t>(threshold / 2);

  const int morale = UpdateMorale(pass, cell, oldFlags, items, events);
  // CheckCellEvent reads the morale stored in the cell, so UpdateMorale has to run first.
  if (morale < 127 || morale > 191) PostCellEvent(CheckCellEvent(cell, 2, 0), address);
  m_cycleTotals.moraleSum += morale;
  Grow(pass, cell, morale, threshold, events);

  const int total = cell.m_total;
  const std::uint32_t newClass = SettlementClassFlag(SettlementClassOf(total));
  pass.classChanged = false;
  if ((cell.m_flags & kClassBits) != newClass && ChangeSettlementClass(address, cell, newClass)) {
    pass.classChanged = true;
    // A class change puts the old marks back, including any change UpdateMorale made to healing.
    // Together with classChanged this leaves the marks as they were, so the class news is not
    // followed by news of marks.
    cell.m_flags = (cell.m_flags & ~kNotableMarks) | (oldFlags & kNotableMarks);
  }
  if (total > 204 || total < 12) PostCellEvent(CheckCellEvent(cell, 1, 0), address);

  const int cost = sim::Nearest(total * settlementCost * 0.1);
  std::int64_t& terrainCost = pass.terrainCosts[static_cast<size_t>(terrain)];
  // The -1 that stands for no payment is raised to 0 before the cost is added, or the first sum
  // would be one short.
  terrainCost = std::max<std::int64_t>(terrainCost, 0) + cost;
  m_cycleTotals.cellCosts += cost;

  // Needed after Grow, since the total may have changed by one and the output steps read the
  // people per profession.
  Resplit(cell, m_people);
  pass.population += total;
  if (terrain < static_cast<int>(m_populationPerTerrain.size())) m_populationPerTerrain[static_cast<size_t>(terrain)] += total;

  Farm(pass, cell, oldFlags, morale, items, events);
  MineCell(pass, address, cell, oldFlags, morale, items, events);
  WorkCell(pass, cell, oldFlags, items, events);

  // The exclusive or leaves the marks that were gained or lost. The first ten cycles pass without
  // such news.
  if (((cell.m_flags ^ oldFlags) & kNotableMarks) && !pass.storeChanged && m_runCycles > 10) {
    PostCellNews(address, FormatNotableText(address, oldFlags, cell.m_flags), oldFlags, cell.m_flags);
  }
  // Last, so that an event that is about to end still affects this cycle's output.
  if (events) AgeCellEvents(cell, address);
}

// Starts from 128, takes off crowding and starvation, adds or removes up to 64 for care and
// applies the technology factor. It runs before the people are split again, so the healers are
// those of the previous split.
int CNation::UpdateMorale(CellPass& pass, CCell& cell, std::uint32_t oldFlags, bool items, bool events) {
  const int total = cell.m_total;
  // The penalty grows with the square of the excess: 168 people lose 4 points, 228 lose 25.
  const double crowding = (total - 128) / 20.0;
  int morale = total > 128 ? sim::Whole(128 - crowding * crowding) : 128;
  morale -= pass.perCellStarvation;

  const int healing = EffectiveWorkers(cell, CCell::HEALER, SIM_HEALING, items, events, false);
  cell.m_healing = sim::Saturate16(healing);
  m_cycleTotals.sums[CCycleTotals::HEALING] += healing;
  if (!pass.storeChanged) {
    MarkNotable(cell, oldFlags, CCell::NOTABLE_HEALING, CCycleTotals::HEALING, healing, pass);
  }
  // The cell needs about one healer in six. No healing gives -64, just enough gives 0, and twice
  // the need or more gives +64. The total must be above zero here, which SimulateCell has made
  // sure of.
  const double need = total * 0.166;
  const double care = std::min((healing - need) / need, 1.0);
  morale += sim::Whole(care * 64);
  // The lower limit is 1 because Grow divides by morale.
  morale = std::clamp(sim::Nearest(morale * m_parameterFactors[SIM_MORALE - 1]), 1, 255);
  cell.m_morale = static_cast<std::int16_t>(morale);
  return morale;
}

// Moves a counter by births less losses, and changes the population by at most one person when the
// counter leaves the range from 0 to the threshold. Both the births and the settled figure contain
// the whole population, so what counts is their difference.
void CNation::Grow(CellPass& pass, CCell& cell, int morale, int threshold, bool events) {
  const int total = cell.m_total;
  // Whole steps of 50 people, weighted up by low morale: 120 people at morale 64 give 2 * 128 / 64
  // = 4.
  const int crowded = (total / 50) * 128 / morale;
  int settled = total - morale / 128;
  if (pass.starvation > 0) {
    settled += pass.perCellStarvation;
    pass.starvation -= pass.perCellStarvation;
    // The cells visited first carry one unit more until the remainder is used up.
    if (pass.remainder > 0) {
      ++settled;
      --pass.starvation;
      --pass.remainder;
    }
  }
  settled -= sim::Nearest(settled * pass.a * 0.1);
  // The integer division means that cells of fewer than 10 people have no random deaths.
  const int deaths = sim::Whole(plat::RandUnit() * (total / 10));
  // Growth is strongest at middling sizes and vanishes at 255 people. For 100 people at morale 128
  // the added part is 0.2 * 100 * 155 / 255, about 12, so births are 112. With no deaths,
  // starvation or modifiers and a science level of 0, settled is 99 and crowded 2, and the counter
  // rises by 11.
  int births = total + sim::Nearest(0.2 * (1 + (morale - 128) / 128.0) * total * (255 - total) / 255);
  births = sim::Whole(births - deaths * pass.b);
  if (events) births = sim::Whole(cell.Events()->Total(SIM_BIRTH_RATE, 0, CRangeTable::TOTAL_MULTIPLICATIVE) * births);
  births = sim::Whole(births * m_parameterFactors[SIM_BIRTH_RATE - 1]);

  std::int64_t growth = std::int64_t{cell.m_growth} - crowded - deaths - settled + births;
  int people = total;
  if (growth >= threshold) {
    ++people;
    // Back to the middle after either change, so a gain is not undone by the next small loss.
    growth = threshold / 2;
  } else if (growth < 0) {
    --people;
    growth = threshold / 2;
  }
  cell.m_growth = sim::Saturate16(growth);
  cell.m_total = static_cast<std::int16_t>(std::clamp(people, 0, kMaxPeople));
}

// Multiplies effective farmers by the terrain's food, the yield factor and morale over 128. With
// 20 farmers, terrain food 5, factor 1 and morale 64 that is 50. Without farmers the cell grows
// nothing but still eats.
void CNation::Farm(CellPass& pass, CCell& cell, std::uint32_t oldFlags, int morale, bool items, bool events) {
  int food = 0;
  if (cell.m_people[CCell::FARMER] > 0) {
    const int farmers = EffectiveWorkers(cell, CCell::FARMER, SIM_FARMING, items, events, true);
    // A cell's food is a 16-bit figure: it stops at the top instead of turning negative.
    food = sim::Saturate16(sim::Whole(farmers * TerrainFood(cell.m_terrainType) * m_yieldFactor * morale / 128.0));
    pass.foodGrown += food;
  }
  // Each person eats one unit, so the running reserve can go below zero; FinishCellCycle turns the
  // shortage into hunger.
  pass.foodReserve += food - cell.m_total;
  cell.m_foodProduced = static_cast<std::int16_t>(food);
  pass.maxima[MAX_FOOD] = std::max(pass.maxima[MAX_FOOD], food);
  m_cycleTotals.sums[CCycleTotals::FOOD] += food;
  if (!pass.classChanged && !pass.storeChanged) {
    MarkNotable(cell, oldFlags, CCell::NOTABLE_FARMING, CCycleTotals::FOOD, food, pass);
  }
}

void CNation::MineCell(CellPass& pass, const CCellAddress& address, CCell& cell, std::uint32_t oldFlags, int morale,
                       bool items, bool events) {
  // Set first, so that a cell without miners or without scrap doesn't keep last cycle's figure.
  cell.m_scrapMined = 0;
  const int miners = cell.m_people[CCell::MINER];
  if (miners <= 0) {
    cell.m_idle[CCell::MINER] = 0;
    return;
  }
  const int effective = EffectiveWorkers(cell, CCell::MINER, SIM_MINING, items, events, true);
  // Two tallies run side by side: assigned counts people, used counts effective workers. They
  // differ as soon as items, events or technology change what a miner is worth.
  int assigned = 0;
  int used = 0;
  // By index: a deposit used up leaves the list, and the next one moves into its place.
  for (int i = 0; i < cell.DepositCount();) {
    CStockRecord* deposit = cell.DepositAt(i);
    if (deposit->m_count == 0) deposit->m_share = 0;
    if (deposit->m_share <= 0) {
      ++i;
      continue;
    }
    // The deposit's share is taken in people and then scaled. With 10 miners worth 20 and a share
    // of 0.5, 5 people are assigned and work as 10. Both limits guard against rounding that would
    // spend more than there is.
    const int workers = std::min(sim::Nearest(miners * deposit->m_share), miners - assigned);
    int worked = workers > 0 ? sim::Nearest(static_cast<double>(effective) * workers / miners) : 0;
    worked = std::min(worked, effective - used);
    CDefinition* resource = deposit->m_definition;
    // Kept in a local, like the resource, because the record must not be touched once MineDeposit
    // has taken it off the list.
    const int remaining = deposit->m_count;
    const int yield = std::min(sim::Whole(MiningRate(resource) * worked * morale / 128.0), remaining);
    CNationData::AddResourceStock(resource, yield);
    if (resource && resource->m_id >= 1 && resource->m_id <= static_cast<int>(m_cycleTotals.mined.size())) {
      m_cycleTotals.mined[static_cast<size_t>(resource->m_id - 1)] += yield;
    }
    cell.MineDeposit(resource, yield);
    // The index moves on only while the deposit lasts. Workers of a deposit used up now are left
    // out of both tallies, so they remain available to later deposits and to scrap.
    if (yield < remaining) {
      used += worked;
      assigned += workers;
      deposit->m_workers = workers;
      ++i;
      continue;
    }
    if (auto* record = new (std::nothrow) CResourceEventRecord{resource, new (std::nothrow) CCellAddress(address)}) {
      Post(CTrendMonitor::EV_RESOURCE_USED_UP, reinterpret_cast<std::intptr_t>(record));
    }
    cell.RecomputeRatios(CCell::RATIO_DEPOSITS);
  }
  // Effective workers that no deposit took gather scrap, if the terrain has any.
  const int rest = effective - used;
  const int scrapPerMiner = TerrainScrap(cell.m_terrainType);
  if (rest > 0 && scrapPerMiner != kUnsettleable) {
    const int scrap = sim::Saturate16(sim::Whole(scrapPerMiner * rest * m_yieldFactor * morale / 128.0));
    cell.m_scrapMined = static_cast<std::int16_t>(scrap);
    pass.scrapStock += scrap;
    pass.maxima[MAX_SCRAP] = std::max(pass.maxima[MAX_SCRAP], scrap);
    m_cycleTotals.sums[CCycleTotals::SCRAP] += scrap;
    if (!pass.classChanged && !pass.storeChanged) {
      MarkNotable(cell, oldFlags, CCell::NOTABLE_MINING, CCycleTotals::SCRAP, scrap, pass);
    }
  }
  // Miners without a deposit count as idle even when they gathered scrap.
  cell.m_idle[CCell::MINER] = static_cast<std::uint8_t>(std::max(miners - assigned, 0));
}

// Resource ids start at 1. A missing resource or an id beyond the table has rate 0, so its deposit
// gives nothing and is not run down.
float CNation::MiningRate(const CDefinition* resource) const {
  const int id = resource ? resource->m_id : 0;
  return id >= 1 && id <= static_cast<int>(m_miningRates.size()) ? m_miningRates[static_cast<size_t>(id - 1)] : 0.0f;
}

// Works out protection and the production and science workers, then adds each to the nation's sums
// and tests it for a mark. The factors for production and science are not applied here.
void CNation::WorkCell(CellPass& pass, CCell& cell, std::uint32_t oldFlags, bool items, bool events) {
  const int soldiers = cell.m_people[CCell::SOLDIER];
  const int fighters = EffectiveWorkers(cell, CCell::SOLDIER, SIM_ATTACK, items, events, true);
  // A fifth of the civilians, rounded to the nearest, plus the effective soldiers: 100 people with
  // 20 plain soldiers give 82 / 5 = 16, and 36 in all.
  const int protection = (cell.m_total - soldiers + 2) / 5 + fighters;
  cell.m_protection = sim::Saturate16(protection);
  pass.maxima[MAX_PROTECTION] = std::max(pass.maxima[MAX_PROTECTION], protection);

  const int producers = EffectiveWorkers(cell, CCell::PRODUCER, SIM_PRODUCTION, items, events, false);
  const int scientists = EffectiveWorkers(cell, CCell::SCIENTIST, SIM_SCIENCE, items, events, false);
  const struct {
    int output, value;
    std::uint32_t bit;
  } outputs[] = {{CCycleTotals::PROTECTION, protection, CCell::NOTABLE_MILITARY},
                 {CCycleTotals::PRODUCTION, producers, CCell::NOTABLE_PRODUCTION},
                 {CCycleTotals::SCIENCE, scientists, CCell::NOTABLE_SCIENCE}};
  for (const auto& output : outputs) {
    m_cycleTotals.sums[output.output] += output.value;
    if (!pass.classChanged) MarkNotable(cell, oldFlags, output.bit, output.output, output.value, pass);
  }
}

// Writes the pass's sums back to the nation and prepares the hunger and thresholds that the next
// pass starts from.
void CNation::FinishCellCycle(CellPass& pass) {
  m_storedCellCount = m_cellsSimulated = pass.simulated;
  m_totalPopulation = sim::Saturate(pass.population);
  m_foodReserve = sim::Saturate(pass.foodReserve);
  m_scrapStock = sim::Saturate(pass.scrapStock);
  std::copy(std::begin(pass.maxima), std::end(pass.maxima), m_cellMaxima);
  m_lastCycle[LAST_FOOD_GROWN] = sim::Saturate(pass.foodGrown);
  m_lastCycle[LAST_FOOD_PRODUCED] = sim::Saturate(m_cycleTotals.sums[CCycleTotals::FOOD]);
  m_lastCycle[LAST_SCRAP_PRODUCED] = sim::Saturate(m_cycleTotals.sums[CCycleTotals::SCRAP]);
  m_lastCycle[LAST_MILITARY] = sim::Saturate(m_cycleTotals.sums[CCycleTotals::PROTECTION]);
  for (size_t terrain = 0; terrain < pass.terrainCosts.size(); ++terrain) {
    // Terrains without a paying cell get no entry in the settlement account.
    if (pass.terrainCosts[terrain] < 0) continue;
    CTerrainDef* definition = m_rules ? m_rules->GetTerrain(static_cast<int>(terrain)) : nullptr;
    if (definition) {
      AddToAccount(ACCOUNT_SETTLEMENT, CBudgetNode::COST, definition->Name(), 0, sim::Saturate(pass.terrainCosts[terrain]));
    }
  }
  // Without a simulated cell the averages below would divide by zero; average morale then keeps
  // its last value.
  if (pass.simulated == 0) return;

  // Zero or negative when the reserve covers everybody, which RunCellCycle takes as no starvation.
  m_cycleTotals.hunger = sim::Saturate(pass.population - pass.foodReserve);
  for (int output = 0; output < CCycleTotals::OUTPUTS; ++output) {
    const int average = sim::Saturate(m_cycleTotals.sums[output] / pass.simulated);
    // An average of 120 gives 150 and 140. Empty cells are part of the average and pull both
    // thresholds down.
    m_cycleTotals.high[output] = average + average / 4;
    m_cycleTotals.low[output] = average + average / 6;
  }
  // Empty cells add no morale to the sum, so they are left out of the divisor too; with nobody
  // left the average is the neutral 128.
  const int populated = pass.simulated - pass.empty;
  m_averageMorale = populated > 0 ? sim::Saturate(m_cycleTotals.moraleSum / populated) : 128;
}

// A code of 0 means that no event began. The address goes out as a heap copy, since the caller's
// own is gone once the cell has been simulated.
void CNation::PostCellEvent(int code, const CCellAddress& address) {
  if (code == 0) return;
  if (auto* copy = new (std::nothrow) CCellAddress(address)) Post(code, reinterpret_cast<std::intptr_t>(copy));
}

void CNation::PostCellNews(const CCellAddress& address, const CString& text, std::uint32_t oldFlags,
                           std::uint32_t newFlags) {
  auto* record = new (std::nothrow) CCellNewsRecord{new (std::nothrow) CCellAddress(address), DuplicateString(text),
                                                    oldFlags, newFlags};
  if (record) Post(CTrendMonitor::EV_CELL_NEWS, reinterpret_cast<std::intptr_t>(record));
}

CString CNation::CellNewsName(const CCellAddress& address, std::uint32_t flags) {
  if (flags & CCell::NAMED) return GetCellName(address);
  CString name;
  name.Format("Cell %s", address.Format().c_str());
  return name;
}

// Returns false, with the flags untouched, when the cell keeps its old class. Otherwise it sets
// the class and posts the news.
bool CNation::ChangeSettlementClass(const CCellAddress& address, CCell& cell, std::uint32_t newClass) {
  const int total = cell.m_total;
  const std::uint32_t oldFlags = cell.m_flags;
  // Neighbouring classes are neighbouring bits, so doubling the new class tells whether the cell
  // fell by exactly one. Rising, or falling further, takes effect at once.
  if (newClass * 2 == (oldFlags & kClassBits)) {
    // A cell that falls one class keeps its class while it stays near the limit.
    for (int limit : {50, 100, 150, 200}) {
      if (limit <= total) continue;
      // The first limit above the total is the one just crossed: at 93 people it is 100, 7 away,
      // and the class stays; at 90 it changes.
      if (limit - total < 10) return false;
      break;
    }
  }
  const std::uint32_t newFlags = (oldFlags & ~kClassBits) | newClass;
  CString text;
  text.Format("%s becomes a %s.", CellNewsName(address, oldFlags).c_str(), kClassNames[SettlementClassOf(total)]);
  cell.m_flags = newFlags;
  PostCellNews(address, text, oldFlags, newFlags);
  return true;
}

CString CNation::FormatNotableText(const CCellAddress& address, std::uint32_t oldFlags, std::uint32_t newFlags) {
  CString gained, lost;
  for (const NotableMark& mark : kNotableWords) {
    const bool was = oldFlags & mark.bit;
    const bool is = newFlags & mark.bit;
    // Chosen by the new state, so a changed mark lands among the gained if it is set now and among
    // the lost if it isn't.
    CString& list = is ? gained : lost;
    if (was == is) continue;
    if (!list.IsEmpty()) list += ", ";
    list += mark.word;
  }
  CString text = CellNewsName(address, newFlags);
  if (!gained.IsEmpty()) text += " becomes an important\rcenter for " + gained;
  if (!lost.IsEmpty()) {
    // With changes both ways the parts join into one sentence: important for farming, but no
    // longer important for mining.
    if (!gained.IsEmpty()) text += ", but";
    text += " is no longer\rimportant for " + lost;
  }
  return text;
}
