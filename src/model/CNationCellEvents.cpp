// Cell events: epidemics where too many people crowd a cell, riots where morale is low and
// festivals where it is high; their ageing and their spread to a neighbouring own cell.
#include <algorithm>
#include <vector>

#include "model/CWorldPort.h"
#include "model/CCell.h"
#include "model/CCellEventKind.h"
#include "model/CNation.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "model/SimMath.h"
#include "platform/sys/Random.h"

namespace {

// Epidemics and riots come only to nations that have played this long.
constexpr int kEventCycles = 900;
// One over the share of a profession that keeps a cell healthy and calm.
constexpr double kPerShare = 6.024096385542168;
constexpr double kHealthyShare = 0.166;

bool EpidemicStarts(const CCell& cell, int delta, int cycles, int science) {
  const int people = cell.m_total + delta;
  if (people <= 204 || cycles < kEventCycles || (cell.m_flags & CCell::EPIDEMIC)) return false;
  const double perLevel = science < 128 ? 0.0001953125 : 0.0001968503937007874;
  double threshold = 1.0 - (people - 204) * 0.0004901960784313725 + (science - 128) * perLevel;
  const int need = sim::Nearest(cell.m_total * kHealthyShare);
  const int healing = cell.m_healing;
  threshold += (healing - need) * (need > healing ? 0.002 : 0.001);
  return threshold < plat::RandUnit();
}

// The kind that the cell's morale starts (festival or riot), or 0.
int MoraleEventStarts(const CCell& cell, int delta, int cycles) {
  const int morale = cell.m_morale + delta;
  if (morale > 191) {
    if (cell.m_flags & CCell::FESTIVAL) return 0;
    return plat::RandUnit() * morale * 0.005235602094240838 > 1.165 ? CCellEventKind::FESTIVAL : 0;
  }
  if (morale >= 127 || cycles < kEventCycles || (cell.m_flags & CCell::RIOT)) return 0;
  double soldiers = cell.m_shares[CCell::SOLDIER];
  if (soldiers < 0.00392156862745098) soldiers = 1.0 / cell.m_total;
  double threshold = 1.0 + (morale - 127) / 5080.0;
  threshold += soldiers < kHealthyShare ? (kHealthyShare - soldiers) * -0.1506024096385542
                                        : (soldiers - kHealthyShare) * 0.059952038369304565;
  return threshold < plat::RandUnit() ? CCellEventKind::RIOT : 0;
}

// Cycles an ageing takes from a running event, and the kind it may spread as (0 for none).
int AgeStep(const CCell& cell, int kind, int& spread) {
  switch (kind) {
    case CCellEventKind::EPIDEMIC:
      spread = CCellEventKind::EPIDEMIC;
      return sim::Nearest(cell.m_shares[CCell::HEALER] * kPerShare) + 1;
    case CCellEventKind::RIOT:
      spread = CCellEventKind::RIOT;
      return sim::Nearest(cell.m_shares[CCell::SOLDIER] * kPerShare) + 1;
    case CCellEventKind::FESTIVAL:
      return cell.m_morale < 191 ? 192 - cell.m_morale : 1;
    default:
      return 1;
  }
}

}  // namespace

int CNation::CheckCellEvent(CCell& cell, int kind, int delta) {
  // A cell without people has nobody to fall ill, riot or celebrate.
  if (cell.m_total <= 0) return 0;
  int started = 0;
  if (kind == 1) {
    started = EpidemicStarts(cell, delta, m_simulationCycles, m_scienceLevels[1]) ? CCellEventKind::EPIDEMIC : 0;
  } else if (kind == 2) {
    started = MoraleEventStarts(cell, delta, m_simulationCycles);
  }
  const CCellEventKind* eventKind = CCellEventKind::Get(started);
  CCellEventKind* instance = eventKind ? eventKind->CreateInstance() : nullptr;
  if (!instance) return 0;
  cell.AddEvent(instance, eventKind->FlagBit());
  if (m_worldLink) m_worldLink->MaybeReportCellEvent(eventKind->EventCode());
  return eventKind->EventCode();
}

int CNation::AgeCellEvents(CCell& cell, const CCellAddress& address) {
  CRangeTable* events = cell.Events();
  if (!events) return 0;
  int spread = 0;
  // Ended events are taken out after the walk: removing them changes the table it walks.
  std::vector<CCellEventKind*> ended;
  CIterator* rows = events->Iterate();
  while (rows->HasMore()) {
    auto* instance = dynamic_cast<CCellEventKind*>(static_cast<CStockRow*>(rows->Next())->m_modifier);
    if (!instance) continue;
    if (instance->m_remainingCycles < 1 || cell.m_total == 0) {
      ended.push_back(instance);
    } else {
      instance->m_remainingCycles -= AgeStep(cell, instance->m_id, spread);
    }
  }
  for (CCellEventKind* instance : ended) cell.RemoveEvent(instance, instance->FlagBit());
  if (spread) SpreadCellEvent(address, spread);
  return spread;
}

void CNation::SpreadCellEvent(const CCellAddress& address, int kind) {
  const int direction = 1 + std::min(sim::Whole(plat::RandUnit() * 6), 5);
  CCellAddress neighbourAddress;
  if (!address.GetNeighbour(direction, neighbourAddress)) return;
  CCell* neighbour = FindCell(neighbourAddress);
  if (!neighbour) return;
  // Enough to pass the neighbour's own test: the spread then hangs on the draw alone.
  int delta = 0;
  if (kind == CCellEventKind::EPIDEMIC && neighbour->m_total < 204) delta = 205 - neighbour->m_total;
  if (kind == CCellEventKind::RIOT && neighbour->m_morale > 127) delta = 126 - neighbour->m_morale;
  CheckCellEvent(*neighbour, kind, delta);
}
