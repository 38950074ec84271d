#pragma once
// The about box of the server address program, opened from its dialog's system menu.
#include "platform/ui/CDialog.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
};
