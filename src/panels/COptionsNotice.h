#pragma once
// The options notice: the player switches the sound effects and the background music on and
// off; "Done" accepts, "Cancel" keeps the switches as they were.
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CImage;
class COptionsDialog;

class COptionsNotice : public CNotice {
 public:
  // Takes the record over; the background is not drawn.
  COptionsNotice(CImage* background, OptionsData* data);
  ~COptionsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // An OptionsResult.
  void* GetResult() override;
  void DestroyPanel() override;

 private:
  CFont* m_font = nullptr;
  OptionsResult m_result;
  COptionsDialog* m_dialog = nullptr;
  int m_effectsOn = 1;
  int m_musicOn = 1;
};
