/*
 * Hands the economy record out to the page notices that show its parts. The base class gets the
 * opening page at construction, and CreatePages then moves the parts out one by one, leaving
 * m_data an emptied shell. A null record is allowed: it opens on the industries page and gives the
 * pages null data.
 */
#include "panels/CEconomyNotice.h"

#include "panels/CAssignPeopleNotice.h"
#include "panels/CBudgetNotice.h"
#include "panels/CProductionReportNotice.h"
#include "panels/CTechnologyNotice.h"
#include "platform/sys/CString.h"

const CString EconomyTabNames[EconomyData::PAGE_COUNT] = {"Industries", "Scientists", "Producers", "Technologies",
                                                          "Budget"};

CEconomyNotice::CEconomyNotice(EconomyData* data)
    : CTabbedNotice(data ? data->initialPage : EconomyData::PAGE_INDUSTRIES), m_data(data) {}

CEconomyNotice::~CEconomyNotice() {
  if (GetSheet()) DestroyPanel();
}

SIZE* CEconomyNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CEconomyNotice::CreatePages(CNotice* pages[]) {
  EconomyData* data = m_data.get();
  // release() gives up ownership, so each page notice has to take its part over; a second call
  // would find the parts null.
  pages[EconomyData::PAGE_INDUSTRIES] = new CProductionReportNotice(data ? data->production.release() : nullptr);
  pages[EconomyData::PAGE_SCIENTISTS] = new CAssignPageNotice(nullptr, data ? data->scientists.release() : nullptr);
  pages[EconomyData::PAGE_PRODUCERS] = new CAssignPageNotice(nullptr, data ? data->producers.release() : nullptr);
  pages[EconomyData::PAGE_TECHNOLOGIES] = new CTechnologyNotice(data ? data->technology.release() : nullptr);
  pages[EconomyData::PAGE_BUDGET] = new CBudgetNotice(data ? data->budget.release() : nullptr);
}
