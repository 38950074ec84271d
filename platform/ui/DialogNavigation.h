#pragma once
// The keyboard in dialogs: Tab and Shift+Tab through the enabled, visible tab stops in template
// order, arrows within a group (radio buttons are checked as the focus reaches them), Enter to
// the default button, Esc as IDCANCEL, and Alt+mnemonic (or the mnemonic alone where the
// focused control takes no characters) to the labelled control. Controls tell what keys they
// want through WM_GETDLGCODE.
//
// The order of a container's controls is its Z order from the top (the first control of the
// template is on top); children with WS_EX_CONTROLPARENT (property pages) take part with their
// own controls.
#include <vector>

#include "platform/ui/CWnd.h"

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// Dialog messages: the default push button's id (answered with DC_HASDEFID in the high word).
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

namespace plat::ui {

// The controls under `root` in tab order.
std::vector<CWnd*> TabOrder(CWnd* root);
// The next enabled, visible tab stop after `from` (before it with `previous`), wrapping round;
// null when there is none. A null `from` starts at the beginning (the end).
CWnd* NextTabItem(CWnd* root, CWnd* from, bool previous);
// The controls of `control`'s group among its siblings: from the nearest WS_GROUP at or before
// it up to the next WS_GROUP.
std::vector<CWnd*> GroupOf(CWnd* control);
// The next enabled, visible control of the group after (before) `control`, wrapping round.
CWnd* NextGroupItem(CWnd* control, bool previous);

UINT DialogCode(CWnd* control, const MSG* msg = nullptr);
// Gives the control the focus as the dialog does: an edit gets all its text selected.
void FocusControl(CWnd* control);
// The focus moves into a radio group at its checked button.
CWnd* CheckedInGroup(CWnd* control);

// Handles a keyboard message for the controls under `root`; true when it was used.
bool HandleDialogKey(CWnd* root, const MSG* msg);

}  // namespace plat::ui
