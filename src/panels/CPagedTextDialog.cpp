/*
 * Lays out the paged text panel and binds its two arrow buttons to members, so that the notice can
 * enable and disable them. The page text is drawn by a separate window placed over the hidden
 * static.
 */
#include "panels/CPagedTextDialog.h"

#include "panels/PanelResource.h"

namespace {

const bool kPagedTextRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_PAGED_TEXT, 0, 0, 285, 249, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       PushButton("&<", IDC_PREVIOUS_PAGE, 0, 235, 20, 14),
                       PushButton("&>", IDC_NEXT_PAGE, 24, 235, 20, 14),
                       DefPushButton("Done", IDOK, 245, 235, 40, 14),
                       LText("", IDC_PAGE_AREA, 0, 0, 285, 234).Not(WS_VISIBLE),
                   }));

}  // namespace

CPagedTextDialog::CPagedTextDialog(CWnd* pParent) : CPanelDialog(IDD_PAGED_TEXT, pParent) {}

void CPagedTextDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // The buttons are attached in the first exchange, when the dialog initialises, so they are
  // usable once Open has succeeded.
  DDX_Control(pDX, IDC_PREVIOUS_PAGE, m_previous);
  DDX_Control(pDX, IDC_NEXT_PAGE, m_next);
}
