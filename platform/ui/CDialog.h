#pragma once
// Dialogs made from templates (DialogTemplate.h): modeless with Create, as a child window
// (WS_CHILD templates, the game's panels) or a popup; modal with DoModal, which disables the
// owner and runs a nested message loop until EndDialog. The template's controls become the
// dialog's children in template order; controls that DoDataExchange binds with DDX_Control are
// made as those member objects, the others as objects the dialog owns.
//
// Keys: see DialogNavigation.h. Enter sends WM_COMMAND with the default button's id (IDOK when
// there is none) and Esc WM_COMMAND IDCANCEL, both through OnCommand; unless OnCommand takes
// them they reach OnOK and OnCancel. A modal dialog ends there (EndDialog); a modeless one
// stays.
#include "platform/ui/CWnd.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

// The window class of dialogs.
constexpr const char* kDialogClass = "DmDialog";

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless, from template nIDTemplate, in (child templates) or owned by (popups) the parent.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Modal: IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog cannot be made or
  // goes without EndDialog.
  virtual int DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  // Checks nIDCheckButton and clears the other buttons nIDFirstButton..nIDLastButton.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  // The focus to a control (an edit gets its text selected), the next or the previous tab stop.
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(LPRECT lpRect) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  enum class Kind { Modeless, Modal, Page };
  // Makes the window and its controls from the template, then WM_INITDIALOG; a page is a
  // hidden child of the sheet at `place`.
  BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, CWnd* pParentWnd, Kind kind,
                          const CRect* place = nullptr);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  UINT TemplateId() const { return m_templateId; }

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  void MakeControls(const DialogTemplate& dialogTemplate, CFont* font);

  UINT m_templateId = 0;
  CSize m_baseUnits{8, 16};
  UINT m_defId = IDOK;
  static constexpr int kNoResult = -2;
  bool m_makingModal = false;
  int m_earlyResult = kNoResult;
};

namespace plat::ui {

// A new control object for a window class of a template, deleting itself when its window goes.
CWnd* MakeControlObject(const char* className);
// Makes `control` the control `nIDC` of the dialog in place of the one the dialog made (same
// class, text, styles, place, Z order and font); false when there is no such control.
bool TakeOverControl(CWnd* dialog, int nIDC, CWnd& control);
// The default erasing of a dialog: its client area in the brush it answers to WM_CTLCOLORDLG
// for itself (a hollow brush leaves it).
LRESULT EraseDialogBackground(CWnd* w, HDC hdc);

}  // namespace plat::ui
