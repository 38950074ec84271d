#pragma once
// The cell map view as the model calls it.

#include <atomic>
#include <cstdint>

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

  // The first and last cells of the nation's known territory; false while there is none.
  virtual bool GetTerritoryBounds(CCellAddress& first, CCellAddress& last) {
    (void)first;
    (void)last;
    return false;
  }
  // A map row's 248 state bytes, or null when the view has no such row.
  virtual const std::atomic<std::uint8_t>* FindStateBytes(int a, int b, int c) const {
    (void)a;
    (void)b;
    (void)c;
    return nullptr;
  }
};
