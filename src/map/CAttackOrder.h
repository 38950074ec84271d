#pragma once
// One received attack order as the defender keeps it while it fights: the target, the
// attacking cells (each address's m_amount holds its casualties of the previous round) and
// one strength block per attacking cell.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/CCellAddress.h"
#include "model/CCountedBuffer.h"
#include "platform/coll/RWOrdered.h"

class CAttackOrder {
 public:
  CCellAddress target;
  std::vector<CCellAddress> sources;
  std::vector<std::unique_ptr<CCountedBuffer>> strengths;
  int opponentId = 0;
  int flags = 0;
  int choice = 0;
  int attackerCycles = 0;

  // Views for the callers that take collections; they share the order's members.
  void ListSources(RWOrdered& list) {
    for (CCellAddress& source : sources) list.append(&source);
  }
  void ListStrengths(RWOrdered& list) {
    for (auto& block : strengths) list.append(block.get());
  }
};
