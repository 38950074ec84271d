#pragma once
// One picture centred on a plain background: item, resource and advisor pictures in panels, the
// economy pane's icons, and the base of the image buttons. The picture is not owned.
#include "widgets/CCanvasWnd.h"

class CPictureWnd : public CCanvasWnd {
 public:
  CPictureWnd() : CCanvasWnd(true) {}

  // A visible child of the canvas class, id 0, placed by its owner.
  BOOL Create(CWnd* parent);
  // Keeps the picture and, once the window has its contexts, draws it (the transparent colour
  // left undrawn) centred on the background; `repaint` shows it at once.
  void DrawImageInWindow(CImage* picture, BOOL repaint);
  void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }
  CImage* GetPicture() const { return m_picture; }

  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

 private:
  CImage* m_picture = nullptr;
  int m_drawn = 0;
  COLORREF m_backgroundColour = RGB(0, 0, 0);
};
