#pragma once
// The item pick notice (type 6): one of the invented items to build and how many, optionally for
// trade. Choosing an item shows its description, costs and picture.
#include <memory>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CImage;
class CItemPickDialog;

class CItemPickNotice : public CNotice {
 public:
  // Takes the record over; the background is not kept.
  CItemPickNotice(CImage* background, ItemPickData* data);
  ~CItemPickNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // An ItemPickResult. "Done" with a quantity that is not a whole number answers null and stays
  // open for the player to correct it.
  void* GetResult() override;
  void DestroyPanel() override;

  void FillList();

 private:
  ItemPickResult m_result;
  CItemPickDialog* m_dialog = nullptr;
  std::unique_ptr<ItemPickData> m_data;
};
