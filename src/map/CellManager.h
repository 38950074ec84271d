#pragma once
// The cell map view as the model calls it.

class CCellAddress;
class RWOrdered;

class CellManager {
 public:
  // Bits of the cell state byte.
  enum : int { STATE_TERRAIN = 0x0F, STATE_FOREIGN = 0x20, STATE_CLAIMED = 0x40, STATE_SENT = 0x80 };

  virtual ~CellManager() = default;

  // The cell's state byte; 0 for a cell the view has no map row for. Takes no lock.
  virtual int GetCellState(const CCellAddress& cell) = 0;
  // Makes the cell the view's current cell.
  virtual void SetCurrentCell(const CCellAddress& cell) = 0;
  // Invalidates the view's whole window (erasing) and repaints it at once; from any thread.
  virtual void RepaintNow() = 0;
  // Appends new copies (the list owns them) of up to n neighbours of the cell, in direction
  // order, whose claimed bit is set (wantOwn 1) or clear (0), whose terrain the nation can
  // settle when settleableOnly is 1, and that the player is not claiming; answers how many.
  virtual int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list,
                                 int settleableOnly) = 0;
  // Clears the cell's foreign-nation state bits, repaints it and sends its state again.
  virtual void ClearCellFlags(const CCellAddress& cell) = 0;
};
