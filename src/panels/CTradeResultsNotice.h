#pragma once
// What the global market did with the nation's orders: purchases (type 13), sales (type 14) or
// recalled orders (type 32), a title and one line per good. No result.
#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CStockEntry;
class CString;
class CTradeResultsDialog;

class CTradeResultsNotice : public CNotice {
 public:
  // Takes the record over.
  CTradeResultsNotice(int type, TradeResultsData* data);
  ~CTradeResultsNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

  // The panel's title and the line of one entry.
  CString Title() const;
  CString Line(const CStockEntry& entry) const;

 private:
  void FillResults();

  CTradeResultsDialog* m_dialog = nullptr;
  OwnedList m_entries;
  int m_type;
  int m_diplomacyPoints = 0;
};
