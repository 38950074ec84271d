#pragma once
// A borderless box of word-wrapped text in given colours: a pop-up description, or a transient
// tip that goes (and deletes itself) when the mouse button is released or the capture is
// cancelled. Its owner creates it, sets the text, font, colours and size, places and shows it.
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"

class CPopupLabelWnd : public CWnd {
 public:
  CPopupLabelWnd() = default;
  // The shared font handle is let go, never deleted.
  ~CPopupLabelWnd() override;

  // Shares the given font's handle (none for null) in place of the one held.
  void SetFont(CFont* font);
  // Takes the height of the text word-wrapped at `width` (position and Z order kept).
  void SizeToText(int width);
  // From now the label goes when the mouse button is released; it holds the capture until then.
  void BeginTransient();
  void SetTextColour(COLORREF colour) { m_textColour = colour; }
  void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  CFont m_font;
  int m_transient = 0;
  COLORREF m_textColour = RGB(255, 255, 0);
  COLORREF m_backgroundColour = RGB(0, 0, 0);
};
