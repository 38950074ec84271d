/*
 * Builds dialogs from templates, runs them modally and moves data between controls and members.
 * Modal dialogs, modeless ones and pages all go through CreateFromTemplate, which makes a hidden
 * window, then its controls, then sends WM_INITDIALOG, and shows the result last. DoDataExchange
 * serves two purposes: a binding pass during creation finds the members that stand for controls,
 * and UpdateData later uses it to transfer values. DoModal adds disabling the owner, the message
 * loop and the result passed to EndDialog. Handlers can end or destroy the dialog at several
 * points, so the window is checked again after them.
 */
#include "platform/ui/CDialog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowClass.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace plat::ui {

namespace {

// A control the dialog made for itself: it goes with its window.
template <class Control>
class COwnedControl : public Control {
 public:
  // The base version runs first because the object is gone after the delete. Such a control has to
  // be made with new, and nothing may use it once its window is destroyed.
  void PostNcDestroy() override {
    Control::PostNcDestroy();
    delete this;
  }
};

bool Is(const char* className, const char* name) { return className && strcasecmp(className, name) == 0; }

void RegisterClasses() {
  // The static initialiser registers the dialog class on the first call only; the control classes
  // are asked for on every call.
  static const bool registered = [] {
    const WNDCLASS dialog{0, nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr, kDialogClass};
    return AfxRegisterClass(&dialog) != FALSE;
  }();
  (void)registered;
  RegisterControlClasses();
}

// Edits, list boxes and list views with a border have the sunken edge of the 3-D look.
void ThreeDLook(const char* className, DWORD& style, DWORD& exStyle) {
  if (!(style & WS_BORDER)) return;
  if (Is(className, WC_EDIT) || Is(className, WC_LISTBOX) || Is(className, WC_LISTVIEW)) {
    // The flat border is exchanged for the sunken edge, so the control does not carry both.
    style &= ~WS_BORDER;
    exStyle |= WS_EX_CLIENTEDGE;
  }
}

}  // namespace

// The object comes back without a window. Once it has one, destroying the window deletes it. A
// class name that matches none of these gets a plain CWnd.
CWnd* MakeControlObject(const char* className) {
  RegisterClasses();
  if (Is(className, WC_BUTTON)) return new COwnedControl<CButton>;
  if (Is(className, WC_EDIT)) return new COwnedControl<CEdit>;
  if (Is(className, WC_STATIC)) return new COwnedControl<CStatic>;
  if (Is(className, WC_LISTBOX)) return new COwnedControl<CListBox>;
  if (Is(className, WC_LISTVIEW)) return new COwnedControl<CListCtrl>;
  if (Is(className, WC_TABCONTROL)) return new COwnedControl<CTabCtrl>;
  return new COwnedControl<CWnd>;
}

// Puts the caller's object in the place of an existing control by destroying the old window and
// creating a new one with the same class, text, styles, position, font and id. It returns false if
// there is no such control or the object is already that control.
bool TakeOverControl(CWnd* dialog, int nIDC, CWnd& control) {
  CWnd* old = dialog ? dialog->GetDlgItem(nIDC) : nullptr;
  if (!old || old == &control) return false;
  const CString className = old->GetClassName();
  CString text;
  old->GetWindowText(text);
  CRect rect;
  old->GetWindowRect(rect);
  // GetWindowRect answers in screen coordinates, but a child is created in those of its parent.
  dialog->ScreenToClient(rect);
  const DWORD style = old->GetStyle(), exStyle = old->GetExStyle();
  CFont* font = old->GetFont();
  // The neighbour above is noted so the new window can return to the same place in the order of
  // the controls.
  CWnd* above = old->GetWindow(GW_HWNDPREV);
  // Everything needed has been read by now, because an owned control deletes itself here.
  old->DestroyWindow();
  // Created hidden, so it first appears with its final place and font. If creation fails, the old
  // control is already gone.
  if (!control.CreateEx(exStyle, className, text, style & ~WS_VISIBLE, rect, dialog, static_cast<UINT>(nIDC))) {
    return false;
  }
  // With no neighbour above, the old control was the topmost one, so the new one goes to the top.
  control.SetWindowPos(above ? above : &CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (font) control.SetFont(font, FALSE);
  if (style & WS_VISIBLE) control.ShowWindow(SW_SHOWNA);
  return true;
}

LRESULT EraseDialogBackground(CWnd* w, HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return FALSE;
  // The dialog is asked for its background brush by message, so a WM_CTLCOLORDLG handler can
  // choose another colour.
  auto brush = reinterpret_cast<HBRUSH>(w->SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(w)));
  CRect client;
  w->GetClientRect(client);
  FillWithBrush(*dc, client, brush);
  return TRUE;
}

}  // namespace plat::ui

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_templateId(nIDTemplate) {}

