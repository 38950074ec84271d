#pragma once
// A model event: what happened to the nation, as a code and a value that the trend monitor
// hands to the advisor. The value is a number, a definition of the rules tables, or a new
// address or record (ModelEventRecords.h) that passes to whoever receives the event.
// Destroying the event leaves its value alone.
#include <cstdint>

#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CModelEvent : public RWCollectable {
 public:
  enum Code : int {
    EV_SCIENCE_LEARNED = 1,       // the science definition
    EV_ITEM_INVENTED = 2,         // the item definition
    EV_RESOURCE_FOUND = 3,        // the resource definition
    EV_FOOD_SHORT = 4,            // 0: the food reserve is below half the population
    EV_POINTS_SHORT = 5,          // 0: resource points below the population
    EV_RESOURCE_USED_UP = 6,      // a new CResourceEventRecord
    EV_MORALE_LOW = 8,            // 0: average morale below 63
    EV_CROWDED = 11,              // 0: crowded cells with low morale
    EV_POINTS_TREND = 13,         // 0 fell, 1 rose
    EV_FOOD_TREND = 14,           // 0 fell, 1 rose
    EV_POPULATION_TREND = 15,     // 0 fell, 1 rose
    EV_EPIDEMIC = 16,             // a new CCellAddress
    EV_RIOT = 17,                 // a new CCellAddress
    EV_FESTIVAL = 18,             // a new CCellAddress
    EV_POINTS_LOST = 19,          // the amount
    EV_POINTS_WINDFALL = 20,      // the amount
    EV_FOOD_LOST = 21,            // the amount
    EV_FOOD_WINDFALL = 22,        // the amount
    EV_RESOURCES_LOST = 23,       // a new CResourceAmountRecord
    EV_RESOURCES_WINDFALL = 24,   // a new CResourceAmountRecord
    EV_CELL_NEWS = 25,            // a new CCellNewsRecord: settlement class or marks changed
    EV_SCRAP_CONSUMPTION_LOW = 26,     // the statistic's value
    EV_SCRAP_CONSUMPTION_MEDIUM = 27,  // the statistic's value
    EV_SCRAP_PRODUCTION_LOW = 28,      // the statistic's value
    EV_SCRAP_PRODUCTION_MEDIUM = 29,   // the statistic's value
    EV_SCRAP_ALL_CONSUMED = 30,        // the statistic's value
  };

  CModelEvent(int code, std::intptr_t value) : m_code(code), m_value(value) {}
  RWClassID isA() const override { return CID_MODEL_EVENT; }

  int m_code;
  std::intptr_t m_value;
};
