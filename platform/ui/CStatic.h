#pragma once
// The static control: a label (left, centred or right, word-wrapped unless SS_LEFTNOWORDWRAP,
// '&' underlining the mnemonic unless SS_NOPREFIX), a bitmap (SS_BITMAP, sized to the bitmap)
// or an icon (SS_ICON, the template's text naming the resource, sized to the icon). Colours come
// from the parent's WM_CTLCOLORSTATIC answer; a hollow brush leaves the background unpainted.
#include "platform/ui/CBitmap.h"
#include "platform/ui/CWnd.h"

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_GRAYRECT = 0x0005;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_GRAYFRAME = 0x0008;
constexpr DWORD SS_WHITEFRAME = 0x0009;
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;

constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT IMAGE_BITMAP = 0;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  CStatic() = default;
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // SS_BITMAP: shows the bitmap (not owned) and takes its size; answers the one shown before.
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The DrawText format a label of that style is laid out with.
  static UINT TextFormat(DWORD style);

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  void Paint();

  HBITMAP m_bitmap = nullptr;
  HBITMAP m_ownBitmap = nullptr;  // loaded from the template's resource name; deleted with the window
  HICON m_icon = nullptr;         // SS_ICON: loaded from the template's resource name
};
