/*
 * Supplies the tabbed base with three trade pages, their names and the panel size; the pages
 * differ only in their kind and in the part of the record they receive.
 */
#include "panels/CMarketNotice.h"

#include "panels/CTradePageNotice.h"

CMarketNotice::CMarketNotice(CScreenServices* services, CNation* nation, CAdvisor* advisor, MarketData* data)
    : CTabbedNotice(0), m_services(services), m_nation(nation), m_advisor(advisor), m_data(data) {}

CMarketNotice::~CMarketNotice() {
  if (GetSheet()) DestroyPanel();
}

SIZE* CMarketNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CMarketNotice::CreatePages(CNotice* pages[]) {
  // release() passes the list to the page and leaves the record's pointer null, so pages created a
  // second time would get no data.
  pages[0] = new CTradePageNotice(TPK_BUY, m_data ? m_data->buy.release() : nullptr, m_services, m_nation, m_advisor);
  pages[1] = new CTradePageNotice(TPK_SELL, m_data ? m_data->sell.release() : nullptr, m_services, m_nation, m_advisor);
  pages[2] = new CTradePageNotice(TPK_RECALL, m_data ? m_data->recall.release() : nullptr, m_services, m_nation, m_advisor);
}

const CString* CMarketNotice::GetTabNames() {
  // Static, because the caller receives a pointer to the array.
  static const CString kNames[kPages] = {"Buy", "Sell", "Recall"};
  return kNames;
}
