/*
 * Runs push buttons, check boxes and radio buttons from one message procedure. The check and
 * highlight accessors only send BM_ messages, so state changes in DefWindowProc whoever asks for
 * them. A mouse press or the space bar sets m_pushed; the release clears it and calls Click, which
 * updates the check state and then notifies the parent. Painting reads this state and never
 * changes it. Since the notification may destroy the button, each handler that calls Click touches
 * no member afterwards.
 */
#include "platform/ui/CButton.h"

#include <cmath>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {

constexpr int kCheckSide = 13;
constexpr int kRadioSide = 12;
constexpr int kTextGap = 4;

// The check mark, 7 x 7, inside the box's sunken edge.
constexpr const char* kCheckMark[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

bool IsPushButton(CWnd* w) { return plat::ui::DialogCode(w) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_BUTTON, lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

// The default frame follows the focus. A focused push button has it; while a sibling push button
// has the focus, this one goes without, even if its style is default. When the focus is on
// something else, such as an edit field, the frame returns to the button with the default style.
bool CButton::LooksDefault() const {
  if (!IsPush()) return false;
  CWnd* focus = GetFocus();
  if (focus == this) return true;
  if (focus && focus->GetParent() == GetParent() && IsPushButton(focus)) return false;
  return Kind() == BS_DEFPUSHBUTTON;
}

void CButton::RefreshDefaultLook() {
  Invalidate(FALSE);
  CWnd* parent = GetParent();
  if (!parent) return;
  for (CWnd* w = parent->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
    // The style bits alone are not enough, since a window of another class may use the same bits
    // for something else; the dialog code confirms that it is a push button.
    if (w != this && (w->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsPushButton(w)) w->Invalidate(FALSE);
  }
}

void CButton::SetPushed(bool pushed) {
  // Mouse moves during a press come here repeatedly, so an unchanged state must not cause a
  // repaint.
  if (m_pushed == pushed) return;
  m_pushed = pushed;
  Invalidate(FALSE);
}

// Only the automatic kinds change their own check state. The others just notify, and their owner
// decides what to show.
void CButton::Click() {
  switch (Kind()) {
    case BS_AUTOCHECKBOX: SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SetCheck(static_cast<int>((m_check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      // The rest of the group is cleared before this button is set, so two are never checked
      // together. Buttons in the group that are not automatic radio buttons keep their state.
      for (CWnd* w : plat::ui::GroupOf(this)) {
        if (w != this && (plat::ui::DialogCode(w) & DLGC_RADIOBUTTON) && (w->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
          w->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        }
      }
      SetCheck(BST_CHECKED);
      break;
    default: break;
  }
  plat::ui::NotifyCommand(this, BN_CLICKED);  // this button may be gone after it
}

void CButton::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  if (IsPush()) {
    PaintPush(dc, client);
  } else {
    PaintCheck(dc, client);
  }
}

void CButton::PaintPush(CDC& dc, const CRect& client) {
  plat::ui::PrepareColors(this, dc, WM_CTLCOLORBTN);
  CRect r = client;
  dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  if (LooksDefault()) {
    dc.Draw3dRect(r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    // The frame takes one pixel on each side, and the edge, label and focus dots are then laid out
    // inside it.
    r.DeflateRect(1, 1);
  }
  if (m_pushed) {
    dc.Draw3dRect(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  } else {
    plat::ui::DrawButtonEdge(dc, r);
  }
  CString text;
  GetWindowText(text);
  CRect label = r;
  // The label moves one pixel right and down with the pressed face.
  if (m_pushed) label.OffsetRect(1, 1);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  plat::ui::DrawLabel(dc, text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled() != FALSE);
  if (GetFocus() == this) {
    CRect focus = r;
    focus.DeflateRect(3, 3);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    plat::ui::DrawFocusDots(dc, focus);
  }
}

void CButton::PaintCheck(CDC& dc, const CRect& client) {
  // Check boxes and radio buttons are coloured as labels are.
  HBRUSH brush = plat::ui::PrepareColors(this, dc, WM_CTLCOLORSTATIC);
  plat::ui::FillWithBrush(dc, client, brush);
  const COLORREF background = dc.GetBkColor();  // the box's fill below changes it
  const bool radio = IsRadio();
  const bool enabled = IsWindowEnabled() != FALSE;
  const int side = radio ? kRadioSide : kCheckSide;
  const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
  // Centres the box in the height: in a client area 20 high, a 13-pixel check box starts 3 pixels
  // down.
  const int top = client.top + (client.Height() - side) / 2;
  const int left = leftText ? client.right - side : client.left;
  const CRect box(left, top, left + side, top + side);
  const COLORREF interior = GetSysColor(!enabled || m_pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (radio) {
    // Rings of a circle: shadows on the upper left, lights on the lower right.
    const COLORREF outer[2] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
    const COLORREF inner[2] = {GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
    const bool checked = m_check == BST_CHECKED;
    plat::ui::DrawPixels(dc, box.left, box.top, side, side, [&](int x, int y) -> std::optional<COLORREF> {
      // Distances are taken from the centre at 5.5, 5.5 of the 12-pixel square. Pixel (0, 5) lies
      // about 5.52 away, so it belongs to the outer ring, on the shadow side because dx + dy is
      // negative. Pixel (0, 0) lies about 7.78 away and stays transparent, while (5, 5) at about
      // 0.71 is part of the dot.
      const double dx = x - (side - 1) / 2.0, dy = y - (side - 1) / 2.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      const int lower = dx + dy > 0 ? 1 : 0;
      if (r > 6.0) return std::nullopt;
      if (r > 5.0) return outer[lower];
      if (r > 4.0) return inner[lower];
      if (checked && r < 2.0) return mark;
      return interior;
    });
  } else {
    plat::ui::DrawSunkenEdge(dc, box);
    CRect inside = box;
    inside.DeflateRect(2, 2);
    dc.FillSolidRect(inside, interior);
    if (m_check != BST_UNCHECKED) {
      const COLORREF color = m_check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNSHADOW) : mark;
      // The sunken edge leaves 9 x 9 pixels inside, so an offset of 1 centres the 7 x 7 mark.
      plat::ui::DrawPixels(dc, inside.left + 1, inside.top + 1, 7, 7, [&](int x, int y) -> std::optional<COLORREF> {
        if (kCheckMark[y][x] != 'X') return std::nullopt;
        return color;
      });
    }
  }
  CString text;
  GetWindowText(text);
  CRect label = leftText ? CRect(client.left, client.top, box.left - kTextGap, client.bottom)
                         : CRect(box.right + kTextGap, client.top, client.right, client.bottom);
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  dc.SetBkColor(background);
  plat::ui::DrawLabel(dc, text, label, format, enabled);
  if (GetFocus() == this) {
    CRect measured = label;
    // DT_CALCRECT only measures; nothing is drawn, and the rectangle takes the size of the text.
    dc.DrawText(text, measured, format | DT_CALCRECT);
    const int height = measured.Height();
    // The dots surround the text, not the whole label, one pixel outside it. For a label from 0 to
    // 20 and text 13 high, they run from 2 to 17.
    CRect focus(label.left - 1, label.top + (label.Height() - height) / 2 - 1, label.left + measured.Width() + 1,
                label.top + (label.Height() - height) / 2 + height + 1);
    plat::ui::DrawFocusDots(dc, focus & client);
  }
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages handled in common with other controls end here; the rest reach the switch.
  if (plat::ui::HandleCommonMessage(this, message, wParam, lParam, [this] { Paint(); }, &result)) return result;
  switch (message) {
    case WM_GETDLGCODE:
      if (IsPush()) return DLGC_BUTTON | (Kind() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return DLGC_BUTTON | (IsRadio() ? DLGC_RADIOBUTTON : 0);
    case WM_LBUTTONDOWN:
      SetFocus();
      // Moving the focus runs other windows' handlers, and one of them may destroy this button.
      if (!::IsWindow(this)) return 0;
      m_tracking = true;
      SetCapture();
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      if (m_tracking) {
        CRect client;
        GetClientRect(client);
        // Capture delivers moves from outside too, where coordinates can be negative. Dragging off
        // the button releases its look and dragging back presses it again.
        SetPushed(client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!m_tracking) return 0;
      m_tracking = false;
      // Read before it is cleared: a release outside the button finds it false, which is how a
      // press is cancelled.
      const bool clicked = m_pushed;
      SetPushed(false);
      // m_tracking is already false, so the WM_CAPTURECHANGED this causes finds nothing to undo.
      if (GetCapture() == this) ReleaseCapture();
      if (clicked) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture was taken away in the middle of a press: the press is dropped without a click.
      if (m_tracking) {
        m_tracking = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      // Key repeat sends further WM_KEYDOWN messages, and m_spaceDown makes only the first one
      // count. A mouse press in progress keeps the space bar out.
      if (wParam == VK_SPACE && !m_spaceDown && !m_tracking) {
        m_spaceDown = true;
        SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && m_spaceDown) {
        m_spaceDown = false;
        SetPushed(false);
        Click();
      }
      return 0;
    case WM_SETFOCUS:
      RefreshDefaultLook();
      return 0;
    case WM_KILLFOCUS:
      // Forgetting the key here means that a space released after the focus has moved does not
      // click.
      m_spaceDown = false;
      SetPushed(false);
      RefreshDefaultLook();
      return 0;
    case BM_GETCHECK:
      return m_check;
    case BM_SETCHECK: {
      // Values above 2 count as checked; SetCheck(-1) becomes a large unsigned number and ends up
      // there too.
      const UINT check = static_cast<UINT>(wParam) > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wParam);
      if (check != m_check) {
        m_check = check;
        Invalidate(FALSE);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value takes the low two bits and the flags lie above it: checked, pushed and
      // focused together give 1 + 4 + 8 = 13.
      return m_check | (m_pushed ? BST_PUSHED : 0) | (GetFocus() == this ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the button's kind changes; other bits passed in, such as BS_LEFTTEXT, are ignored.
      ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (lParam) Invalidate(FALSE);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled()) Click();
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
