#pragma once
// Device contexts: drawing into a window on the desktop (through the window's origin and what
// is visible of it) or into a memory context of the graphics kit, with the selected pen, brush,
// font and palette and the text and background colours.
//
// Window contexts may be used from any thread; drawing into the desktop takes the desktop lock,
// so a thread that draws holds the graphics lock first, never the other way round.
#include <memory>

#include "platform/gfx/Context.h"
#include "platform/sys/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CWnd.h"

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  BYTE tmItalic;
  BYTE tmPitchAndFamily;
};
using LPTEXTMETRIC = TEXTMETRIC*;

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  // The wrapper of a context this object does not own.
  static CDC* FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();

  // --- Objects and attributes --------------------------------------------------------------
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CGdiObject* SelectStockObject(int nIndex);
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  // Makes the selected palette the display's (foreground, window contexts); the number of
  // entries that changed.
  UINT RealizePalette();
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  // The colour that `crColor` is drawn with.
  COLORREF GetNearestColor(COLORREF crColor) const;
  int GetDeviceCaps(int nIndex) const;
  CPoint GetCurrentPosition() const;
  // The bounds of what the context may draw, in its own coordinates: in a paint the update
  // rectangle that is visible, on another window context the visible client area, on a memory
  // context its clip. NULLREGION when that is empty, SIMPLEREGION otherwise.
  int GetClipBox(LPRECT lpRect) const;

  // --- Drawing -----------------------------------------------------------------------------
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  // A one-pixel outline just inside the rectangle in the brush's colour.
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  // The rectangle outlined with the pen and filled with the brush.
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect);
  // BLACKNESS, WHITENESS, or PATCOPY with the selected brush.
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // Draws from the current position up to, not including, the end point.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
  // DFC_CAPTION buttons (close, minimize), drawn pushed with DFCS_PUSHED.
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);

  // --- Text --------------------------------------------------------------------------------
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  // Lays out and draws the text in the rectangle as the DT_ flags say; with DT_CALCRECT only
  // measures it into the rectangle. Answers the height of the text.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
  }
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

 protected:
  // Takes a context on the window (its client area or all of it) for this object, and gives
  // it back.
  void TakeWindowContext(CWnd* pWnd, bool clientOnly);
  void GiveBackWindowContext();
};

// The context of a paint: BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  CWnd* m_pWnd;
};

// A context on a window's client area, given back on destruction.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd) { TakeWindowContext(pWnd, true); }
  ~CClientDC() override { GiveBackWindowContext(); }
};

// A context on a whole window, frame included.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd) { TakeWindowContext(pWnd, false); }
  ~CWindowDC() override { GiveBackWindowContext(); }
};

namespace plat::ui {

// The device context of a memory context of the graphics kit, made on first use and kept
// with the context (it goes when the context is destroyed).
HDC GetMemoryDC(gfx::Context* context);
// The kit's context of a window: a context bound to the window's client area on the desktop,
// following the window as it moves and changes size; drawing into it (blits, puts, fills)
// draws what is visible of the window. Realizing its palette makes the palette the display's.
// Freed with gfx::DestroyContext.
gfx::Context* CreateWindowContext(CWnd* wnd);

}  // namespace plat::ui
