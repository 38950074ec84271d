/*
 * Builds the goals panel's template in code and ties its text fields and condition list to
 * members. The picture places are generated in a loop, and their controls are found later as a
 * first id plus an index, so each of those id ranges needs kPictures consecutive free values.
 */
#include "panels/CGoalsDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

DialogTemplate GoalsTemplate() {
  std::vector<DialogItem> items = {
      LText("Goal:", IDC_STATIC, 0, 0, 24, 8),
      LText("", IDC_GOAL_NAME, 26, 0, 170, 8),
      LText("Score:", IDC_STATIC, 200, 0, 26, 8),
      LText("", IDC_GOAL_SCORE, 228, 0, 57, 8),
      LText("", IDC_GOAL_DESCRIPTION, 0, 12, 285, 26),
      Control("", IDC_GOAL_CONDITIONS, WC_LISTVIEW, LVS_REPORT | WS_BORDER | WS_VSCROLL, 0, 40, 285, 80),
  };
  for (int i = 0; i < CGoalsDialog::kPictures; ++i) {
    // Each place is 57 units wide. For the last, i = 4, x is 228: picture 230 to 248, check box
    // 250 to 260, caption 228 to 283, just inside the panel's 285.
    const int x = i * 57;
    const UINT n = static_cast<UINT>(i);
    items.push_back(LText("", IDC_PANE_PICTURE_FIRST + n, x + 2, 124, 18, 20).Not(WS_VISIBLE));
    // Disabled, so the player sees the mark but cannot change it.
    items.push_back(AutoCheckBox("", IDC_GOAL_CHECK_FIRST + n, x + 22, 130, 10, 10, WS_DISABLED).Not(WS_VISIBLE));
    items.push_back(LText("", IDC_GOAL_CAPTION_FIRST + n, x, 146, 55, 18).Not(WS_VISIBLE));
  }
  items.push_back(DefPushButton("Done", IDOK, 245, 168, 40, 14));
  return DialogResource(IDD_GOALS, 0, 0, 285, 185, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                        std::move(items));
}

const bool kGoalsRegistered = plat::ui::RegisterDialogTemplate(GoalsTemplate());

}  // namespace

CGoalsDialog::CGoalsDialog(CWnd* pParent) : CPanelDialog(IDD_GOALS, pParent) {}

void CGoalsDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GOAL_NAME, m_name);
  DDX_Text(pDX, IDC_GOAL_SCORE, m_score);
  DDX_Text(pDX, IDC_GOAL_DESCRIPTION, m_description);
  // Binds m_conditions to the list control during the exchange; before that the member has no
  // window to work on.
  DDX_Control(pDX, IDC_GOAL_CONDITIONS, m_conditions);
}
