/*
 * Creates, paints and answers messages for a static control. DefWindowProc offers a message to the
 * shared handler first, with Paint as the callback, and switches on what that handler leaves.
 * Creation loads the named bitmap or icon; Paint later picks rectangle, frame, icon, bitmap or
 * text from the style's type bits. m_bitmap is the handle being shown, while m_ownBitmap is the
 * one loaded at creation and the only one deleted here.
 */
#include "platform/ui/CStatic.h"

#include "platform/ui/CDC.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

UINT CStatic::TextFormat(DWORD style) {
  // The type is a number under SS_TYPEMASK, not a set of flags, so it is switched on whole. For
  // example 0x0082 gives type 2 (right, word-wrapped), and bit 0x0080 then adds DT_NOPREFIX.
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: break;
    case SS_SIMPLE: format |= DT_SINGLELINE; break;
    default: format |= DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_STATIC, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const {
  return reinterpret_cast<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

void CStatic::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  const DWORD type = GetStyle() & SS_TYPEMASK;
  if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
    static const int kColors[3] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    // Relies on the six types running from 4 to 9 in the same colour order twice: SS_GRAYRECT
    // gives 1 and SS_GRAYFRAME gives 4 % 3 = 1, both COLOR_BTNSHADOW.
    const COLORREF color = GetSysColor(kColors[(type - SS_BLACKRECT) % 3]);
    if (type <= SS_WHITERECT) {
      dc.FillSolidRect(client, color);
    } else {
      dc.Draw3dRect(client, color, color);
    }
    return;
  }
  // Rectangles and frames have returned by now, so the parent is asked for colours only for icons,
  // bitmaps and text.
  HBRUSH brush = plat::ui::PrepareColors(this, dc, WM_CTLCOLORSTATIC);
  plat::ui::FillWithBrush(dc, client, brush);
  if (type == SS_ICON) {
    if (m_icon) dc.DrawIcon(0, 0, m_icon);
    return;
  }
  if (type == SS_BITMAP) {
    auto held = plat::ui::Share(m_bitmap);  // a bitmap deleted meanwhile is not drawn
    auto* bitmap = dynamic_cast<plat::ui::BitmapObject*>(held.get());
    if (!bitmap) return;
    const gfx::Bitmap& b = bitmap->bitmap;
    CPoint at;
    // A bitmap larger than the client gets a negative origin and shows its middle: width 140 in a
    // client of 100 starts at -20.
    if (GetStyle() & SS_CENTERIMAGE) at = CPoint((client.Width() - b.width) / 2, (client.Height() - b.height) / 2);
    plat::ui::DrawPixels(dc, at.x, at.y, b.width, b.height, [&](int x, int y) { return bitmap->ColorAt(x, y); });
    return;
  }
  CString text;
  GetWindowText(text);
  plat::ui::DrawLabel(dc, text, client, TextFormat(GetStyle()), IsWindowEnabled() != FALSE);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (plat::ui::HandleCommonMessage(this, message, wParam, lParam, [this] { Paint(); }, &result)) return result;
  switch (message) {
    case WM_CREATE:
      if ((GetStyle() & SS_TYPEMASK) == SS_BITMAP) {
        CString name;
        GetWindowText(name);
        m_ownBitmap = ::LoadBitmap(AfxGetResourceHandle(), name);
        // Going through STM_SETIMAGE sets m_bitmap and sizes the window in one place.
        if (m_ownBitmap) SetBitmap(m_ownBitmap);
      }
      if ((GetStyle() & SS_TYPEMASK) == SS_ICON) {
        CString name;
        GetWindowText(name);
        m_icon = ::LoadIcon(AfxGetResourceHandle(), name);
        if (m_icon) {
          SetWindowPos(nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return 0;
    case WM_NCDESTROY:
      // A bitmap handed in through SetBitmap stays the caller's; only the one loaded in WM_CREATE
      // is deleted.
      if (m_ownBitmap) ::DeleteObject(m_ownBitmap);
      m_ownBitmap = m_bitmap = nullptr;
      return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_NCHITTEST:
      // Labels let the mouse through to the dialog unless they notify.
      return (GetStyle() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETIMAGE: {
      HBITMAP old = m_bitmap;
      m_bitmap = reinterpret_cast<HBITMAP>(lParam);
      auto held = plat::ui::Share(m_bitmap);
      // Without a bitmap object the window keeps its size but is still repainted, which clears the
      // old picture. SS_CENTERIMAGE also keeps the size, since the bitmap is centred in it.
      if (auto* bitmap = dynamic_cast<plat::ui::BitmapObject*>(held.get());
          bitmap && (GetStyle() & SS_TYPEMASK) == SS_BITMAP && !(GetStyle() & SS_CENTERIMAGE)) {
        SetWindowPos(nullptr, 0, 0, bitmap->bitmap.width, bitmap->bitmap.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(m_bitmap);
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
