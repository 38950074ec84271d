#pragma once
// The cells a road may run over, as the route search sees them.
#include "model/COwningList.h"

class CCellAddress;

class CRouteGraph {
 public:
  virtual ~CRouteGraph() = default;

  // A guess of the steps between two cells, never far above the true number.
  virtual int Estimate(const CCellAddress& a, const CCellAddress& b) = 0;
  // Appends new copies of the cells a road may enter next from `cell` (the list owns them).
  virtual void Neighbours(COwningList& list, const CCellAddress& cell) = 0;
  // What entering `to` from `from` costs; 2147483647 when it cannot be entered.
  virtual int Cost(const CCellAddress& from, const CCellAddress& to) = 0;
};
