/*
 * Lays out the options panel and exchanges its two check boxes with integer members. The owner
 * sets the members and calls UpdateData(FALSE) to show them, and UpdateData(TRUE) to read the
 * boxes back.
 */
#include "panels/COptionsDialog.h"

#include "panels/PanelResource.h"

namespace {

const bool kOptionsRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_OPTIONS, 0, 0, 290, 40, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       AutoCheckBox("Play sound &effects", IDC_SOUND_EFFECTS, 0, 5, 190, 10),
                       AutoCheckBox("Play &background music", IDC_BACKGROUND_MUSIC, 0, 20, 190, 10),
                       DefPushButton("Done", IDOK, 250, 5, 40, 14),
                       PushButton("Cancel", IDCANCEL, 250, 24, 40, 14),
                   }));

}  // namespace

COptionsDialog::COptionsDialog(CWnd* pParent) : CPanelDialog(IDD_OPTIONS, pParent) {}

void COptionsDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // The member takes the button state, BST_UNCHECKED or BST_CHECKED, so an owner converts its own
  // flags first.
  DDX_Check(pDX, IDC_SOUND_EFFECTS, m_effectsOn);
  DDX_Check(pDX, IDC_BACKGROUND_MUSIC, m_musicOn);
}
