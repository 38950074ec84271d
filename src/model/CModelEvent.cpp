/*
 * Frees what model events carry. The value is a plain integer, so the event code alone tells which
 * type to delete.
 */
#include "model/CModelEvent.h"

#include "model/CCellAddress.h"

CDepletionRecord::~CDepletionRecord() { delete m_cell; }

CSettlementChangeRecord::~CSettlementChangeRecord() {
  delete m_cell;
  // The text is an array, so it needs the array form of delete.
  delete[] m_text;
}

void CModelEvent::DeleteValue(int code, std::intptr_t value) {
  switch (code) {
    case EV_RESOURCE_USED_UP:
      delete reinterpret_cast<CDepletionRecord*>(value);
      return;
    case EV_EPIDEMIC:
    case EV_RIOT:
    case EV_FESTIVAL:
      // These three carry a bare address with no record around it.
      delete reinterpret_cast<CCellAddress*>(value);
      return;
    case EV_RESOURCES_LOST:
    case EV_RESOURCES_WINDFALL:
      delete reinterpret_cast<CResourceAmountRecord*>(value);
      return;
    case EV_SETTLEMENT_CHANGED:
      delete reinterpret_cast<CSettlementChangeRecord*>(value);
      return;
    default:
      return;
  }
}
