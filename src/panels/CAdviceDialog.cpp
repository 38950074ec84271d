/*
 * Registers the advice panel's template at static initialisation and, once the panel's window
 * exists, puts a picture window where the template has its placeholder. The message reaches its
 * control through data exchange, so a change to m_message shows only after UpdateData(FALSE).
 */
#include "panels/CAdviceDialog.h"

#include "panels/PanelResource.h"

namespace {

const bool kAdviceRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_ADVICE, 0, 0, 285, 136, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("Picture", IDC_ADVICE_PICTURE, 5, 5, 32, 25),
                       LText("Advisor Message", IDC_ADVICE_TEXT, 45, 5, 235, 110),
                       PushButton("&Ask advisor", IDC_ASK_ADVISOR, 45, 120, 60, 14),
                       PushButton("&Go there", IDC_GO_THERE, 110, 120, 50, 14),
                       DefPushButton("Done", IDOK, 240, 120, 40, 14),
                   }));

}  // namespace

CAdviceDialog::CAdviceDialog(CWnd* pParent) : CPanelDialog(IDD_ADVICE, pParent) {}

void CAdviceDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ADVICE_TEXT, m_message);
}

BOOL CAdviceDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_ADVICE_PICTURE);
  if (place && m_picture.Create(this)) {
    CRect rect;
    place->GetWindowRect(rect);
    // GetWindowRect answers screen coordinates, while a child window is placed in its parent's
    // client coordinates.
    ScreenToClient(rect);
    m_picture.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The placeholder only gives the place: shown, it would paint over the picture.
    place->ShowWindow(SW_HIDE);
  }
  return TRUE;
}
