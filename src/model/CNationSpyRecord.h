#pragma once
// What the player's spies know about one other nation (class id 24), found by the nation's
// name: the last report's sentence, the highest information level reached, twelve figures and
// the sciences, resources and items reported. The cell map view keeps the records; the world
// link fills them from nation spy reports; the notices read copies.
#include <cstdint>

#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "model/ClassIds.h"

class CNationSpyRecord : public RWCollectable {
 public:
  // The twelve figures of a report, in wire order.
  enum Figure {
    POPULATION, RESOURCE_POINTS, FOOD, DIPLOMACY, CELLS_CLAIMED, AVERAGE_MORALE, AGE, SCRAP,
    TERRITORY_LEFT, TERRITORY_TOP, TERRITORY_WIDTH, TERRITORY_HEIGHT, FIGURE_COUNT
  };
  static constexpr int kMaxLevel = 3;

  explicit CNationSpyRecord(const char* name);
  // A deep copy: lists of its own, sharing only the definitions.
  CNationSpyRecord(const CNationSpyRecord& other);
  CNationSpyRecord& operator=(const CNationSpyRecord&) = delete;
  ~CNationSpyRecord() override;

  RWClassID isA() const override { return CID_NATION_SPY_RECORD; }

  CCollectableString m_name;
  CCollectableString m_reportText;
  std::uint8_t m_level = 0;
  std::int32_t m_figures[FIGURE_COUNT] = {};
  COwningList m_sciences;   // CStockRow: a science with its level as count
  COwningList m_resources;  // CStockEntry: a resource with its count
  COwningList m_items;      // CStockRow: an item with its count
};
