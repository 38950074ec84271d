#pragma once
// A text with "Done" (types 18 and 29). The list of the record travels with the notice back to
// the sink and is destroyed with its members when the panel goes.
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CInfoTextDialog;

class CInfoTextNotice : public CNotice {
 public:
  // Takes the record over.
  explicit CInfoTextNotice(InfoTextData* data);
  ~CInfoTextNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // An InfoTextResult.
  void* GetResult() override;
  void DestroyPanel() override;

 private:
  std::string m_text;
  OwnedList m_list;
  CFont* m_font = nullptr;
  InfoTextResult m_result;
  CInfoTextDialog* m_dialog = nullptr;
};
