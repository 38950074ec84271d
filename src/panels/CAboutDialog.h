#pragma once
// The client's about box, shown modally by the application's about command.
#include "platform/ui/CDialog.h"

class CAboutDialog : public CDialog {
 public:
  CAboutDialog();
};
