/*
 * Defines the item panel's controls and moves their values to and from the members. The template
 * holds an empty label where the picture belongs; OnInitDialog creates the picture window in that
 * spot once the controls exist. The list lines themselves and the texts for a chosen item come
 * from the notice that owns the panel.
 */
#include "panels/CItemPickDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

const bool kItemPickRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_ITEM_PICK, 0, 0, 285, 140, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Available Items:", IDC_STATIC, 0, 0, 100, 8),
        ListBox(IDC_ITEM_LIST, 0, 10, 110, 105, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        LText("&Number Of Items:", IDC_STATIC, 0, 122, 60, 8),
        EditText(IDC_ITEM_QUANTITY, 62, 120, 40, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        AutoCheckBox("For &Trade", IDC_ITEM_FOR_TRADE, 110, 122, 60, 10, WS_TABSTOP),
        LText("", IDC_ITEM_PICTURE, 118, 0, 20, 20),
        LText("", IDC_ITEM_DESCRIPTION, 142, 0, 100, 70),
        LText("", IDC_ITEM_COSTS, 118, 74, 124, 40),
        DefPushButton("Done", IDOK, 245, 0, 40, 14),
        PushButton("Cancel", IDCANCEL, 245, 16, 40, 14),
    }));

}  // namespace

CItemPickDialog::CItemPickDialog(CWnd* pParent) : CPanelDialog(IDD_ITEM_PICK, pParent) {}

void CItemPickDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITEM_LIST, m_list);
  DDX_Control(pDX, IDC_ITEM_QUANTITY, m_quantityEdit);
  DDX_LBIndex(pDX, IDC_ITEM_LIST, m_selected);
  DDX_Text(pDX, IDC_ITEM_QUANTITY, m_quantity);
  DDX_Check(pDX, IDC_ITEM_FOR_TRADE, m_forTrade);
  DDX_Text(pDX, IDC_ITEM_DESCRIPTION, m_description);
  DDX_Text(pDX, IDC_ITEM_COSTS, m_costs);
}

BOOL CItemPickDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_ITEM_PICTURE);
  // Without the label or the picture window the panel still opens, just without a picture; users
  // of m_picture have to check its handle.
  if (!place || !m_picture.Create(this)) return TRUE;
  CRect rect;
  place->GetWindowRect(rect);
  ScreenToClient(rect);
  // Template positions are in dialog units, so the label's real rectangle in pixels is read back
  // and converted to client coordinates instead of being computed here.
  m_picture.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  place->ShowWindow(SW_HIDE);
  return TRUE;
}
