/*
 * Turns keyboard messages into focus moves, button clicks and commands in a dialog.
 * HandleDialogKey is the entry point: it asks the focused control through WM_GETDLGCODE which keys
 * it keeps, then passes the rest to tab, group, Enter, Escape or mnemonic handling. Nothing is
 * remembered between calls; the window tree is walked anew for each search, so controls shown,
 * hidden or disabled since the last key are taken as they are now.
 */
#include "platform/ui/DialogNavigation.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/ControlPaint.h"

namespace plat::ui {

namespace {

bool IsContainer(const CWnd* w) { return (w->GetExStyle() & WS_EX_CONTROLPARENT) && (w->GetStyle() & WS_CHILD); }

// By the window's own styles: a dialog still being made is hidden itself.
bool CanFocus(CWnd* w) { return (w->GetStyle() & WS_VISIBLE) && w->IsWindowEnabled(); }

// A hidden or disabled container drops out with everything in it and is never listed itself. Plain
// controls are listed whatever their state, so callers must filter with CanFocus; labels have to
// stay in the list because Mnemonic searches it.
void Collect(CWnd* container, std::vector<CWnd*>& out) {
  for (CWnd* w = container->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
    if (IsContainer(w)) {
      if (CanFocus(w)) Collect(w, out);
    } else {
      out.push_back(w);
    }
  }
}

// The first window from `from` up to `root` that is a dialog (it answers DM_GETDEFID).
CWnd* InnermostDialog(CWnd* root, CWnd* from) {
  // The root is not asked, just returned when nothing below it answers; a null `from` therefore
  // gives the root as well.
  for (CWnd* w = from; w && w != root; w = w->GetParent()) {
    if (w->SendMessage(DM_GETDEFID)) return w;
  }
  return root;
}

void SendCommand(CWnd* dialog, int id) {
  CWnd* control = dialog->GetDlgItem(id);
  // A disabled button blocks its command, but a missing one does not: Escape still sends IDCANCEL,
  // with a null control, in a dialog that has no Cancel button.
  if (control && !control->IsWindowEnabled()) return;
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void PressEnter(CWnd* root, CWnd* focus) {
  // A focused push button takes Enter ahead of the dialog's default button.
  if (focus && (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    focus->SendMessage(BM_CLICK);
    return;
  }
  CWnd* dialog = InnermostDialog(root, focus);
  const LRESULT def = dialog->SendMessage(DM_GETDEFID);
  // The high word shows whether the low word is a real id: 0x534B0003 sends command 3, while an
  // answer without DC_HASDEFID falls back to IDOK.
  SendCommand(dialog, HIWORD(static_cast<WPARAM>(def)) == DC_HASDEFID ? LOWORD(static_cast<WPARAM>(def)) : IDOK);
}

// Acts on the control labelled with mnemonic `c`; false when none has it.
bool Mnemonic(CWnd* root, CWnd* focus, char c) {
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::vector<CWnd*> order = TabOrder(root);
  const auto at = std::find(order.begin(), order.end(), focus);
  // The search begins after the focus and wraps, trying the focused control last: from position 2
  // of 5 the order is 3, 4, 0, 1, 2. Controls sharing a letter are thus reached in turn. A focus
  // not in the list starts at 0.
  const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    CWnd* w = order[(start + i) % order.size()];
    if (!CanFocus(w)) continue;
    const UINT code = DialogCode(w);
    // Tested on statics alone, because the low style bits mean different things in each control
    // class.
    if ((code & DLGC_STATIC) && (w->GetStyle() & SS_NOPREFIX)) continue;
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    CString text;
    w->GetWindowText(text);
    if (MnemonicOf(text) != c) continue;
    if (code & DLGC_STATIC) {
      // A label cannot take the focus, so its mnemonic goes to the next tab stop after it.
      if (CWnd* next = NextTabItem(root, w, false)) FocusControl(CheckedInGroup(next));
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      // Push buttons are clicked without being given the focus first; check boxes and radio
      // buttons below get it before the click.
      w->SendMessage(BM_CLICK);
    } else {
      FocusControl(w);
      w->SendMessage(BM_CLICK);
    }
    return true;
  }
  return false;
}

// Enter and Escape stay with a control only through DLGC_WANTALLKEYS; Tab and the arrows have
// flags of their own.
bool Wants(UINT code, UINT key) {
  if (code & DLGC_WANTALLKEYS) return true;
  switch (key) {
    case VK_TAB: return (code & DLGC_WANTTAB) != 0;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return (code & DLGC_WANTARROWS) != 0;
    default: return false;
  }
}

UINT KeyOfChar(WPARAM c) {
  switch (c) {
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    case 0x1B: return VK_ESCAPE;
    default: return 0;
  }
}

bool AltHeld() { return GetKeyState(VK_MENU) < 0; }

}  // namespace

std::vector<CWnd*> TabOrder(CWnd* root) {
  std::vector<CWnd*> out;
  Collect(root, out);
  return out;
}

// Going backwards is a forward search of the reversed list: for A, B, C and `from` B it tries A,
// then C, then B. Since `from` comes last, it is itself the answer when it is the sole usable tab
// stop.
CWnd* NextTabItem(CWnd* root, CWnd* from, bool previous) {
  std::vector<CWnd*> order = TabOrder(root);
  if (previous) std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), from);
  const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    CWnd* w = order[(start + i) % order.size()];
    if ((w->GetStyle() & WS_TABSTOP) && CanFocus(w)) return w;
  }
  return nullptr;
}

