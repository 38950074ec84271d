#pragma once
// The base of the screen's panes that hold child windows and panel dialogs: a drawn window with
// a tiled background, a frame whose sides can be left out one by one, and the colours and font
// of its static children. It tells its owner whenever it is moved or resized.
#include "widgets/CCanvasWnd.h"

class CFont;
class CPanelEventSink;

class CGamePanelWnd : public CCanvasWnd {
 public:
  // Frame sides drawn.
  enum FrameSide { SIDE_LEFT = 1, SIDE_TOP = 2, SIDE_RIGHT = 4, SIDE_BOTTOM = 8, SIDE_ALL = 15 };

  CGamePanelWnd() : CCanvasWnd(true) {}

  // Owner (may be null), yellow text, no background, frame pictures or font; every frame side
  // when framed.
  void Init(CPanelEventSink* owner, bool framed);
  // Resize (position kept) and move-and-resize (Z order kept); the owner is told after.
  void SetPaneSize(int width, int height);
  void MovePane(int x, int y, int width, int height);
  // The client size inside the frame, and the frame's width and height (0 x 0 unframed).
  void GetInnerSize(SIZE* out);
  void GetBorderSize(SIZE* out);

  void SetFrameSides(int mask) { m_frameSides = mask; }
  void SetTextColour(COLORREF colour) { m_textColour = colour; }
  // The font of the static children, or null for their own.
  void SetPanelFont(CFont* font) { m_font = font; }
  CFont* GetPanelFont() const { return m_font; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

 private:
  void Render();

  CPanelEventSink* m_owner = nullptr;
  int m_framed = 0;
  int m_frameSides = 0;
  COLORREF m_textColour = PALETTERGB(255, 255, 0);
  CFont* m_font = nullptr;
  CLock m_lock;  // held while the panel moves and its owner is told
};
