#pragma once
// The locator map as the game screen drives it: a small framed overview over the bottom-right
// corner of the cell map view, told of the view's visible area and of changed cells.
#include "screen/CCanvasWnd.h"

class CCellAddress;
class CGameScreen;
class CellManager;

class CLocatorMapWnd : public CCanvasWnd {
 public:
  CLocatorMapWnd() : CCanvasWnd(true) {}

  void SetContext(CGameScreen* screen, CellManager* view, int cellWidth, int cellHeight) {
    m_screen = screen;
    m_view = view;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
  }
  BOOL Create(CWnd* parent) { return CreateCanvas(parent, true, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS); }
  void SetTerrainColours(const COLORREF colours[], int count) {
    (void)colours;
    (void)count;
  }
  // From any thread.
  void SetViewArea(const CCellAddress& first, const CCellAddress& last) {
    (void)first;
    (void)last;
  }
  void Refresh() {}
  void UpdateCell(int row, int column, int state) {
    (void)row;
    (void)column;
    (void)state;
  }
  void Reset() {}

 private:
  CGameScreen* m_screen = nullptr;
  CellManager* m_view = nullptr;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
};
