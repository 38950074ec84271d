#pragma once
// The options panel: the switches of the sound effects and the background music.
#include "panels/CPanelDialog.h"

class COptionsDialog : public CPanelDialog {
 public:
  explicit COptionsDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  int m_effectsOn = 0;
  int m_musicOn = 0;
};
