/*
 * Works dialog controls for tests the way a user does and reads their state back. Read collects
 * what a control shows into a ControlState, picking the details by the control's type. The other
 * methods turn an id into a window, then send clicks and keys through the UiDriver and pump until
 * idle, so that a caller sees the finished result. Clicks on a missing control do nothing.
 */
#include "tests/support/ControlDriver.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/DialogNavigation.h"

namespace dmtest {

namespace {

// A property sheet stands for the tab control inside it; any other window that is not a tab
// control gives null.
CTabCtrl* TabsOf(CWnd* w) {
  if (auto* sheet = dynamic_cast<CPropertySheet*>(w)) return sheet->GetTabControl();
  return dynamic_cast<CTabCtrl*>(w);
}

void ReadListBox(CListBox& list, ControlState& state) {
  for (int i = 0; i < list.GetCount(); ++i) {
    ListRow row;
    CString text;
    list.GetText(i, text);
    row.texts.push_back(text);
    // An error is negative and counts as not selected.
    row.selected = list.GetSel(i) > 0;
    row.focused = list.GetCaretIndex() == i;
    if (row.selected) state.selected.push_back(i);
    state.rows.push_back(row);
  }
  state.top = list.GetTopIndex();
}

void ReadListView(CListCtrl& list, ControlState& state) {
  int columns = 0;
  LVCOLUMN column{};
  while (list.GetColumn(columns, &column)) ++columns;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    ListRow row;
    // A list without columns still gives one text for each row.
    for (int c = 0; c < std::max(columns, 1); ++c) row.texts.push_back(list.GetItemText(i, c));
    LVITEM item{LVIF_IMAGE, i, 0, 0, 0, nullptr, 0, 0, 0};
    list.GetItem(&item);
    row.image = item.iImage;
    row.selected = list.GetItemState(i, LVIS_SELECTED) != 0;
    row.focused = list.GetItemState(i, LVIS_FOCUSED) != 0;
    if (row.selected) state.selected.push_back(i);
    state.rows.push_back(row);
  }
  state.top = list.GetTopIndex();
}

void ReadTabs(CTabCtrl& tabs, ControlState& state) {
  for (int i = 0; i < tabs.GetItemCount(); ++i) {
    char text[256] = {};
    TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, -1, 0};
    tabs.GetItem(i, &item);
    state.tabs.emplace_back(text);
  }
  state.activeTab = tabs.GetCurSel();
}

}  // namespace

ControlState ControlDriver::Read(int id) const { return Read(Control(id)); }

ControlState ControlDriver::Read(CWnd* control) {
  ControlState state;
  // A missing or destroyed window gives the default state, with exists left unset.
  if (!control || !::IsWindow(control)) return state;
  state.exists = true;
  state.className = control->GetClassName();
  control->GetWindowText(state.text);
  state.visible = control->IsWindowVisible() != FALSE;
  state.enabled = control->IsWindowEnabled() != FALSE;
  state.focused = CWnd::GetFocus() == control;
  if (auto* button = dynamic_cast<CButton*>(control)) state.check = button->GetCheck();
  if (auto* edit = dynamic_cast<CEdit*>(control)) edit->GetSel(state.selStart, state.selEnd);
  if (auto* list = dynamic_cast<CListBox*>(control)) ReadListBox(*list, state);
  if (auto* view = dynamic_cast<CListCtrl*>(control)) ReadListView(*view, state);
  if (CTabCtrl* tabs = TabsOf(control)) ReadTabs(*tabs, state);
  // Comes after ReadTabs on purpose: for a sheet, its own active page replaces the selection of
  // the tab control.
  if (auto* sheet = dynamic_cast<CPropertySheet*>(control)) state.activeTab = sheet->GetActiveIndex();
  return state;
}

int ControlDriver::FocusId() const {
  CWnd* focus = CWnd::GetFocus();
  // 0 stands for no focus as well as for a focus outside the driven window.
  return focus && m_root->IsChild(focus) ? focus->GetDlgCtrlID() : 0;
}

void ControlDriver::ClickScreen(CPoint screen, UINT modifier) {
  if (modifier) m_ui.KeyDown(modifier);
  m_ui.Click(screen.x, screen.y);
  if (modifier) m_ui.KeyUp(modifier);
  m_ui.PumpUntilIdle();
}

void ControlDriver::Click(int id) {
  CWnd* control = Control(id);
  if (control) ClickScreen(UiDriver::ScreenPoint(control));
}

void ControlDriver::ClickAt(int id, CPoint client) {
  CWnd* control = Control(id);
  if (control) ClickScreen(UiDriver::ScreenPoint(control, client));
}

void ControlDriver::TypeInto(int id, const char* text) {
  plat::ui::FocusControl(Control(id));
  m_ui.Type(text);
  m_ui.PumpUntilIdle();
}

void ControlDriver::Keystroke(UINT vk) {
  m_ui.KeyDown(vk);
  // A key press alone brings no character here, so the keys that have one get it typed between
  // down and up; other keys send only the press and the release.
  const char character = vk == VK_RETURN ? '\r' : vk == VK_BACK ? '\b' : vk == VK_TAB ? '\t' : vk == VK_ESCAPE ? 0x1B : 0;
  if (character) m_ui.Type(std::string(1, character).c_str());
  m_ui.KeyUp(vk);
  m_ui.PumpUntilIdle();
}

void ControlDriver::Keystroke(UINT modifier, UINT vk) {
  m_ui.KeyDown(modifier);
  Keystroke(vk);
  m_ui.KeyUp(modifier);
  m_ui.PumpUntilIdle();
}

void ControlDriver::SelectRow(int id, int row, UINT modifier) {
  CWnd* control = Control(id);
  CRect rect;
  if (auto* list = dynamic_cast<CListBox*>(control)) {
    CRect client;
    list->GetClientRect(client);
    // Whole rows that fit, at least one: 50 pixels with rows of 16 show 3. With row 2 on top these
    // are rows 2 to 4, so row 5 is scrolled to the top first. The inner limit prevents a division
    // by zero.
    const int shown = std::max(1, client.Height() / std::max(1, list->GetItemHeight(0)));
    if (row < list->GetTopIndex() || row >= list->GetTopIndex() + shown) list->SetTopIndex(row);
    list->GetItemRect(row, rect);
  } else if (auto* view = dynamic_cast<CListCtrl*>(control)) {
    view->EnsureVisible(row, FALSE);
    view->GetItemRect(row, rect, LVIR_LABEL);
  } else {
    return;
  }
  m_ui.PumpUntilIdle();
  // Three pixels inside the row's left edge and halfway down, after the scrolling has settled.
  ClickScreen(UiDriver::ScreenPoint(control, CPoint(rect.left + 3, rect.CenterPoint().y)), modifier);
}

void ControlDriver::SwitchTab(int id, int index) { SwitchTab(Control(id), index); }

void ControlDriver::SwitchTab(CWnd* tabOrSheet, int index) {
  CTabCtrl* tabs = TabsOf(tabOrSheet);
  CRect rect;
  // An index without a tab has no rectangle, and nothing is clicked.
  if (!tabs || !tabs->GetItemRect(index, rect)) return;
  ClickScreen(UiDriver::ScreenPoint(tabs, rect.CenterPoint()));
}

}  // namespace dmtest
