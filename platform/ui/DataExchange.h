#pragma once
// Dialog data exchange and validation: DoDataExchange moves values between a dialog's members
// and its controls, both ways (UpdateData), and checks what the player typed. A failed check
// shows the standard message in a box, puts the focus on the field (an edit's text selected)
// and ends the exchange: the later exchanges of that pass do nothing and UpdateData answers
// FALSE. Numbers that do not fit their type count as not numbers.
#include <utility>
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CWnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members, with checks
  CWnd* m_pDlgWnd;

  // The control with that id, remembered as the one a later check concerns; null when there
  // is none (that exchange is then left out).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // The edit prepared last, null when the last control prepared is no edit.
  HWND LastEdit() const;
  // Ends the exchange as failed.
  void Fail();
  bool Failed() const { return m_failed; }
  // Nothing more is exchanged in this pass (failed, or only binding controls).
  bool Skips() const { return m_failed || m_binding; }

  // The pass a dialog runs before it makes its controls: DDX_Control names the member objects
  // that become the controls; nothing else happens.
  void BeginBinding() { m_binding = true; }
  bool Binding() const { return m_binding; }
  void Bind(int nIDC, CWnd* control) { m_bindings.emplace_back(nIDC, control); }
  const std::vector<std::pair<int, CWnd*>>& Bindings() const { return m_bindings; }

 private:
  int m_idLastControl = 0;
  bool m_editLastControl = false;
  bool m_failed = false;
  bool m_binding = false;
  std::vector<std::pair<int, CWnd*>> m_bindings;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// The check state of a check box (0, 1, 2).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button of the group that starts at nIDC, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected line of a list box, -1 for none.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Makes `rControl` the control with that id.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Checks of the value exchanged just before, when saving; DDV_MaxChars also limits the edit
// when loading.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);

namespace plat::ui {

// The standard texts of failed checks.
constexpr const char* kParseIntText = "Please enter an integer.";
constexpr const char* kParseUIntText = "Please enter a positive integer.";
constexpr const char* kRangeText = "Please enter an integer between %1 and %2.";
constexpr const char* kMaxCharsText = "Please enter no more than %1 characters.";

// Decimal texts as the exchange reads them: blanks around, a sign (not for unsigned), digits;
// false when the text is anything else or the number does not fit.
bool ParseInt(const char* text, int& value);
bool ParseUInt(const char* text, UINT& value);

}  // namespace plat::ui
