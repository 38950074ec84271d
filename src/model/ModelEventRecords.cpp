/*
 * Frees what a model event's value points to, choosing the record type by the event code alone, so
 * code and value must belong together.
 */
#include "model/ModelEventRecords.h"

#include "model/CCellAddress.h"
#include "model/CTrendMonitor.h"

void DeleteModelEventValue(int code, std::intptr_t value) {
  if (!value) return;
  switch (code) {
    case CTrendMonitor::EV_RESOURCE_USED_UP: {
      auto* record = reinterpret_cast<CResourceEventRecord*>(value);
      delete record->cell;
      delete record;
      return;
    }
    case CTrendMonitor::EV_EPIDEMIC:
    case CTrendMonitor::EV_RIOT:
    case CTrendMonitor::EV_FESTIVAL:
      delete reinterpret_cast<CCellAddress*>(value);
      return;
    case CTrendMonitor::EV_RESOURCES_LOST:
    case CTrendMonitor::EV_RESOURCES_WINDFALL:
      delete reinterpret_cast<CResourceAmountRecord*>(value);
      return;
    case CTrendMonitor::EV_CELL_NEWS: {
      auto* record = reinterpret_cast<CCellNewsRecord*>(value);
      delete record->cell;
      delete[] record->text;
      delete record;
      return;
    }
    default:
      // The value may be a plain number here and must not be deleted; a new code that carries a
      // record needs its own case.
      return;
  }
}