CDialog::~CDialog() {
  // Derived parts are already destroyed at this point, so messages sent while the window closes
  // reach CDialog's versions of the virtual methods.
  if (m_hWnd) DestroyWindow();
}

// --- Making the dialog -----------------------------------------------------------------------

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_templateId = nIDTemplate;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const DialogTemplate* t = plat::ui::FindDialogTemplate(nIDTemplate);
  return t ? CreateFromTemplate(*t, m_pParentWnd, Kind::Modeless) : FALSE;
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, Kind kind, const CRect* place) {
  plat::ui::RegisterClasses();
  CFont* font = plat::ui::TemplateFont(t);
  // The template's units depend on its font, so this has to be set before any rectangle below is
  // converted; MakeControls and MapDialogRect use it too.
  m_baseUnits = plat::ui::DialogBaseUnits(font);
  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (kind == Kind::Page) {
    // A page loses its own frame and becomes a child. DS_CONTROL leads to WS_EX_CONTROLPARENT
    // below, by which PreTranslateMessage knows to leave the keys to the dialog around it.
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_DISABLED | DS_MODALFRAME)) | WS_CHILD |
            DS_CONTROL;
    style &= ~WS_VISIBLE;
  }
  if (kind == Kind::Modal) style = (style & ~WS_CHILD) | WS_POPUP | WS_VISIBLE;
  if (style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  const bool child = (style & WS_CHILD) != 0;

  CRect client = plat::ui::DialogUnitsToPixels(CRect(t.x, t.y, t.x + t.cx, t.y + t.cy), m_baseUnits);
  // The template gives the size of the client area. A trial window of 1000 by 1000 shows what the
  // frame takes: if 994 by 971 is left inside, the window is made 6 wider and 29 higher than the
  // client area.
  const CRect inside = plat::ui::NonClient::ClientArea(style, exStyle, 1000, 1000);
  CRect window(client.left, client.top, client.left + client.Width() + 1000 - inside.Width(),
               client.top + client.Height() + 1000 - inside.Height());
  if (place) window = *place;
  // Without DS_ABSALIGN the position counts from the client area of the parent's top-level window.
  // If that starts at (100, 50) on the screen, a window at (10, 10) moves to (110, 60). A child is
  // already relative to its parent.
  if (!child && pParentWnd && !(style & DS_ABSALIGN)) {
    CPoint origin;
    pParentWnd->GetTopLevelParent()->ClientToScreen(&origin);
    window.OffsetRect(origin.x, origin.y);
  }
  // IDOK is the default unless MakeControls finds a default push button, so this must be set
  // before it runs.
  m_defId = IDOK;
  // WS_VISIBLE is held back until the controls exist and WM_INITDIALOG has been handled, so no
  // half-built dialog is seen.
  if (!CreateEx(exStyle, kDialogClass, t.caption, style & ~WS_VISIBLE, window, pParentWnd, 0)) return FALSE;
  SetFont(font, FALSE);
  MakeControls(t, font);
  if (!m_hWnd) return FALSE;
  CWnd* first = plat::ui::NextTabItem(this, nullptr, false);
  const BOOL focus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first)));
  // OnInitDialog may have destroyed the dialog, in which case nothing more may be done with it.
  if (!::IsWindow(this)) return FALSE;
  if (style & DS_CENTER) CenterWindow();
  // TRUE from OnInitDialog asks for the default focus; FALSE leaves the focus where the handler
  // put it. The first tab item is looked up again because the handler may have changed the
  // controls.
  if (focus && (style & WS_VISIBLE)) plat::ui::FocusControl(plat::ui::NextTabItem(this, nullptr, false));
  if (style & WS_VISIBLE) ShowWindow(child ? SW_SHOWNA : SW_SHOW);
  // Focusing and showing also run handlers, so the window may be gone by now.
  return ::IsWindow(this);
}

