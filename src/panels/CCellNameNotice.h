#pragma once
// The notices about one cell: naming it (type 42, with the capital box) and writing to its
// owner (type 21). Their answers are read from the fields when the player ends them.
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CCellMessageDialog;
class CCellNameDialog;
class CImage;

class CCellNameNotice : public CNotice {
 public:
  // Takes the record over; the background is not used.
  CCellNameNotice(CImage* background, CellNameData* data);
  ~CCellNameNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // A CellNameResult; "Done" with a name over the limit answers null and stays open.
  void* GetResult() override;
  void DestroyPanel() override;

 private:
  std::string m_label;
  std::string m_name;
  CCellAddress m_cell;
  int m_isCapital = 0;
  CFont* m_font = nullptr;
  CellNameResult m_result;
  CCellNameDialog* m_dialog = nullptr;
};

class CCellMessageNotice : public CNotice {
 public:
  // Takes the record over.
  explicit CCellMessageNotice(CellMessageData* data);
  ~CCellMessageNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // A CellMessageResult; "Send" with a text over the limit answers null and stays open.
  void* GetResult() override;
  void DestroyPanel() override;

  const std::string& GetLabel() const { return m_label; }

 private:
  std::string m_label;
  CCellAddress m_cell;
  CFont* m_font = nullptr;
  CellMessageResult m_result;
  CCellMessageDialog* m_dialog = nullptr;
};
