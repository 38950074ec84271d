#pragma once
// The cell map view as the model calls it.

class CCellAddress;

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
  // Marks the cell for repainting; from any thread.
  virtual void InvalidateCell(const CCellAddress& /*cell*/, int /*erase*/) {}
};
