/*
 * Moves a caravan by spending movement points on the cost of each waypoint it enters and charging
 * them again when they run short. SetPath supplies the path, then repeated calls of StepAlongPath
 * either charge or walk, or do both when finishing. RecomputeStep turns charging on and sets its
 * rate from the costs last paid. The cargo sits in paired lists, a key and its count at the same
 * index.
 */
#include "model/CCaravan.h"

#include <algorithm>
#include <new>

#include "model/CCellAddress.h"
#include "model/CItemDef.h"

namespace {

int ValueAt(const RWOrdered& list, int i) {
  auto* value = static_cast<RWCollectableInt*>(list.at(static_cast<size_t>(i)));
  return value ? value->value() : 0;
}

int Sum(const RWOrdered& list) {
  int sum = 0;
  for (RWCollectable* member : list) sum += static_cast<RWCollectableInt*>(member)->value();
  return sum;
}

// The count paired with the first key that `matches`, or null.
template <class Matches>
RWCollectableInt* FindCount(const RWOrdered& keys, const RWOrdered& counts, Matches matches) {
  for (size_t i = 0; i < keys.entries(); ++i) {
    if (matches(keys.at(i))) return static_cast<RWCollectableInt*>(counts.at(i));
  }
  return nullptr;
}

void ReverseOrder(RWOrdered& list) {
  // j stands one past the last member, so an empty list never reaches j - 1.
  for (size_t i = 0, j = list.entries(); i + 1 < j; ++i, --j) {
    RWCollectable* first = list.at(i);
    list.setAt(i, list.at(j - 1));
    list.setAt(j - 1, first);
  }
}

}  // namespace

CCaravan::CCaravan(int speed, int cruise, int chargeStep, int tag)
    : m_tag(tag), m_speed(speed), m_cruise(cruise), m_points(speed), m_chargeStep(std::max(chargeStep, 1)) {}

CCaravan::~CCaravan() {
  m_path.clearAndDestroy();
  m_stepCosts.clearAndDestroy();
  m_itemCounts.clearAndDestroy();
  m_peopleCounts.clearAndDestroy();
  m_professions.clearAndDestroy();
  m_items.clear();
}

void CCaravan::SetPath(RWOrdered& path, RWOrdered& stepCosts) {
  m_path.clearAndDestroy();
  m_stepCosts.clearAndDestroy();
  for (RWCollectable* waypoint : path) m_path.append(waypoint);
  for (RWCollectable* cost : stepCosts) m_stepCosts.append(cost);
  // Emptied, not destroyed, because the members now belong to the caravan's lists.
  path.clear();
  stepCosts.clear();
}

CCellAddress* CCaravan::GetWaypoint(int i) const {
  return i < 0 ? nullptr : static_cast<CCellAddress*>(m_path.at(static_cast<size_t>(i)));
}

int CCaravan::StepCost(int i) const { return ValueAt(m_stepCosts, i); }

void CCaravan::AddPeople(int profession, int n) {
  auto same = [profession](RWCollectable* key) { return static_cast<RWCollectableInt*>(key)->value() == profession; };
  if (RWCollectableInt* count = FindCount(m_professions, m_peopleCounts, same)) {
    count->value(count->value() + n);
    return;
  }
  // Both halves are made before either is appended, so a failed allocation leaves the paired lists
  // equally long.
  auto* key = new (std::nothrow) RWCollectableInt(profession);
  auto* count = new (std::nothrow) RWCollectableInt(n);
  if (!key || !count) {
    delete key;
    delete count;
    return;
  }
  m_professions.append(key);
  m_peopleCounts.append(count);
}

void CCaravan::AddItems(CItemDef* item, int n) {
  if (!item) return;
  auto same = [id = item->m_id](RWCollectable* key) { return static_cast<CItemDef*>(key)->m_id == id; };
  if (RWCollectableInt* count = FindCount(m_items, m_itemCounts, same)) {
    count->value(count->value() + n);
    return;
  }
  auto* count = new (std::nothrow) RWCollectableInt(n);
  if (!count) return;
  m_items.append(item);
  m_itemCounts.append(count);
}

int CCaravan::CountPeople() const { return Sum(m_peopleCounts); }

int CCaravan::ComputeTotals() const { return CountPeople() + Sum(m_itemCounts); }

void CCaravan::RecomputeStep() {
  m_charging = 1;
  int sum = 0;
  for (int i = m_lastRecompute + 1; i <= m_position; ++i) sum += StepCost(i);
  const int n = m_position - m_lastRecompute;
  m_chargeStep = 0;
  // Half the speed over the average cost: at speed 60, three steps costing 30 together average 10
  // and give 60 / 20 = 3.
  if (n > 0 && sum / n > 0) m_chargeStep = m_speed / (2 * (sum / n));
  if (m_chargeStep <= 0) m_chargeStep = m_cruise;
  // A cruise of 0 (speed 1 or less) would leave the caravan charging for ever.
  m_chargeStep = std::max(m_chargeStep, 1);
  m_lastRecompute = m_position;
}

int CCaravan::StepAlongPath(int finish) {
  const int last = GetWaypointCount() - 1;
  if (m_charging) {
    // A next step dearer than the speed raises the limit, otherwise the caravan could never save
    // up for it.
    const int limit = m_position < last ? std::max(m_speed, StepCost(m_position + 1)) : m_speed;
    if (m_points < limit) m_points += m_chargeStep;
    if (m_points >= limit) {
      m_charging = 0;
      m_points = limit;
    }
    if (!finish) return 0;
  }
  if (m_paused && !finish) return 0;
  int moved = 0;
  const int start = m_points;
  for (;;) {
    if (m_position >= last) return 1;
    const int cost = StepCost(m_position + 1);
    if (m_points < cost) {
      RecomputeStep();
      if (!finish || moved) return moved;
    }
    // Holds one call to the cruise allowance: with cruise 10 and costs of 4, two waypoints use 8
    // and a third would make 12. A step that alone costs the allowance or more is exempt.
    if (!finish && (start - m_points) + cost > m_cruise && m_cruise > cost) return moved;
    m_points -= cost;
    moved = 1;
    ++m_position;
    // A finishing move may overdraw the points; the debt is dropped.
    if (m_points < 0 && finish) {
      m_points = 0;
      return 1;
    }
  }
}

void CCaravan::SetPaused(int flag) {
  if (flag == m_paused) return;
  m_paused = flag;
  if (flag) {
    m_chargingBeforePause = m_charging;
    RecomputeStep();
  } else {
    // A caravan that was walking when paused walks on with the points it has, even if not fully
    // charged.
    m_charging = m_chargingBeforePause && m_charging;
  }
}

void CCaravan::Reverse() {
  const int count = GetWaypointCount();
  if (count == 0) return;
  m_returning = !m_returning;
  // With 5 waypoints, position 3 becomes 1. Cost averaging restarts here because the old index no
  // longer fits the reversed costs.
  m_position = m_lastRecompute = count - m_position - 1;
  ReverseOrder(m_path);
  ReverseOrder(m_stepCosts);
}
