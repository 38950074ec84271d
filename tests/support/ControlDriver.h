#pragma once
// A test's hands on a dialog's controls, through the same input a player gives: clicks on a
// control by id, typing into edits, keys, list rows, check boxes and tabs; and the state of any
// control read back in one record. Every action pumps until the desktop is idle.
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CWnd.h"
#include "tests/support/UiDriver.h"

namespace dmtest {

struct ListRow {
  std::vector<CString> texts;  // one per column (list views), the line (list boxes)
  int image = -1;
  bool selected = false;
  bool focused = false;
};

struct ControlState {
  bool exists = false;
  CString className;
  CString text;
  bool visible = false;
  bool enabled = false;
  bool focused = false;
  int check = -1;              // buttons: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  std::vector<ListRow> rows;   // list boxes and list views
  std::vector<int> selected;   // the selected rows
  int top = 0;                 // the first row shown
  int selStart = 0;            // edits
  int selEnd = 0;
  std::vector<CString> tabs;   // tab controls and property sheets
  int activeTab = -1;
};

class ControlDriver {
 public:
  // Controls are looked for under `root` (a dialog, a sheet).
  ControlDriver(UiDriver& ui, CWnd* root) : m_ui(ui), m_root(root) {}

  CWnd* Control(int id) const { return m_ui.FindById(id, m_root); }
  ControlState Read(int id) const;
  static ControlState Read(CWnd* control);
  // The id of the control with the focus, 0 when the focus is not under the root.
  int FocusId() const;

  // A left click in the middle of the control (or at a point of its client area).
  void Click(int id);
  void ClickAt(int id, CPoint client);
  // A check box or radio button clicked.
  void Tick(int id) { Click(id); }
  // The focus given as Tab gives it (the text selected), then the text typed over it.
  void TypeInto(int id, const char* text);
  // A key as the keyboard gives it: down, its character (Enter, Backspace, Tab, Esc), up.
  void Keystroke(UINT vk);
  // A key with Shift, Ctrl or Alt held.
  void Keystroke(UINT modifier, UINT vk);
  // A click on a row of a list box or list view, scrolled into view first; `modifier` is
  // VK_SHIFT or VK_CONTROL held during the click, or 0.
  void SelectRow(int id, int row, UINT modifier = 0);
  // A click on tab `index` of a tab control, or of a property sheet's tab control.
  void SwitchTab(int id, int index);
  void SwitchTab(CWnd* tabOrSheet, int index);

 private:
  void ClickScreen(CPoint screen, UINT modifier = 0);

  UiDriver& m_ui;
  CWnd* m_root;
};

}  // namespace dmtest
