// The scenario's goals: items to own and conditions on statistics; whether they are met, how
// far the nation has come (the score) and the texts of the objectives panel.
#include <algorithm>

#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/SimMath.h"

namespace {

// The comparisons of goal conditions, 1..5, with their words in the goal texts.
constexpr const char* kOperatorWords[] = {nullptr, "less than", "at most", "equal to", "greater than", "at least"};

bool IsOperator(int op) { return op >= 1 && op <= 5; }

bool Holds(int op, int current, int target) {
  switch (op) {
    case 1: return current < target;
    case 2: return current <= target;
    case 3: return current == target;
    case 4: return current > target;
    case 5: return current >= target;
    default: return false;
  }
}

}  // namespace

int CNation::HasGoals() {
  CLockScope nation(NationLock);
  return m_goalsOpen;
}

bool CNation::IsGoalItemOwned(int index) const {
  const int id = m_goalItems[index];
  return id >= 0 && id <= kMaxId && m_ownedItems.testBit(static_cast<size_t>(id));
}

bool CNation::ConditionHolds(int index) {
  const int current = GetStatisticOf(m_conditionStatistics[index], m_conditionParameters[index]);
  return Holds(m_conditionOperators[index], current, m_conditionTargets[index]);
}

int CNation::AreGoalsMet() {
  CLockScope nation(NationLock);
  if (!m_goalsOpen) return 0;
  for (int i = 0; i < m_goalItemCount; ++i) {
    if (!IsGoalItemOwned(i)) return 0;
  }
  for (int i = 0; i < m_conditionCount; ++i) {
    if (!ConditionHolds(i)) return 0;
  }
  return m_bestScore == 100 ? 1 : 0;
}

CString CNation::GetScenarioTitle() {
  CLockScope nation(NationLock);
  if (m_scenarioTitle.Length() == 0 || !IsDataReceived(DATA_ITEMS) || !m_rules) {
    return "No goal information available yet";
  }
  CString title;
  title.Format("%s (Build ", m_scenarioTitle.Text().c_str());
  for (int i = 0; i < m_goalItemCount; ++i) {
    if (i > 0) title += ", ";
    if (CItemDef* item = m_rules->GetItem(m_goalItems[i])) title += item->Name();
  }
  return title + ")";
}

int CNation::GetGoalItemsOwned(int* flags, int max) {
  if (!flags) return 0;
  CLockScope nation(NationLock);
  const int n = std::min(m_goalItemCount, max);
  for (int i = 0; i < n; ++i) flags[i] = IsGoalItemOwned(i) ? 1 : 0;
  return std::max(n, 0);
}

int CNation::GetGoalItemDefs(CItemDef** definitions, int max) {
  if (!definitions) return 0;
  CLockScope nation(NationLock);
  const int n = std::min(m_goalItemCount, max);
  for (int i = 0; i < n; ++i) definitions[i] = m_rules ? m_rules->GetItem(m_goalItems[i]) : nullptr;
  return std::max(n, 0);
}

int CNation::GetGoalTexts(CCollectableString* texts, int max) {
  if (!texts) return 0;
  CLockScope nation(NationLock);
  const int n = std::min(m_conditionCount, max);
  for (int i = 0; i < n; ++i) {
    const int op = m_conditionOperators[i];
    if (!IsOperator(op)) return 0;
    const int current = GetStatisticOf(m_conditionStatistics[i], m_conditionParameters[i]);
    const CString name = GetStatisticNameOf(m_conditionStatistics[i], m_conditionParameters[i]);
    CString text;
    text.Format("%s %s %d|%d", name.c_str(), kOperatorWords[op], m_conditionTargets[i], current);
    texts[i].SetText(text);
  }
  return std::max(n, 0);
}