void CDialog::MakeControls(const DialogTemplate& t, CFont* font) {
  CDataExchange binding(this, FALSE);
  // In this pass DoDataExchange only collects pairs of id and member control. It runs before the
  // controls exist, so overrides must not rely on their windows here.
  binding.BeginBinding();
  DoDataExchange(&binding);
  bool defaultFound = false;
  for (const DialogItem& item : t.items) {
    CWnd* control = nullptr;
    for (const auto& [id, member] : binding.Bindings()) {
      // A member that already has a window is passed over, so a second item with the same id does
      // not take it again. An item without a free member gets an object of its own.
      if (static_cast<UINT>(id) == item.id && !member->m_hWnd) control = member;
    }
    const bool owned = control == nullptr;
    if (owned) {
      // A class nobody registered makes no control.
      if (!plat::ui::FindWindowClass(item.className)) continue;
      control = plat::ui::MakeControlObject(item.className);
    }
    DWORD style = item.style | WS_CHILD;
    DWORD exStyle = item.exStyle;
    plat::ui::ThreeDLook(item.className, style, exStyle);
    const CRect rect = plat::ui::DialogUnitsToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), m_baseUnits);
    // An owned control that failed once its window existed went with that window.
    if (!control->CreateEx(exStyle, item.className, item.text, style & ~WS_VISIBLE, rect, this, item.id)) continue;
    // The template's first control stays on top: each later one goes below those before it.
    control->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The font is set while the control is still hidden, so it is not first shown in another one.
    control->SetFont(font, FALSE);
    if (style & WS_VISIBLE) control->ShowWindow(SW_SHOWNA);
    // Only the first default push button in template order sets m_defId.
    if (!defaultFound && plat::ui::Is(item.className, WC_BUTTON) && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      m_defId = item.id;
      defaultFound = true;
    }
  }
}

int CDialog::DoModal() {
  const DialogTemplate* t = plat::ui::FindDialogTemplate(m_templateId);
  if (!t) return -1;
  // The whole top-level window is disabled, since blocking only a child would leave the rest of it
  // usable.
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
  if (owner && !::IsWindow(owner)) owner = nullptr;
  // An owner that is already disabled, for instance by another modal dialog, is left alone and so
  // is not enabled by mistake at the end.
  const bool disable = owner && owner->IsWindowEnabled();
  if (disable) owner->EnableWindow(FALSE);
  // A capture elsewhere ends: the dialog takes the input now.
  if (CWnd* capture = GetCapture()) {
    capture->SendMessage(WM_CANCELMODE);
    // The holder gets the chance to cancel by itself; the capture is taken away only if it still
    // has it.
    if (GetCapture() == capture) ReleaseCapture();
  }
  m_earlyResult = kNoResult;
  // Tells EndDialog that the loop has not started, so a call from OnInitDialog stores its result
  // instead of ending a loop.
  m_makingModal = true;
  int result = -1;
  const BOOL made = CreateFromTemplate(*t, owner, Kind::Modal);
  m_makingModal = false;
  // A failed creation keeps the result at -1, the same answer as for an unknown template.
  if (made) result = m_earlyResult != kNoResult ? m_earlyResult : RunModalLoop();
  // The owner takes over before the dialog goes, so the activation returns to it.
  if (disable && ::IsWindow(owner)) owner->EnableWindow(TRUE);
  if (m_hWnd) DestroyWindow();
  return result;
}

void CDialog::EndDialog(int nResult) {
  // A running loop is ended with the result. If neither state applies the call has no effect; in
  // no case does it destroy the window itself.
  if (ContinueModal()) {
    EndModalLoop(nResult);
  } else if (m_makingModal) {
    m_earlyResult = nResult;  // ended before its loop began: the loop is not run
  }
}

// --- Overridables ----------------------------------------------------------------------------

