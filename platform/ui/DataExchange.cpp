/*
 * Moves values between dialog members and controls and checks what was typed. A DDX_ function
 * first prepares its control, which CDataExchange remembers; a DDV_ function must follow the
 * exchange of its value, since a failure goes to the control prepared last. Failures pass through
 * Tell, which shows the text and then calls Fail; from then on Skips makes the remaining calls of
 * the pass return at once. The binding pass is different: DDX_Control only records its object and
 * the others do nothing.
 */
#include "platform/ui/DataExchange.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/MessageBox.h"

namespace plat::ui {

namespace {

// The digits of a decimal text with blanks around and an optional sign: false when there are
// none or something else stands there.
bool Digits(const char* text, bool& negative, unsigned long long& magnitude, unsigned long long most) {
  // Null is read as an empty text, which then fails for want of a digit.
  const char* p = text ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // Just one sign is taken, so "+-5" stops at the minus and is refused.
  negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  magnitude = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    // Testing after each digit keeps the sum from overflowing: the callers' limits are at most
    // UINT_MAX, so ten times an accepted value still fits in 64 bits.
    if (magnitude > most) return false;
  }
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  return *p == '\0';
}

// Texts without %2 can leave out the second argument, as the character limit does.
CString Filled(const char* text, const CString& first, const CString& second = CString()) {
  CString out(text);
  out.Replace("%1", first);
  out.Replace("%2", second);
  return out;
}

// The box belongs to the dialog's window, so it is the dialog's top-level window that waits.
void Tell(CDataExchange* pDX, const CString& text) {
  if (pDX->m_pDlgWnd) {
    pDX->m_pDlgWnd->MessageBox(text, nullptr, MB_ICONEXCLAMATION);
  } else {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  // Comes after the box has closed, so the focus and the selection are set last.
  pDX->Fail();
}

}  // namespace

// The negative range reaches one further than the positive, so Digits may accept INT_MAX + 1:
// "-2147483648" passes, while "2147483648" is refused by the second check. On failure `value` is
// left as it was.
bool ParseInt(const char* text, int& value) {
  bool negative = false;
  unsigned long long magnitude = 0;
  if (!Digits(text, negative, magnitude, static_cast<unsigned long long>(INT_MAX) + 1)) return false;
  if (!negative && magnitude > static_cast<unsigned long long>(INT_MAX)) return false;
  // Negated as long long, because 2147483648 does not fit an int before its sign is applied.
  value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

// A minus sign is refused whatever follows, even in "-0".
bool ParseUInt(const char* text, UINT& value) {
  bool negative = false;
  unsigned long long magnitude = 0;
  if (!Digits(text, negative, magnitude, UINT_MAX) || negative) return false;
  value = static_cast<UINT>(magnitude);
  return true;
}

}  // namespace plat::ui

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  // A missing control clears the remembered id, so a later failure does not move the focus to an
  // earlier field.
  m_idLastControl = control ? nIDC : 0;
  m_editLastControl = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Must follow PrepareCtrl, which resets the flag.
  m_editLastControl = control != nullptr;
  return control;
}

HWND CDataExchange::LastEdit() const {
  return m_editLastControl && m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr;
}

void CDataExchange::Fail() {
  // Set before the control is looked up, so the pass ends even when there is no control to focus.
  m_failed = true;
  CWnd* control = m_idLastControl && m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr;
  if (!control) return;
  control->SetFocus();
  // Handlers run by the focus change may destroy the control, hence the second look at it. The
  // range 0 to -1 selects the whole text.
  if (m_editLastControl && ::IsWindow(control)) control->SendMessage(EM_SETSEL, 0, -1);
}

// --- Exchanges -------------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->Skips()) return;
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    control->GetWindowText(value);
  } else {
    control->SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->Skips()) return;
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    // Room enough for the longest int, "-2147483648", which takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    control->SetWindowText(text);
    return;
  }
  CString text;
  control->GetWindowText(text);
  // Parsed into a local, so the member keeps its old value when the text is refused.
  int parsed = 0;
  if (!plat::ui::ParseInt(text, parsed)) return plat::ui::Tell(pDX, plat::ui::kParseIntText);
  value = parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  if (pDX->Skips()) return;
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    control->SetWindowText(text);
    return;
  }
  CString text;
  control->GetWindowText(text);
  UINT parsed = 0;
  if (!plat::ui::ParseUInt(text, parsed)) return plat::ui::Tell(pDX, plat::ui::kParseUIntText);
  value = parsed;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->Skips()) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(control->SendMessage(BM_GETCHECK));
  } else {
    // Values outside 0 to 2 are loaded as unchecked.
    control->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value));
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->Skips()) return;
  HWND first = pDX->PrepareCtrl(nIDC);
  if (!first) return;
  // The radio buttons from the first one on, up to the next group or the first other control.
  std::vector<CWnd*> buttons;
  for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT)) {
    // The first button may carry WS_GROUP itself, as the start of its group, so only later ones
    // end the walk.
    if (w != first && (w->GetStyle() & WS_GROUP)) break;
    // If the first control is no radio button the list stays empty, and saving then gives -1.
    if (!(plat::ui::DialogCode(w) & DLGC_RADIOBUTTON)) break;
    buttons.push_back(w);
  }
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->SendMessage(BM_GETCHECK) == BST_CHECKED) value = static_cast<int>(i);
    }
    return;
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Every button is set, not just the chosen one: with three buttons and value 1 they get
    // unchecked, checked, unchecked. A value of -1 matches none and clears the group.
    buttons[i]->SendMessage(BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  if (pDX->Skips()) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(control->SendMessage(LB_GETCURSEL));
  } else {
    // An index of -1 clears the selection.
    control->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Tested before anything else and without Skips, which is also true while binding and would
  // leave the object unrecorded.
  if (pDX->Binding()) {
    pDX->Bind(nIDC, &rControl);
    return;
  }
  // An object that already has a window is left alone, so only the first ordinary pass attaches it
  // and later ones change nothing.
  if (pDX->Failed() || rControl.m_hWnd) return;
  plat::ui::TakeOverControl(pDX->m_pDlgWnd, nIDC, rControl);
}

// --- Checks ----------------------------------------------------------------------------------

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->Skips()) return;
  if (!pDX->m_bSaveAndValidate) {
    // Loading: the edit just exchanged takes no more than that.
    if (HWND edit = pDX->LastEdit()) edit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
    return;
  }
  // A text of exactly nChars characters passes.
  if (value.GetLength() <= nChars) return;
  char limit[16];
  std::snprintf(limit, sizeof limit, "%d", nChars);
  plat::ui::Tell(pDX, plat::ui::Filled(plat::ui::kMaxCharsText, limit));
}

// Both bounds are allowed values, and nothing is checked while loading. With bounds 1 and 10, a
// typed 11 brings "Please enter an integer between 1 and 10."
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->Skips() || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char low[16], high[16];
  std::snprintf(low, sizeof low, "%d", minVal);
  std::snprintf(high, sizeof high, "%d", maxVal);
  plat::ui::Tell(pDX, plat::ui::Filled(plat::ui::kRangeText, low, high));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->Skips() || !pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char low[16], high[16];
  // Printed as unsigned, so bounds above INT_MAX do not show as negative numbers.
  std::snprintf(low, sizeof low, "%u", minVal);
  std::snprintf(high, sizeof high, "%u", maxVal);
  plat::ui::Tell(pDX, plat::ui::Filled(plat::ui::kRangeText, low, high));
}
