#pragma once
// What the sabotage and offer goods notices share: the goods available (the data record's, taken
// over) in one goods list view, the goods picked in a second, "->" and "<-" between them and the
// units field. A pick takes units from the available entry (a science only names a level, so it
// takes none) into a new entry of the picked list; taking it back returns them.
#include <memory>

#include "panels/CGoodsPickDialog.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "platform/ui/CImageList.h"

class CListCtrl;
class CNation;
class CScreenServices;
class CStockEntry;

class CGoodsPickNotice : public CNotice {
 public:
  ~CGoodsPickNotice() override;
  void DestroyPanel() override;

  const RWOrdered& GetAvailable() const { return *m_available; }
  const RWOrdered& GetPicked() const { return m_picked; }

 protected:
  // The ids of the picked list and of its "->" button.
  CGoodsPickNotice(UINT pickedListId, UINT pickId, OwnedList available, CScreenServices* services, CNation* nation);

  // Opens the panel in the pane, sets both lists up and fills the available one.
  bool OpenPanel(std::unique_ptr<CGoodsPickDialog> dialog, CWnd* pane, const CString& targetName);
  // The available list's row selected (its units into the field), "->" and "<-"; false when
  // the event is none of them.
  bool OnPickEvent(int id, bool* handled);
  // Why n units of the entry may not be picked, or null; a science's n is a level.
  virtual const char* RefusePick(const CStockEntry& entry, int n) = 0;
  // Whether a pick takes its units from the available entry (no more than it has); otherwise
  // any number may be picked and the available list stays as it is.
  virtual bool TakesUnits() const { return true; }
  // The units field's number when an available row is chosen.
  virtual int ProposedUnits(const CStockEntry& entry) const;
  // Sets up a further goods list view of the panel and adds a row to one.
  void SetUpList(CListCtrl* list);
  static void AppendRow(CListCtrl* list, const CStockEntry& entry);
  // After each pick or return.
  virtual void OnPickedChanged() {}
  // The nation's level of a science, 0 when it knows none.
  int OwnLevel(const CStockEntry& entry) const;
  bool IsPickedScience(const CStockEntry& entry) const;
  bool Refuse(const char* text);

  CGoodsPickDialog* m_dialog = nullptr;
  CScreenServices* m_services;
  CNation* m_nation;
  COwningList m_picked{16};

 private:
  bool OnAvailableSelected();
  bool Pick();
  bool TakeBack();
  CListCtrl* List(UINT id) const;
  int Selected(UINT id) const;
  void WriteAvailableRow(int index, bool replace);

  GoodsPickIds m_ids;
  UINT m_pickedListId;
  UINT m_pickId;
  OwnedList m_available;
  CImageList m_icons;
};
