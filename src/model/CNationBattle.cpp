// The arithmetic of fighting: fighters' strengths, one round between attacking groups and a
// defending cell, and casualties on a cell's people, weapons and healers. Every operation holds
// the nation and world locks, so a cell cycle never sees a half-applied round.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "model/CCell.h"
#include "model/CCountedBuffer.h"
#include "model/CNation.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "model/SimMath.h"
#include "platform/coll/RWOrdered.h"
#include "platform/sys/Random.h"

namespace {

// Below this many cycles a nation can get the age bonus in RollStrengths.
constexpr int kYoungNationCycles = 7200;
constexpr std::uint32_t kCellEventBits = 0xFF00;
// Bounds how many times one call of ApplyCasualties picks a weapon row.
constexpr int kWeaponDraws = 3;

// The longer side's extra fighters strengthen its first m fighters, pass after pass, each pass
// with a larger divisor.
void ReinforceFirst(std::vector<int>& side, size_t m) {
  // Needs m of at least 1, or the outer loop would not end; ResolveBattle ensures this. With m of
  // 2 and strengths 10, 20, 8, 6, 9, the first fighter gains a random part of 8/2, the second of
  // 6/2, then the first again of 9/3.
  size_t extra = m;
  for (int divisor = 2; extra < side.size(); ++divisor) {
    for (size_t j = 0; j < m && extra < side.size(); ++j, ++extra) {
      // Even an extra fighter of strength 0 adds 1, and the sum stays within a byte.
      const int add = std::max(1, sim::Whole(plat::RandUnit() * side[extra] / divisor));
      side[j] = std::min(255, side[j] + add);
    }
  }
}

std::vector<int> StrengthsOf(const CCountedBuffer* buffer) {
  if (!buffer || buffer->Size() <= 0) return {0};  // an empty group fights as one fighter of 0
  return std::vector<int>(buffer->Data(), buffer->Data() + buffer->Size());
}

// Removes up to n people, soldiers first, then one of each other profession and one without a
// profession per pass; answers those removed.
int KillPeople(CCell& cell, int n) {
  // With 2 soldiers and n of 5, both soldiers go and the other 3 are taken one by one from the
  // remaining groups, which spreads the loss.
  const int soldiers = std::min<int>(n, cell.m_people[CCell::SOLDIER]);
  cell.RemovePeople(soldiers, CCell::SOLDIER);
  int rest = n - soldiers;
  while (rest > 0 && cell.m_total > 0) {
    const int before = rest;
    for (int p = CCell::FARMER; p < CCell::SOLDIER && rest > 0; ++p) {
      if (cell.m_people[p] == 0) continue;
      cell.RemovePeople(1, p);
      --rest;
    }
    if (rest > 0 && cell.m_unassigned > 0) {
      // People without a profession are not in m_people, so their two counters are lowered here by
      // hand.
      --cell.m_unassigned;
      --cell.m_total;
      --rest;
    }
    if (rest == before) break;  // counts that do not add up: nobody left to take
  }
  return n - rest;
}

}  // namespace

// Rolls one byte of strength for each point of the cell's protection. The caller owns the buffer
// and must delete it. It is null for a cell without people and may be empty when nobody protects
// the cell.
CCountedBuffer* CNation::RollStrengths(CCell* record, int ageGap) {
  CNationAndWorldScope locks;
  if (!record || record->m_total <= 0) return nullptr;
  int bonus = 0;
  if (m_simulationCycles < kYoungNationCycles && ageGap > 0) {
    // The bonus fades as the nation nears 7200 cycles: at 3600 cycles and an age gap of 7200 it is
    // 120 * 3600 / 14400, or 30.
    bonus = sim::Whole(ageGap * static_cast<double>(1.0f / 60.0f) * (kYoungNationCycles - m_simulationCycles) *
                       (1.0 / 14400.0));
  }
  const int fighters = std::max<int>(0, record->m_protection);
  const int morale = std::clamp<int>(record->m_morale, 0, 255);
  auto* strengths = new CCountedBuffer(fighters);
  for (int i = 0; i < strengths->Size(); ++i) {
    // Morale scales the draw: 128 * 0.078125 makes the factor 10.
    const int v = sim::Whole(plat::RandUnit() * morale * 0.078125);
    strengths->Data()[i] = static_cast<std::uint8_t>(std::min(255, sim::Saturate(std::int64_t{v % 256} + bonus)));
  }
  return strengths;
}

