#pragma once
// What the model and the panels ask of the cell map view: the cells' state bytes, the current
// cell, repaints, free neighbours, and copies of the spies' records of nations. Declared here
// so that the floors below the view need not know it; the view implements it and the wiring
// record hands it out.
class CCellAddress;
class RWOrdered;

class CMapPort {
 public:
  // Bits of the cell state byte.
  enum : int {
    STATE_TERRAIN = 0x0F,
    STATE_TRACKED = 0x10,   // held by a non-player nation the claim manager tracks
    STATE_FOREIGN = 0x20,   // owned by another nation
    STATE_CLAIMED = 0x40,   // owned by the player
    STATE_EXPLORED = 0x80,  // only explored cells are drawn
  };

  virtual ~CMapPort() = default;

  // The cell's state byte, 0 for a cell the map does not hold.
  virtual int GetCellState(const CCellAddress& cell) = 0;
  virtual void SetCurrentCell(const CCellAddress& cell) = 0;
  virtual void RepaintNow() = 0;
  // The cell drawn again (erase: its background too).
  virtual void InvalidateCell(const CCellAddress& cell, int erase) = 0;
  // Appends new copies of up to n neighbours, in direction order, that are own (wantOwn) or not,
  // settleable when asked, and not being claimed; answers how many.
  virtual int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list,
                                 int settleableOnly) = 0;
  // A cell the claim manager forgets: no longer held by another nation.
  virtual void ClearCellFlags(const CCellAddress& cell) = 0;
  // Copies of the spies' records of the named nations (CCollectableString), in their order;
  // `out` owns the copies.
  virtual void GetNationSpyRecords(const RWOrdered& names, RWOrdered& out) = 0;
};