BOOL CDialog::OnInitDialog() {
  // Fills the controls from the members. An override should call this version before it reads or
  // adjusts those controls.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // Failed validation leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// TRUE reads the controls into the members and validates them; FALSE writes the members to the
// controls. Without a window it returns FALSE and DoDataExchange is not called.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange exchange(this, bSaveAndValidate);
  DoDataExchange(&exchange);
  return exchange.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The notification code is in the high word and the id in the low word. BN_CLICKED is 0, so a
  // menu command with one of these ids is handled the same way.
  if (HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg) return FALSE;
  // Only these key messages can steer the dialog; others go on to normal dispatch.
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP && pMsg->message != WM_CHAR) return FALSE;
  // A dialog inside another (a property page) leaves its keys to the one around it.
  if ((GetStyle() & WS_CHILD) && (GetExStyle() & WS_EX_CONTROLPARENT)) return FALSE;
  return plat::ui::HandleDialogKey(this, pMsg) ? TRUE : FALSE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Calls the virtual method directly, so an override of OnInitDialog needs no message map entry.
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return plat::ui::EraseDialogBackground(this, reinterpret_cast<HDC>(wParam));
    case DM_GETDEFID:
      return static_cast<LRESULT>(MAKELPARAM(static_cast<int>(m_defId), DC_HASDEFID));
    case DM_SETDEFID:
      SetDefID(static_cast<UINT>(wParam));
      return TRUE;
    case WM_CLOSE:
      // Closing acts like a click on Cancel, so OnCancel decides what happens. This works without
      // a Cancel button too; the control in lParam is then null.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(IDCANCEL)));
      return 0;
    case WM_SETFOCUS:
      // The dialog passes the focus on to its first tab item, so keys reach a control.
      if (CWnd* first = plat::ui::NextTabItem(this, nullptr, false)) plat::ui::FocusControl(first);
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// --- Controls --------------------------------------------------------------------------------

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* control = GetDlgItem(nID)) control->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  if (CWnd* control = GetDlgItem(nID)) control->GetWindowText(rString);
  return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  // The longest text, "-2147483648", needs 11 characters and the terminator.
  char text[16];
  if (bSigned) {
    // The same bits print differently by sign: 4294967295 becomes "-1" here.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(nValue));
  } else {
    std::snprintf(text, sizeof text, "%u", nValue);
  }
  SetDlgItemText(nID, text);
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString text;
  GetDlgItemText(nID, text);
  int signedValue = 0;
  UINT value = 0;
  const bool ok = bSigned ? plat::ui::ParseInt(text, signedValue) : plat::ui::ParseUInt(text, value);
  // A result of 0 may be a real value or a failure; lpTrans tells them apart.
  if (lpTrans) *lpTrans = ok ? TRUE : FALSE;
  if (!ok) return 0;
  return bSigned ? static_cast<UINT>(signedValue) : value;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (CWnd* control = GetDlgItem(nIDButton)) control->SendMessage(BM_SETCHECK, nCheck);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
  CWnd* control = GetDlgItem(nIDButton);
  return control ? static_cast<UINT>(control->SendMessage(BM_GETCHECK)) : 0;
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // The ids of a group must be consecutive. Every button in the range is set, so with ids 10 to 12
  // and 11 chosen, 10 and 12 are cleared; a choice outside the range clears them all.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
  }
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    // The lowest checked id wins; 0 means that none is checked.
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  }
  return 0;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) { plat::ui::FocusControl(pWndCtrl); }

void CDialog::NextDlgCtrl() const {
  auto* self = const_cast<CDialog*>(this);
  // The next tab item is passed through CheckedInGroup first, so the focus goes to the control
  // that call picks.
  plat::ui::FocusControl(plat::ui::CheckedInGroup(plat::ui::NextTabItem(self, GetFocus(), false)));
}

void CDialog::PrevDlgCtrl() const {
  auto* self = const_cast<CDialog*>(this);
  plat::ui::FocusControl(plat::ui::CheckedInGroup(plat::ui::NextTabItem(self, GetFocus(), true)));
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return plat::ui::NextTabItem(const_cast<CDialog*>(this), pWndCtl, bPrevious != FALSE);
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  // The group walk needs a control to start from, so null gives null here. The tab walk accepts
  // null and then starts at the first item.
  return pWndCtl ? plat::ui::NextGroupItem(pWndCtl, bPrevious != FALSE) : nullptr;
}

void CDialog::SetDefID(UINT nID) {
  auto restyle = [this](UINT id, DWORD kind) {
    CWnd* button = GetDlgItem(static_cast<int>(id));
    // Only controls that report themselves as push buttons are restyled, so a check box with this
    // id keeps its kind.
    if (button && (plat::ui::DialogCode(button) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
      button->SendMessage(BM_SETSTYLE, kind, TRUE);
    }
  };
  // The old button loses its look before m_defId changes, as both calls find their button through
  // it. Setting the same id again ends with that button as the default.
  restyle(m_defId, BS_PUSHBUTTON);
  m_defId = nID;
  restyle(m_defId, BS_DEFPUSHBUTTON);
}

// The id is in the low word and DC_HASDEFID in the high word, as in the answer to DM_GETDEFID.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(MAKELPARAM(static_cast<int>(m_defId), DC_HASDEFID)); }

void CDialog::MapDialogRect(LPRECT lpRect) const {
  if (!lpRect) return;
  // A base unit is 4 dialog units wide and 8 high, and MulDiv rounds to the nearest pixel. With
  // base units of 6 by 13, x = 50 gives 75 and y = 14 gives 22.75, so 23.
  lpRect->left = MulDiv(lpRect->left, m_baseUnits.cx, 4);
  lpRect->right = MulDiv(lpRect->right, m_baseUnits.cx, 4);
  lpRect->top = MulDiv(lpRect->top, m_baseUnits.cy, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, m_baseUnits.cy, 8);
}