// With siblings A (WS_GROUP), B, C, D (WS_GROUP), the group of C is A, B, C. Without any WS_GROUP
// before it, the group starts at the first sibling. A control without a parent is its own group.
std::vector<CWnd*> GroupOf(CWnd* control) {
  CWnd* parent = control->GetParent();
  if (!parent) return {control};
  std::vector<CWnd*> siblings;
  for (CWnd* w = parent->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) siblings.push_back(w);
  auto at = std::find(siblings.begin(), siblings.end(), control);
  auto first = at;
  while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  auto last = at + 1;
  while (last != siblings.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
  return std::vector<CWnd*>(first, last);
}

CWnd* NextGroupItem(CWnd* control, bool previous) {
  std::vector<CWnd*> group = GroupOf(control);
  if (previous) std::reverse(group.begin(), group.end());
  const auto at = std::find(group.begin(), group.end(), control);
  const std::size_t start = static_cast<std::size_t>(at - group.begin()) + 1;
  for (std::size_t i = 0; i < group.size(); ++i) {
    CWnd* w = group[(start + i) % group.size()];
    if (CanFocus(w)) return w;
  }
  return control;
}

UINT DialogCode(CWnd* control, const MSG* msg) {
  if (!control) return 0;
  return static_cast<UINT>(
      control->SendMessage(WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

void FocusControl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  // Focus handlers may destroy the control, so it is checked before being sent anything more.
  if (::IsWindow(control) && (DialogCode(control) & DLGC_HASSETSEL)) control->SendMessage(EM_SETSEL, 0, -1);
}

CWnd* CheckedInGroup(CWnd* control) {
  if (!control || !(DialogCode(control) & DLGC_RADIOBUTTON)) return control;
  for (CWnd* w : GroupOf(control)) {
    if ((DialogCode(w) & DLGC_RADIOBUTTON) && CanFocus(w) && w->SendMessage(BM_GETCHECK) == BST_CHECKED) return w;
  }
  return control;
}

bool HandleDialogKey(CWnd* root, const MSG* msg) {
  if (!msg || !msg->hwnd || (msg->hwnd != root && !root->IsChild(msg->hwnd))) return false;
  CWnd* focus = msg->hwnd;
  const UINT code = focus == root ? 0 : DialogCode(focus, msg);
  if (msg->message == WM_CHAR) {
    // A character follows the fate of its key: if the dialog acted on the Tab keydown, the '\t' is
    // swallowed too, so it does not end up as text in a control.
    if (const UINT key = KeyOfChar(msg->wParam)) return !Wants(code, key);
    if (AltHeld()) return true;  // its mnemonic was taken with the key
    if (code & DLGC_WANTCHARS) return false;
    if (msg->wParam > ' ') Mnemonic(root, focus, static_cast<char>(msg->wParam));
    // Swallowed even when no mnemonic matched, since the control did not ask for characters.
    return true;
  }
  if (msg->message != WM_KEYDOWN) return false;
  const UINT key = static_cast<UINT>(msg->wParam);
  if (Wants(code, key)) return false;
  switch (key) {
    case VK_TAB:
      if (CWnd* next = NextTabItem(root, focus, GetKeyState(VK_SHIFT) < 0)) FocusControl(CheckedInGroup(next));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (focus == root) return false;
      CWnd* next = NextGroupItem(focus, key == VK_LEFT || key == VK_UP);
      // No other usable control in the group: the key counts as used, but no radio button is
      // clicked.
      if (next == focus) return true;
      FocusControl(next);
      if (DialogCode(next) & DLGC_RADIOBUTTON) next->SendMessage(BM_CLICK);
      return true;
    }
    case VK_RETURN:
      PressEnter(root, focus == root ? nullptr : focus);
      return true;
    case VK_ESCAPE:
      SendCommand(InnermostDialog(root, focus), IDCANCEL);
      return true;
    default:
      // Virtual key codes of letters and digits equal their upper-case ASCII codes, so the key can
      // serve as the mnemonic: 0x46 is 'F', which Mnemonic lowers to 'f'.
      if (AltHeld() && std::isalnum(static_cast<int>(key))) {
        Mnemonic(root, focus, static_cast<char>(key));
        return true;
      }
      return false;
  }
}

}  // namespace plat::ui
