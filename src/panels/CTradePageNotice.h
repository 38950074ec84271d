#pragma once
// One tab of the market notice: Buy (the other nations' open orders), Sell (the nation's own
// goods) or Recall (the nation's open orders). The player picks an available entry, sets its
// units and prices and makes an order of it with "-->"; "<--" takes an order back. Only the
// page's own entries and orders change: the nation is touched when the sink sends the orders.
#include "panels/CPageNotice.h"
#include "panels/CTradePage.h"
#include "model/NoticeRecords.h"

class CAdvisor;
class CListCtrl;
class CNation;
class CScienceDef;
class CScreenServices;
class CStockEntry;
class CString;

class CTradePageNotice : public CPageNotice<CTradePage> {
 public:
  // Takes the record's entries over.
  CTradePageNotice(int kind, TradePageData* data, CScreenServices* services, CNation* nation, CAdvisor* advisor);
  ~CTradePageNotice() override;

  bool OnPanelEvent(const PanelEvent* event) override;
  // A TradePageResult: the orders made (null for none) and whether the page was ended with Done.
  void* GetResult() override;
  void DestroyPanel() override;
  void OnPageActivate() override;

  int GetKind() const { return m_kind; }
  const RWOrdered* GetEntries() const { return m_entries.get(); }
  const RWOrdered* GetOrders() const { return m_orders.get(); }

  // A row as the lists show it: own stock and orders "name [units, price/limit]", market offers
  // "name [units/price by party]".
  static CString OwnStockText(const CStockEntry& entry);
  static CString MarketOfferText(const CStockEntry& entry);

 private:
  bool OnAvailableSelected();
  bool OnOrderSelected();
  bool OnUnitsChanged();
  // The fields typed while an order is selected change that order, as "-->" would have made it.
  bool OnOrderEdited();
  bool MakeOrder();
  bool TakeOrderBack();
  void FillAvailableList();
  // The row of entry `index` of the available list rewritten in the own-stock form.
  void RefreshAvailableRow(int index);
  void InsertRow(CListCtrl* list, int index, const CStockEntry& entry, const CString& text);
  // Refuses the order in the making: the text as an error in the status line.
  bool Refuse(const char* text);
  // The index of the entry an order was made of, -1 when none.
  int SourceOf(const CStockEntry& order) const;
  // Tells the player when fewer units than typed were ordered.
  void TellCut(int typed, int units);

  int Selected(CListCtrl* list) const;
  CStockEntry* SelectedEntry() const;
  CListCtrl* Available() const;
  CListCtrl* Orders() const;
  void SetText(UINT id, const CString& text);
  CString GetText(UINT id) const;
  void Show(UINT id, bool show);
  void Enable(UINT id, bool enable);
  void FocusUnits();
  // A science's worth of `levels` levels to this page (0 on the Recall page or below level 1).
  float ValueOf(const CScienceDef* science, int levels) const;
  static CString Price(double value);

  TradePageResult m_result;
  bool m_activated = false;
  OwnedList m_entries;
  OwnedList m_orders;  // made with the first order
  int m_editedOrder = -1;  // the order the fields show and change, -1 for none
  int m_kind;
  // Over the page's orders: units x 100 x price and units x 100 x limit.
  double m_offerTotal = 0.0;
  double m_limitTotal = 0.0;
  CScreenServices* m_services;
  CNation* m_nation;
  CAdvisor* m_advisor;
};
