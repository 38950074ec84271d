#pragma once
// The "Technologies" page of the economy notice: moves the nation's technologies between the
// unused and the used list, each with its estimated cost per cycle travelling beside it. Its
// result is the two lists as edited, also when the page was never shown.
#include <memory>

#include "panels/CPageNotice.h"
#include "panels/CTechnologyPage.h"
#include "model/NoticeRecords.h"

class CListBox;

class CTechnologyNotice : public CPageNotice<CTechnologyPage> {
 public:
  // Takes the record over.
  explicit CTechnologyNotice(TechnologyData* data);
  ~CTechnologyNotice() override;

  bool OnPanelEvent(const PanelEvent* event) override;
  // A TechnologyResult.
  void* GetResult() override;
  void DestroyPanel() override;
  void OnPageActivate() override;

 private:
  // One list with its technologies, their costs and the statics of its selection.
  struct Side {
    UINT list;
    RWOrdered* items;
    RWOrdered* costs;
    UINT text;
    UINT costText;
    bool used;
  };
  Side SideOf(bool used);
  CListBox* ListOf(const Side& side) const;
  bool ShowSelection(bool used);
  bool MoveSelection(bool toUsed);
  void ClearSelection(const Side& side);
  void SelectFirst(bool used);
  void SetText(UINT id, const CString& text);
  // The description's full height, or half of it to make room for the extra text.
  void SetTextHeight(int height);

  TechnologyResult m_result;
  std::unique_ptr<RWOrdered> m_unused;
  std::unique_ptr<RWOrdered> m_used;
  OwnedList m_usedCosts;
  OwnedList m_unusedCosts;
  bool m_activated = false;
};
