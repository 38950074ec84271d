#pragma once
// The dialog of the server address program: the host name and the port, with an About entry in
// its system menu.
#include "config/Resource.h"
#include "platform/ui/CDialog.h"

class CDMConfigDlg : public CDialog {
 public:
  explicit CDMConfigDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_DMCONFIG_DIALOG };
  CString m_strHostName;
  int m_nPort = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSysCommand(UINT nID, LPARAM lParam) override;
  void OnPaint() override;
  HCURSOR OnQueryDragIcon();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  HICON m_hIcon;
};
