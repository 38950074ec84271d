#pragma once
// The market notice (type 10): three trade pages, "Buy", "Sell" and "Recall", always opening on
// "Buy". Its result holds each page's TradePageResult in that order; the world link turns the
// accepted orders into requests.
#include <memory>

#include "panels/CTabbedNotice.h"
#include "model/NoticeRecords.h"

class CAdvisor;
class CNation;
class CScreenServices;

class CMarketNotice : public CTabbedNotice {
 public:
  static constexpr int kPages = 3;

  // Takes the record over.
  CMarketNotice(CScreenServices* services, CNation* nation, CAdvisor* advisor, MarketData* data);
  ~CMarketNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;

 protected:
  void CreatePages(CNotice* pages[]) override;
  int GetPageCount() override { return kPages; }
  const CString* GetTabNames() override;

 private:
  CScreenServices* m_services;
  CNation* m_nation;
  CAdvisor* m_advisor;
  std::unique_ptr<MarketData> m_data;
};
