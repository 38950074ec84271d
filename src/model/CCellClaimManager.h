#pragma once
// The claim manager of the non-player nations as the map calls it.

class CCellAddress;

class CCellClaimManager {
 public:
  virtual ~CCellClaimManager() = default;

  // A cell that now carries the state bit of a tracked non-player nation changed.
  virtual void OnCellUpdate(const CCellAddress& cell) = 0;
};
