#pragma once
// What the player's own client sent and still awaits a result for, where the result comes from
// another player's client: spies sent into cells, nation investigations, sabotage, offerings,
// attack rounds, negotiation proposals. A peer's result is applied only for a matching entry,
// which it consumes, so a forged or repeated result changes nothing. Each target keeps at most
// kMaxPerTarget entries per kind, the oldest dropped first. The lock is a leaf.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "runtime/CLock.h"

class CCellAddress;

class COutstandingActions {
 public:
  enum Kind {
    CELL_SPY,       // a spy of ours into a foreign cell (target: the cell)
    NATION_SPY,     // an investigation of a nation (target: its id)
    CAPTURED_SPY,   // a spy of that nation we captured and answered (target: its id)
    SABOTAGE,
    OFFERING,
    ATTACK_ROUND,
    NEGOTIATION,
    KIND_COUNT
  };
  static constexpr int kMaxPerTarget = 16;

  // A cell as a target key.
  static std::uint32_t CellKey(const CCellAddress& cell);

  // Records an action sent to the target, with a value of the kind's own and, where one value
  // cannot say it, the details of what it asked or gave.
  void Record(int kind, std::uint32_t target, int value = 0, std::vector<int> details = {});
  // Takes the oldest entry of the kind for the target; false when none is outstanding.
  bool Consume(int kind, std::uint32_t target, int* value = nullptr, std::vector<int>* details = nullptr);
  // Takes the oldest entry of the kind for the target that `matches` accepts.
  using Match = std::function<bool(int value, const std::vector<int>& details)>;
  bool ConsumeIf(int kind, std::uint32_t target, const Match& matches, int* value = nullptr,
                 std::vector<int>* details = nullptr);
  // Accepts the entry whose details are exactly these: the one just recorded, taken back.
  static Match SameDetails(std::vector<int> details);
  int Count(int kind, std::uint32_t target);
  void Reset();

 private:
  CLock m_lock;
  struct Entry {
    int value;
    std::vector<int> details;
  };
  std::map<std::pair<int, std::uint32_t>, std::deque<Entry>> m_entries;
};
