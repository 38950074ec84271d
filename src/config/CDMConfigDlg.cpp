/*
 * Registers the settings dialog's template at static initialisation and runs the dialog on it. The
 * caller fills m_strHostName and m_nPort before DoModal, DoDataExchange carries them to the
 * controls and back, and the caller reads them again after OK. The window messages for the system
 * menu, painting and the drag icon are handled here, and whatever is not the dialog's own goes on
 * to CDialog.
 */
#include "config/CDMConfigDlg.h"

#include "config/CAboutDlg.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"

namespace {

const bool kConfigRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_DMCONFIG_DIALOG, 0, 0, 185, 79,
    DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "Driftmantle Configuration",
    {
        LText("Host Name:", IDC_STATIC, 7, 10, 40, 8),
        EditText(IDC_HOSTNAME, 50, 8, 128, 14, ES_AUTOHSCROLL),
        LText("Port:", IDC_STATIC, 7, 30, 40, 8),
        EditText(IDC_PORT, 50, 28, 40, 14, ES_AUTOHSCROLL),
        DefPushButton("OK", IDOK, 37, 56, 50, 14),
        PushButton("Cancel", IDCANCEL, 98, 56, 50, 14),
    }));

}  // namespace

// The icon is the program's only one; a missing icon leaves the caption and the minimised
// window without a picture.
CDMConfigDlg::CDMConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME))) {}

// One routine serves both directions: pDX tells whether the members fill the controls or the
// controls fill the members.
void CDMConfigDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HOSTNAME, m_strHostName);
  DDX_Text(pDX, IDC_PORT, m_nPort);
  // The range check must directly follow the port's DDX_Text, since a failed check returns the
  // focus to the control exchanged last. Both 0 and 65535 pass.
  DDV_MinMaxInt(pDX, m_nPort, 0, 65535);
}

BOOL CDMConfigDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    // When the string is not found the menu stays as it was, without a lone separator.
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void CDMConfigDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // The system uses the low four bits of the command id itself, so they are masked off before
  // comparing: 0x0013 also counts as 0x0010.
  if ((nID & 0xFFF0) != IDM_ABOUTBOX) return CDialog::OnSysCommand(nID, lParam);
  CAboutDlg dlgAbout;
  dlgAbout.DoModal();
}

// Minimised, the dialog shows its icon in the middle of its client area.
void CDMConfigDlg::OnPaint() {
  if (!IsIconic()) return CDialog::OnPaint();
  CPaintDC dc(this);
  SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  // Adding 1 rounds an odd remainder up: a width of 41 with an icon of 32 gives (41 - 32 + 1) / 2
  // = 5.
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CDMConfigDlg::OnQueryDragIcon() { return m_hIcon; }

BOOL CDMConfigDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // OnQueryDragIcon is reached only through this test.
  if (message == WM_QUERYDRAGICON) {
    *pResult = reinterpret_cast<LRESULT>(OnQueryDragIcon());
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}