// Returns one byte per group with that group's losses, in a buffer the caller must delete, or null
// when there are no groups. Groups fight in turn, each against newly rolled defenders, after the
// casualties of the groups before it were applied.
CCountedBuffer* CNation::ResolveBattle(CCell* record, const RWOrdered& groups, int attackerCycles) {
  CNationAndWorldScope locks;
  const int count = static_cast<int>(groups.entries());
  if (count == 0) return nullptr;
  auto* result = new CCountedBuffer(count);
  // The loop writes one byte per group, so a buffer of any other size cannot be used.
  if (result->Size() != count) {
    delete result;
    return nullptr;
  }
  // Positive when the attackers have run for more cycles, which is what earns a young defender its
  // bonus.
  const int ageGap = sim::Saturate(std::int64_t{attackerCycles} - m_simulationCycles);
  for (int i = 0; i < count; ++i) {
    std::vector<int> attackers = StrengthsOf(dynamic_cast<const CCountedBuffer*>(groups.at(i)));
    const int attackerCount = static_cast<int>(attackers.size());
    CCountedBuffer* rolled = RollStrengths(record, ageGap);
    std::vector<int> defenders;
    if (rolled) defenders.assign(rolled->Data(), rolled->Data() + rolled->Size());
    delete rolled;
    // Nobody stands in the way, so the group loses no one and the cell faces one casualty per
    // attacker.
    if (defenders.empty()) {
      result->Data()[i] = 0;
      ApplyCasualties(record, attackerCount);
      continue;
    }
    const int defenderCount = static_cast<int>(defenders.size());
    const size_t m = std::min(defenders.size(), attackers.size());
    ReinforceFirst(defenders.size() > m ? defenders : attackers, m);
    int attackerLosses = 0;
    int defenderLosses = 0;
    for (size_t j = 0; j < m; ++j) {
      // A tie goes to the defender.
      if (attackers[j] > defenders[j]) {
        ++defenderLosses;
      } else {
        ++attackerLosses;
      }
    }
    // A side that lost no pair still loses at least 1, and at most a twentieth of itself beyond
    // that, limited by the enemy's number: 100 defenders against 3 attackers lose 3, while 10
    // defenders lose 1.
    if (defenderLosses == 0) defenderLosses = std::max(1, std::min(defenderCount / 20, attackerCount));
    if (attackerLosses == 0) attackerLosses = std::max(1, std::min(attackerCount / 20, defenderCount));
    result->Data()[i] = static_cast<std::uint8_t>(std::min(255, attackerLosses));
    ApplyCasualties(record, std::min(255, defenderLosses));
  }
  return result;
}

// Reduces count in stages, first by weapons and then by healers, and takes the rest from the
// people. Returns how many were really removed, which can be 0.
int CNation::ApplyCasualties(CCell* record, int count) {
  CNationAndWorldScope locks;
  if (!record || count <= 0) return 0;
  int n = count;
  if (record->ItemCount() > 0) {
    // Weapons can absorb at most half of the casualties, so a single casualty passes them by.
    int half = n / 2;
    int absorbed = 0;
    COwningList* rows = record->Items()->ListAt(SIM_ATTACK);
    int r = rows ? static_cast<int>(rows->entries()) : 0;
    for (int draw = 0; draw < kWeaponDraws && half > 0 && r > 0; ++draw) {
      // The list is fetched again for each draw, because TakeCount may have changed it.
      rows = record->Items()->ListAt(SIM_ATTACK);
      auto* row = rows ? dynamic_cast<CStockRow*>(rows->at(sim::Whole(plat::RandUnit() * (r - 1)))) : nullptr;
      if (!row) break;
      const int per = row->m_workers;
      if (per <= 0) continue;  // a weapon nobody operates shields nobody
      // Each weapon lost stands for its operators: with half at 10 and 3 operators, 3 weapons go
      // and absorb 9. If the row holds only 2, both go, absorb 6, and the range of later draws
      // shrinks by one.
      int k = half / per;
      if (row->m_count <= k) {
        k = row->m_count;
        --r;
      }
      if (k <= 0) continue;
      record->Items()->TakeCount(row->m_modifier, k);
      half -= per * k;
      absorbed += per * k;
    }
    n -= absorbed;
  }
  int healers = record->m_people[CCell::HEALER];
  if (healers > 0) {
    if (record->ItemCount() > 0) {
      healers = sim::Whole(record->Items()->Total(SIM_HEALING, healers, CRangeTable::TOTAL_ADDITIVE) + 0.5);
    }
    if ((record->m_flags & kCellEventBits) && record->Events()) {
      healers = sim::Whole(record->Events()->Total(SIM_HEALING, 0, CRangeTable::TOTAL_MULTIPLICATIVE) * healers);
    }
    // A fifth of the adjusted healers count: 20 with a factor of 1 can save up to 4. The limit on
    // the next line keeps n from falling below 0.
    healers = sim::Whole(m_parameterFactors[SIM_HEALING - 1] * healers) / 5;
    healers = std::min(healers, n);
    n -= sim::Whole(plat::RandUnit() * healers);
  }
  n = std::min<int>(n, record->m_total);
  if (n <= 0) return 0;
  n = KillPeople(*record, n);
  // This tally runs over the whole battle and stops at 255, while m_lastCasualties holds this
  // call's losses alone.
  record->m_battleCasualties = static_cast<std::int16_t>(std::min(255, record->m_battleCasualties + n));
  record->m_lastCasualties = static_cast<std::int16_t>(n);
  return n;
}

void CNation::BeginBattle(CCell* record) {
  CNationAndWorldScope locks;
  if (!record) return;
  // Calling this again during a battle keeps the tally, since only a cell not yet fighting starts
  // from 0.
  if (!(record->m_flags & CCell::IN_BATTLE)) record->m_battleCasualties = 0;
  record->m_flags |= CCell::IN_BATTLE;
}

// Clears the battle's tally but leaves m_lastCasualties readable afterwards.
void CNation::EndBattle(CCell* record) {
  CNationAndWorldScope locks;
  if (!record) return;
  record->m_flags &= ~CCell::IN_BATTLE;
  record->m_battleCasualties = 0;
}
