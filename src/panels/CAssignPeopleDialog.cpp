/*
 * Builds the assignment panel in two sizes from one template function and registers both at static
 * initialisation. The dialog and the property page have different base classes, so the controls
 * they share live in AssignControls, and each class calls Bind from its own DoDataExchange after
 * the base class's. The same control ids in both let one engine drive either.
 */
#include "panels/CAssignPeopleDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// The controls of both panels; the page stands `down` units lower and its list, buttons and
// description take the page's sizes.
DialogTemplate AssignTemplate(UINT id, int width, int height, int down, int listHeight, int doneX,
                              CRect description, DWORD style) {
  // LBS_SORT is not among these styles: the notice uses a row's index as its category's index, so
  // rows must stay in the order they were added. LBS_NOINTEGRALHEIGHT keeps the given height
  // instead of shrinking it to whole rows.
  const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  return DialogResource(
      id, 0, 0, width, height, style, "",
      {
          ListBox(IDC_ASSIGN_LIST, 0, down, 110, listHeight, list),
          LText("Available:", IDC_STATIC, 115, down, 45, 8),
          LText("Amount", IDC_ASSIGN_AVAILABLE, 164, down, 40, 8),
          LText("Currently assigned", IDC_STATIC, 115, 9 + down, 64, 8),
          LText("Scientists", IDC_ASSIGN_UNIT, 180, 9 + down, 52, 8),
          EditText(IDC_ASSIGN_AMOUNT, 128, 20 + down, 33, 14, ES_AUTOHSCROLL | WS_TABSTOP),
          PushButton("+", IDC_ASSIGN_PLUS, 162, 19 + down, 10, 8),
          PushButton("-", IDC_ASSIGN_MINUS, 162, 27 + down, 10, 8),
          LText("(takes one from each category)", IDC_STATIC, 174, 19 + down, 60, 20),
          PushButton("Even", IDC_ASSIGN_EVEN, 115, 40 + down, 30, 14),
          PushButton("&All available", IDC_ASSIGN_ALL, 147, 40 + down, 48, 14),
          PushButton("&None", IDC_ASSIGN_NONE, 197, 40 + down, 36, 14),
          LText("", IDC_ASSIGN_DESCRIPTION, description.left, description.top, description.Width(),
                description.Height()),
          DefPushButton("Done", IDOK, doneX, down, 40, 14),
          PushButton("Cancel", IDCANCEL, doneX, 16 + down, 40, 14),
      });
}

// The dialog has a down of 0 and the page one of 5, which puts the page's Cancel button at 21
// instead of 16. The page leaves out WS_VISIBLE, so creating its window does not show it. The
// second template is registered only if the first one succeeded.
const bool kAssignRegistered =
    plat::ui::RegisterDialogTemplate(AssignTemplate(IDD_ASSIGN_PEOPLE, 285, 100, 0, 100, 245, CRect(113, 56, 285, 100),
                                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT)) &&
    plat::ui::RegisterDialogTemplate(AssignTemplate(IDD_ASSIGN_PAGE, 275, 125, 5, 119, 235, CRect(115, 62, 274, 125),
                                                    WS_CHILD | DS_SETFONT));

}  // namespace

void AssignControls::Bind(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_ASSIGN_LIST, m_list);
  DDX_Control(pDX, IDC_ASSIGN_AMOUNT, m_amount);
}

CAssignPeopleDialog::CAssignPeopleDialog(CWnd* pParent) : CPanelDialog(IDD_ASSIGN_PEOPLE, pParent) {}

void CAssignPeopleDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  Bind(pDX);
}

CAssignPage::CAssignPage() : CDMPropertyPage(IDD_ASSIGN_PAGE) {}

void CAssignPage::DoDataExchange(CDataExchange* pDX) {
  CDMPropertyPage::DoDataExchange(pDX);
  Bind(pDX);
}
