/*
 * Holds a queue of entries for each pair of kind and target. Record appends at the back, while
 * Consume and ConsumeIf search from the front and remove what they return. Each access to the map
 * takes m_lock.
 */
#include "link/COutstandingActions.h"

#include <utility>

#include "model/CCellAddress.h"

// Packs the low bytes with m_a highest: 1, 2, 3, 4 become 0x01020304.
std::uint32_t COutstandingActions::CellKey(const CCellAddress& cell) {
  return (static_cast<std::uint32_t>(cell.m_a & 0xFF) << 24) | (static_cast<std::uint32_t>(cell.m_b & 0xFF) << 16) |
         (static_cast<std::uint32_t>(cell.m_c & 0xFF) << 8) | static_cast<std::uint32_t>(cell.m_d & 0xFF);
}

void COutstandingActions::Record(int kind, std::uint32_t target, int value, std::vector<int> details) {
  // An unknown kind is dropped without a word to the caller.
  if (kind < 0 || kind >= KIND_COUNT) return;
  CLockScope scope(m_lock);
  std::deque<Entry>& entries = m_entries[{kind, target}];
  entries.push_back({value, std::move(details)});
  while (entries.size() > kMaxPerTarget) entries.pop_front();
}

bool COutstandingActions::Consume(int kind, std::uint32_t target, int* value, std::vector<int>* details) {
  return ConsumeIf(kind, target, [](int, const std::vector<int>&) { return true; }, value, details);
}

// `matches` runs with m_lock held, so it must not call back into this object. Without a match
// nothing changes and the outputs stay untouched.
bool COutstandingActions::ConsumeIf(int kind, std::uint32_t target, const Match& matches, int* value,
                                    std::vector<int>* details) {
  CLockScope scope(m_lock);
  auto it = m_entries.find({kind, target});
  if (it == m_entries.end()) return false;
  std::deque<Entry>& entries = it->second;
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    if (!matches(entry->value, entry->details)) continue;
    if (value) *value = entry->value;
    if (details) *details = std::move(entry->details);
    entries.erase(entry);
    // Empty queues leave the map, so it does not grow with every target ever used. `entries` is
    // dead after this.
    if (entries.empty()) m_entries.erase(it);
    return true;
  }
  return false;
}

COutstandingActions::Match COutstandingActions::SameDetails(std::vector<int> details) {
  return [wanted = std::move(details)](int, const std::vector<int>& details) { return details == wanted; };
}

int COutstandingActions::Count(int kind, std::uint32_t target) {
  CLockScope scope(m_lock);
  auto it = m_entries.find({kind, target});
  return it == m_entries.end() ? 0 : static_cast<int>(it->second.size());
}

void COutstandingActions::Reset() {
  CLockScope scope(m_lock);
  m_entries.clear();
}
