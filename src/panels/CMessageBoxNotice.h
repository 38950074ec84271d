#pragma once
// The game's message box in the dialog pane: a text with "Done", "OK", "OK" and "Cancel", or
// "Yes" and "No". The poster's purpose and parameter come back in the result, so that one sink
// can tell its questions apart.
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CImage;
class CMessageBoxDialog;

class CMessageBoxNotice : public CNotice {
 public:
  // Takes the record over; the background is kept, not drawn.
  CMessageBoxNotice(CImage* background, MessageBoxData* data);
  ~CMessageBoxNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // Events of hidden controls are ignored: Esc on a box with one button does not answer
  // through the hidden second button.
  bool OnPanelEvent(const PanelEvent* event) override;
  // A MessageBoxResult.
  void* GetResult() override;
  void DestroyPanel() override;

 private:
  CFont* m_font = nullptr;
  MessageBoxResult m_result;
  CMessageBoxDialog* m_dialog = nullptr;
  std::string m_text;
  int m_purpose = 0;
  int m_parameter = 0;
  int m_mode = MBM_DONE;
};