// The sum over (science id, level) pairs of value(id, level), plus the same over each science's
// prerequisites. The tables come from the server: a science already on the way down is not
// entered again, so a cycle of prerequisites ends. A science's own sum is kept for the rest of
// the evaluation once it is known not to depend on the way down to it (no cycle was cut below
// it): prerequisites shared along a chain would otherwise be summed again and again.
template <class Value>
int CNation::SumRequirements(const CListField<int>& requirements, Value value, RequirementSums& sums) {
  int count = 0;
  const int* ids = requirements.Ids(count);
  const int* levels = requirements.Values();
  std::int64_t sum = 0;
  for (int i = 0; levels && i < count; ++i) {
    const int id = ids[i];
    sum += value(id, levels[i]);
    CScienceDef* science = ValidId(id) && m_rules ? m_rules->GetScience(id) : nullptr;
    if (!science) continue;
    const auto at = static_cast<size_t>(id);
    if (sums.path.test(at)) {
      sums.cut = true;
      continue;
    }
    if (sums.known.test(at)) {
      sum += sums.values[at];
      continue;
    }
    const bool cutBefore = sums.cut;
    sums.cut = false;
    sums.path.set(at);
    const int below = SumRequirements(science->m_prerequisites, value, sums);
    sums.path.reset(at);
    if (!sums.cut) {
      sums.values[at] = below;
      sums.known.set(at);
    }
    sums.cut = sums.cut || cutBefore;
    sum += below;
  }
  return sim::Saturate(sum);
}

namespace {

int RequiredLevel(int, int level) { return level; }

}  // namespace

int CNation::AchievedLevel(int id, int level) const {
  // A science not learned yet has reached nothing.
  const int current = ValidId(id) ? std::max(m_scienceLevels[id - 1], 0) : 0;
  return std::min(level, current);
}

int CNation::ItemRequiredLevels(CItemDef* item, RequirementSums& sums) {
  if (!item) return 0;
  return SumRequirements(item->m_requiredSciences, RequiredLevel, sums);
}

int CNation::ItemAchievedLevels(CItemDef* item, RequirementSums& sums) {
  if (!item) return 0;
  return SumRequirements(item->m_requiredSciences, [this](int id, int level) { return AchievedLevel(id, level); },
                         sums);
}

int CNation::ItemRequiredLevels(CItemDef* item) {
  CLockScope nation(NationLock);
  RequirementSums sums;
  return ItemRequiredLevels(item, sums);
}

int CNation::ScienceRequiredLevels(CScienceDef* science) {
  if (!science || !ValidId(science->m_id)) return 0;
  CLockScope nation(NationLock);
  RequirementSums sums;
  sums.path.set(static_cast<size_t>(science->m_id));
  return SumRequirements(science->m_prerequisites, RequiredLevel, sums);
}

int CNation::ItemAchievedLevels(CItemDef* item) {
  CLockScope nation(NationLock);
  RequirementSums sums;
  return ItemAchievedLevels(item, sums);
}

int CNation::ScienceAchievedLevels(CScienceDef* science) {
  if (!science || !ValidId(science->m_id)) return 0;
  CLockScope nation(NationLock);
  RequirementSums sums;
  sums.path.set(static_cast<size_t>(science->m_id));
  return SumRequirements(science->m_prerequisites, [this](int id, int level) { return AchievedLevel(id, level); },
                         sums);
}

int CNation::EvaluateScore() {
  CLockScope nation(NationLock);
  std::vector<CItemDef*> items;
  for (int i = 0; i < m_goalItemCount; ++i) {
    if (CItemDef* item = m_rules ? m_rules->GetItem(m_goalItems[i]) : nullptr) items.push_back(item);
  }
  // Summed afresh each time: goals may arrive again, and a table sent again may change what
  // the items need.
  std::int64_t required = 0;
  RequirementSums requiredSums;
  for (CItemDef* item : items) required += ItemRequiredLevels(item, requiredSums);
  std::int64_t achieved = 0;
  RequirementSums achievedSums;
  for (CItemDef* item : items) achieved += ItemAchievedLevels(item, achievedSums);

  std::int64_t met = 0;
  for (int i = 0; i < m_conditionCount; ++i) {
    if (ConditionHolds(i)) {
      ++met;
    } else if (m_conditionStatistics[i] == STAT_YEAR && (m_conditionOperators[i] == 1 || m_conditionOperators[i] == 2)) {
      m_goalsOpen = 0;  // the deadline has passed
    }
  }
  std::int64_t conditions = m_conditionCount;
  if (conditions > 0 && m_goalItemCount > 0) {
    // The conditions weigh as much as the sciences.
    met = met * required / m_goalItemCount;
    conditions = conditions * required / m_goalItemCount;
  }
  const std::int64_t whole = required + conditions;
  int score = whole == 0 ? 0 : sim::Whole(static_cast<double>(achieved + met) / static_cast<double>(whole) * 100.0);
  for (int i = 0; i < m_goalItemCount; ++i) {
    if (!IsGoalItemOwned(i)) score -= 2;
  }
  return std::max(score, 0);
}
