/*
 * Fills the goals panel from its record: texts first, then the goal pictures with their marks and
 * captions, then the conditions split into two columns. The record is kept until DestroyPanel,
 * which drops it together with the windows, so a panel created after that would stay unfilled. The
 * destructor calls DestroyPanel too, so it must bear being run twice.
 */
#include "panels/CGoalsNotice.h"

#include <algorithm>
#include <string>

#include "panels/CGoalsDialog.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"

namespace {

constexpr int kMaxConditionChars = 255;

// The text up to the first '|', and the text after it up to the next '|' or the end.
std::pair<std::string, std::string> SplitCondition(const CCollectableString& condition) {
  // The cut comes before the search, so a '|' beyond the first 255 characters is not found and the
  // whole remaining text becomes the goal, with an empty value.
  const std::string text = condition.Text().str().substr(0, kMaxConditionChars);
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, ""};
  const size_t next = text.find('|', bar + 1);
  // For "Gold|120|x" the bars are at 4 and 8, so the value has 8 - 4 - 1 = 3 characters: "120".
  // Anything after the second bar is dropped.
  return {text.substr(0, bar), text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1)};
}

}  // namespace

CGoalsNotice::CGoalsNotice(CImage*, GoalsData* data) : m_data(data) {}

CGoalsNotice::~CGoalsNotice() { DestroyPanel(); }

SIZE* CGoalsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 185};
  return out;
}

void CGoalsNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CGoalsDialog>(pane), pane);
  m_panel = m_dialog;
  // Without a record the panel still opens, but with its fields empty and its picture places
  // hidden.
  if (!m_dialog || !m_data) return;
  CGoalsDialog& d = *m_dialog;
  d.m_name = m_data->name.c_str();
  d.m_description = m_data->description.c_str();
  d.m_score = m_data->score;
  d.UpdateData(FALSE);

  const int pictures = std::min<int>(static_cast<int>(m_data->pictures.size()), kMaxPictures);
  for (int i = 0; i < pictures; ++i) {
    const UINT n = static_cast<UINT>(i);
    if (CWnd* place = d.GetDlgItem(IDC_PANE_PICTURE_FIRST + n)) {
      CRect rect;
      // The window rectangle is in screen coordinates, while a child window is placed in its
      // parent's, hence the conversion. The static itself stays hidden and only lends its place.
      place->GetWindowRect(rect);
      d.ScreenToClient(rect);
      m_pictures[i].DrawImageInWindow(m_data->pictures[n], FALSE);
      m_pictures[i].SetBackgroundColour(PALETTERGB(0, 0, 0));
      if (m_pictures[i].Create(&d)) {
        m_pictures[i].SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    // The owned flags and names may be fewer than the pictures; a missing flag counts as not owned
    // and a missing name gives an empty caption.
    const bool owned = i < static_cast<int>(m_data->owned.size()) && m_data->owned[n];
    d.CheckDlgButton(static_cast<int>(IDC_GOAL_CHECK_FIRST + n), owned ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* check = d.GetDlgItem(IDC_GOAL_CHECK_FIRST + n)) check->ShowWindow(SW_SHOWNA);
    if (CWnd* caption = d.GetDlgItem(IDC_GOAL_CAPTION_FIRST + n)) {
      caption->SetWindowText(i < static_cast<int>(m_data->itemNames.size()) ? m_data->itemNames[n].Text().c_str() : "");
      caption->ShowWindow(SW_SHOWNA);
    }
  }

  CListCtrl& list = d.m_conditions;
  list.SetBkColor(RGB(0, 0, 0));
  list.SetTextColor(RGB(255, 255, 0));
  list.SetTextBkColor(RGB(0, 0, 0));
  CRect client;
  list.GetClientRect(client);
  // Each column takes half the list's inner width, measured at this moment.
  list.InsertColumn(0, "Goal", LVCFMT_LEFT, client.Width() / 2);
  list.InsertColumn(1, "Current value", LVCFMT_LEFT, client.Width() / 2);
  int row = 0;
  for (const CCollectableString& condition : m_data->texts) {
    const auto [goal, value] = SplitCondition(condition);
    list.InsertItem(row, goal.c_str());
    list.SetItemText(row, 1, value.c_str());
    ++row;
  }
}

void CGoalsNotice::DestroyPanel() {
  m_panel = nullptr;
  for (CPictureWnd& picture : m_pictures) {
    // Places beyond the record's pictures, or whose creation failed, have no window. The others
    // are children of the dialog and are destroyed before it closes.
    if (picture.m_hWnd) picture.DestroyWindow();
  }
  CPanelDialog::Close(m_dialog);
  m_data.reset();
}
