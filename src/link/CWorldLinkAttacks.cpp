// Big attacks: the targets of attacks strong enough that their outcome goes to the world's
// history.
#include <algorithm>

#include "link/CWorldLink.h"
#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CNation.h"
#include "platform/coll/RWOrdered.h"

namespace {

// Attacks from cells with more fighters than this are remembered.
constexpr int kBigAttackFighters = 300;

bool SameTarget(const CCellAddress& a, const CCellAddress& b) {
  return a.m_a == b.m_a && a.m_b == b.m_b && a.m_c == b.m_c && a.m_d == b.m_d;
}

}  // namespace

void CWorldLink::TrackBigAttack(const CCellAddress& target, const RWOrdered& sources) {
  if (!m_nation) return;
  int fighters = 0;
  {
    CNationAndWorldScope locks;
    for (RWCollectable* member : sources) {
      if (const CCell* record = m_nation->FindCell(*static_cast<const CCellAddress*>(member)))
        fighters += std::max<int>(record->m_protection, 0);
    }
  }
  if (fighters <= kBigAttackFighters) return;
  CLockScope lock(m_bigAttackLock);
  // Every round of the attack is sent from here: the target is remembered once.
  if (std::none_of(m_bigAttacks.begin(), m_bigAttacks.end(), [&](const CCellAddress& t) { return SameTarget(t, target); }))
    m_bigAttacks.push_back(target);
}

void CWorldLink::ReportBigAttackOutcome(const CCellAddress& target, const char* name, int flags) {
  {
    CLockScope lock(m_bigAttackLock);
    auto found = std::find_if(m_bigAttacks.begin(), m_bigAttacks.end(),
                              [&](const CCellAddress& t) { return SameTarget(t, target); });
    if (found == m_bigAttacks.end()) return;
    m_bigAttacks.erase(found);
  }
  if (flags & (kOutcomeWon | kOutcomeLost)) ReportBattle(name ? name : "", (flags & kOutcomeWon) ? 1 : 0);
}

bool CWorldLink::IsBigAttack(const CCellAddress& target) {
  CLockScope lock(m_bigAttackLock);
  return std::any_of(m_bigAttacks.begin(), m_bigAttacks.end(), [&](const CCellAddress& t) { return SameTarget(t, target); });
}

void CWorldLink::ForgetBigAttacks() {
  CLockScope lock(m_bigAttackLock);
  m_bigAttacks.clear();
}
