/*
 * Lays out the report on a spied cell and ties its value lines and two lists to the dialog's
 * members. It holds no logic of its own: whoever opens the dialog fills the members and reacts to
 * "Spy again".
 */
#include "panels/CCellSpyInfoDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// Captions fill the first 60 units and their values start at 62, with rows 10 units apart from 12
// down. The invisible "Contents ButtonPane" text reserves the right edge, from 194 to 285.
// LBS_NOINTEGRALHEIGHT keeps the lists at exactly the height given instead of shrinking them to
// whole rows.
const bool kCellSpyInfoRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_CELL_SPY_INFO, 0, 0, 285, 185, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("Cell belongs to:", IDC_STATIC, 0, 0, 60, 8),
        LText("", IDC_SPY_OWNER, 62, 0, 120, 8),
        LText("Population:", IDC_STATIC, 0, 12, 60, 8),
        LText("", IDC_SPY_POPULATION, 62, 12, 40, 8),
        LText("Morale:", IDC_STATIC, 0, 22, 60, 8),
        LText("", IDC_SPY_MORALE, 62, 22, 40, 8),
        LText("Protection:", IDC_STATIC, 0, 32, 60, 8),
        LText("", IDC_SPY_PROTECTION, 62, 32, 40, 8),
        LText("Food:", IDC_STATIC, 0, 42, 60, 8),
        LText("", IDC_SPY_FOOD, 62, 42, 40, 8),
        LText("Scrap:", IDC_STATIC, 0, 52, 60, 8),
        LText("", IDC_SPY_SCRAP, 62, 52, 40, 8),
        LText("Resources in cell:", IDC_STATIC, 108, 12, 80, 8),
        ListBox(IDC_SPY_RESOURCES, 108, 21, 80, 42, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        LText("Contents ButtonPane", IDC_CONTENTS_PLACE, 194, 0, 91, 63).Not(WS_VISIBLE),
        LText("Spy history:", IDC_STATIC, 0, 68, 80, 8),
        ListBox(IDC_SPY_HISTORY, 0, 77, 285, 86, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        PushButton("&Spy again", IDC_SPY_AGAIN, 0, 167, 50, 14),
        DefPushButton("Done", IDOK, 245, 167, 40, 14),
    }));

}  // namespace

CCellSpyInfoDialog::CCellSpyInfoDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_SPY_INFO, pParent) {}

void CCellSpyInfoDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // The two lists are bound as controls, so rows added to them show without an exchange. The six
  // text lines below change on screen only after UpdateData(FALSE).
  DDX_Control(pDX, IDC_SPY_HISTORY, m_history);
  DDX_Control(pDX, IDC_SPY_RESOURCES, m_resources);
  DDX_Text(pDX, IDC_SPY_OWNER, m_owner);
  DDX_Text(pDX, IDC_SPY_POPULATION, m_population);
  DDX_Text(pDX, IDC_SPY_MORALE, m_morale);
  DDX_Text(pDX, IDC_SPY_PROTECTION, m_protection);
  DDX_Text(pDX, IDC_SPY_FOOD, m_food);
  DDX_Text(pDX, IDC_SPY_SCRAP, m_scrap);
}
