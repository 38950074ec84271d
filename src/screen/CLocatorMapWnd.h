#pragma once
// The locator map: a small overview in the bottom-right corner of the cell map view. Every
// explored cell of the nation's territory is a small square in its terrain colour, own cells
// outlined blue and foreign ones red; green brackets mark what the view shows, and a click
// brings the view to the cell under the pointer. The view tells it, through the screen, of its
// visible area and of cells that changed, from its own threads.
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/CCellAddress.h"
#include "widgets/CCanvasWnd.h"

class CGameScreen;
class CViewPlacement;
namespace gfx {
class Context;
}

class CLocatorMapWnd : public CCanvasWnd {
 public:
  // The most rows and columns shown around the view when the territory is larger.
  static constexpr int kMaxShownRows = 60;
  static constexpr int kMaxShownColumns = 50;
  static constexpr int kCloseBoxSize = 16;
  static constexpr COLORREF kBackground = PALETTERGB(0, 0, 0);
  static constexpr COLORREF kOwnOutline = PALETTERGB(0, 0, 255);
  static constexpr COLORREF kForeignOutline = PALETTERGB(255, 0, 0);
  static constexpr COLORREF kViewMarker = PALETTERGB(0, 255, 0);
  static constexpr COLORREF kCloseBox = PALETTERGB(192, 192, 192);

  // Rows and columns of cells, inclusive.
  struct Area {
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    int Rows() const { return lastRow - firstRow + 1; }
    int Columns() const { return lastColumn - firstColumn + 1; }
    bool IsEmpty() const { return lastRow < firstRow || lastColumn < firstColumn; }
  };

  CLocatorMapWnd();
  ~CLocatorMapWnd() override;

  void SetContext(CGameScreen* screen, CViewPlacement* view, int cellWidth, int cellHeight);
  BOOL Create(CWnd* parent);
  // Colour i belongs to terrain id i.
  void SetTerrainColours(const COLORREF colours[], int count);
  // From any thread: the view's first and last visible cells.
  void SetViewArea(const CCellAddress& first, const CCellAddress& last);
  // Renders the territory again (the shown area kept) and repaints.
  void Refresh();
  // One cell changed: its global row and column and its state byte.
  void UpdateCell(int row, int column, int state);
  // Forgets the map and the view's area.
  void Reset();

  Area GetShownArea();
  bool IsRendered();

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

 protected:
  // What the view knows of the territory; overridable so that the map can be shown without
  // a view.
  virtual bool ReadTerritoryBounds(CCellAddress& first, CCellAddress& last);
  virtual const std::atomic<std::uint8_t>* ReadStateRow(int a, int b, int c);
  // The player's choices: the cell to bring into sight, and the close box.
  virtual void GoToCell(const CCellAddress& cell);
  virtual void CloseMap();

 private:
  // Makes the map picture of the shown area; with clearArea only drops the old one.
  void Render(bool clearArea);
  void DrawCell(gfx::Context& kit, int state, int x, int y);
  void DestroyMapPicture();
  // The map row and column shown at the window's top-left.
  int TopRow(int clientHeight) const;
  int LeftColumn(int clientWidth) const;
  // Inverts the window's picture over the rectangle three times and back, 50 ms apart.
  void Flash(const CRect& area);

  CLock m_lock;
  CGameScreen* m_screen = nullptr;
  CViewPlacement* m_view = nullptr;
  int m_cellWidth = 4;
  int m_cellHeight = 4;
  // The view's visible area as last reported, and its centre cell.
  Area m_viewArea;
  int m_centreRow = 0, m_centreColumn = 0;
  bool m_viewKnown = false;
  Area m_shown;
  gfx::Context* m_mapPicture = nullptr;
  bool m_rendered = false;
  std::vector<COLORREF> m_terrainColours;
};
