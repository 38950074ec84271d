#pragma once
// The cell map view as the model, the world link and the game screen call it.
#include <atomic>
#include <cstdint>

#include "platform/ui/CRect.h"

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
  // Marks the cell for repainting; from any thread.
  virtual void InvalidateCell(const CCellAddress& /*cell*/, int /*erase*/) {}
  // Appends new copies (the list owns them) of up to n neighbours of the cell, in direction
  // order, whose claimed bit is set (wantOwn 1) or clear (0), whose terrain the nation can
  // settle when settleableOnly is 1, and that the player is not claiming; answers how many.
  virtual int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list,
                                 int settleableOnly) = 0;
  // Clears the cell's foreign-nation state bits, repaints it and sends its state again.
  virtual void ClearCellFlags(const CCellAddress& cell) = 0;

  // Handlers of the server's map requests, on the request processor's thread. Each reads at
  // most `length` bytes from `offset` and answers a result code (17 while it cannot take them).
  // Cell data: 0x20 to 0x23 and 0x48, the code being the byte at `offset`.
  virtual int OnCellData(const unsigned char* data, int offset, int length) = 0;
  // 0x13: takes the view to a region.
  virtual int OnCentreView(const unsigned char* data, int offset, int length) = 0;
  // The server's answer to a cell command (0x29..0x2C): the reply data begin with the cell's
  // four-byte address.
  virtual void OnCellCommandReply(int code, int result, const unsigned char* data, int offset,
                                  int length) = 0;

  // True when the view knows the world's blocks and has every one of them.
  virtual bool AreBlocksReceived() = 0;
  // Ends every caravan.
  virtual void DisbandAllCaravans() = 0;
  // Drops the own cells that have no cell record.
  virtual void ScanUnknownCells() = 0;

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
