#pragma once
// What the game screen, the locator map and the main frame ask of the cell map view: its place
// on the screen, a cell brought into sight, the known territory and the cells' state bytes.
// Declared here so that the screen need not know the view; the view implements it and the
// wiring record hands it out.
#include <atomic>
#include <cstdint>

#include "platform/ui/CRect.h"

class CCellAddress;

class CViewPlacement {
 public:
  virtual ~CViewPlacement() = default;

  // Moves the view's window (Z order kept) and records the place the screen gave it.
  virtual void PlaceView(int x, int y, int width, int height) = 0;
  virtual CRect GetPlacement() const = 0;
  // Brings the cell to the middle of the view, selecting it alone when asked.
  virtual void GoToCell(const CCellAddress& cell, bool select) = 0;
  // First and last cell of the nation's known territory; false while it is not two cells wide
  // and high.
  virtual bool GetTerritoryBounds(CCellAddress& first, CCellAddress& last) = 0;
  // A row's 248 state bytes, or null.
  virtual const std::atomic<std::uint8_t>* FindStateBytes(int a, int b, int c) const = 0;
};
