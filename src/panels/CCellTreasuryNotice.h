#pragma once
// The cell treasury notice (type 31): moves units of movable items between a cell and the
// nation's treasury, as two lists of rows; the cell map view sends the caravans.
#include <memory>

#include "model/COwningList.h"
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CCellTreasuryDialog;
class CListBox;

class CCellTreasuryNotice : public CNotice {
 public:
  // Takes the record over.
  explicit CCellTreasuryNotice(CellTreasuryData* data);
  ~CCellTreasuryNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A CellTreasuryResult.
  void* GetResult() override;
  void DestroyPanel() override;

  CCellTreasuryDialog* GetDialog() const { return m_dialog; }

 private:
  struct Rows : COwningList {
    Rows() : COwningList(64) {}
    ~Rows() { clearAndDestroy(); }
  };
  void FillList(CListBox& list, const RWOrdered& collection, Rows& rows);
  void MoveUnits(CListBox& toList, Rows& toRows, CListBox& fromList, Rows& fromRows, int n);
  void ShowCount(int count);

  std::unique_ptr<CellTreasuryData> m_data;
  Rows m_cellRows;
  Rows m_treasuryRows;
  CellTreasuryResult m_result;
  CCellTreasuryDialog* m_dialog = nullptr;
};
