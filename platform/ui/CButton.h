#pragma once
// Buttons: push buttons (a default one drawn with a black frame; a focused push button is the
// default while it has the focus), check boxes and radio buttons. A click (press and release
// inside), the space bar, BM_CLICK or a mnemonic sends BN_CLICKED to the parent; automatic
// check boxes toggle and automatic radio buttons check themselves and clear the others of
// their group first. Check boxes and radio buttons take their colours from the parent's
// WM_CTLCOLORSTATIC answer, as labels do; push buttons ask WM_CTLCOLORBTN.
#include "platform/ui/CWnd.h"

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD BS_NOTIFY = 0x4000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  CButton() = default;
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  DWORD Kind() const { return GetStyle() & BS_TYPEMASK; }
  bool IsPush() const { return Kind() == BS_PUSHBUTTON || Kind() == BS_DEFPUSHBUTTON; }
  bool IsRadio() const { return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON; }
  // Drawn as the default: it has the focus, or it is the dialog's default and no other push
  // button has the focus.
  bool LooksDefault() const;
  void Click();
  void SetPushed(bool pushed);
  void Paint();
  void PaintPush(CDC& dc, const CRect& client);
  void PaintCheck(CDC& dc, const CRect& client);
  // The push buttons beside this one that may change their look when the focus moves.
  void RefreshDefaultLook();

  UINT m_check = BST_UNCHECKED;
  bool m_pushed = false;    // drawn pressed
  bool m_tracking = false;  // the left button went down on it
  bool m_spaceDown = false;
};
