#pragma once
// Class ids of the system's collectable classes. Ids 0x8000 and above belong to the
// collection layer (platform/coll); no class answers 2.
#include "platform/coll/RWCollectable.h"

enum : RWClassID {
  CID_CELL_ADDRESS = 1,
  CID_STRING = 3,
  CID_DEFINITION = 4,  // also every kind of random cell event
  CID_ITEM_DEF = 5,
  CID_RESOURCE_DEF = 6,
  CID_SCIENCE_DEF = 7,
  CID_TERRAIN_DEF = 8,
  CID_PROFESSION_DEF = 9,
  CID_INT_PAIR = 10,
  CID_FOOD_DEF = 11,
  CID_RESOURCE_POINTS_DEF = 12,
  CID_STOCK_ROW = 13,
  CID_STOCK_ENTRY = 14,
  CID_OWNING_LIST = 15,
  CID_OWNING_HASH = 16,
  CID_BUDGET_NODE = 17,
  CID_COUNTED_BUFFER = 18,
  CID_CARAVAN = 19,
  CID_SOUND_CLIP = 20,
  CID_IMAGE = 21,
  CID_ROUTE_NODE = 22,
  CID_CELL_INFO = 23,
  CID_NATION_SPY_RECORD = 24,
  CID_MODEL_EVENT = 25,
  CID_ADVICE_ENTRY = 26,
  CID_ATTACK_ORDER = 27,
};
