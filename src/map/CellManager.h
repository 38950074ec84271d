#pragma once
// The cell map view as the model and the game screen call it.
#include "platform/ui/CRect.h"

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

  // Moves the view's window (Z order kept) and records the place; GetPlacement answers it,
  // empty until the first placing.
  virtual void PlaceView(int x, int y, int width, int height) {
    m_placement = CRect(x, y, x + width, y + height);
  }
  virtual CRect GetPlacement() { return m_placement; }
  // Brings the cell into sight, selecting it when asked.
  virtual void GoToCell(const CCellAddress& cell, bool select) {
    (void)cell;
    (void)select;
  }

 private:
  CRect m_placement;
};
