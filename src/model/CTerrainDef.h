#pragma once
// A terrain of the rules (class id 8): what a cell of this terrain grows, yields and costs.
#include <cstdint>

#include "model/CDefinition.h"

class CImage;

class CTerrainDef : public CDefinition {
 public:
  // Kinds of GetValue.
  enum ValueKind { VALUE_FOOD = 1, VALUE_SCRAP = 2, VALUE_TRAVEL = 3, VALUE_SETTLEMENT = 4 };

  RWClassID isA() const override { return CID_TERRAIN_DEF; }

  // Food grown, scrap mined, travel difficulty or settlement cost; 0 for any other kind.
  int GetValue(int kind) const;

  // Numbers replace the old ones; the flag, once set, stays set.
  void UpdateFrom(const CTerrainDef& sent);

  CCollectableString m_pictureName;
  std::uint32_t m_colour = 0;   // red in the low byte, then green, then blue; 0: default colour
  CImage* m_picture = nullptr;  // loaded by the game screen; not owned
  int m_foodGrown = 0;          // per farmer and cycle
  int m_scrapMined = 0;         // per miner and cycle
  int m_travelDifficulty = 0;
  int m_settlementCost = 0;     // resource points per cycle
  int m_flag = 0;
};

// A profession of the rules (class id 9); the profession with id p + 1 is profession p of the
// order farmer, miner, producer, scientist, healer, soldier.
class CProfessionDef : public CDefinition {
 public:
  RWClassID isA() const override { return CID_PROFESSION_DEF; }
  void UpdateFrom(const CProfessionDef& sent);

  CCollectableString m_pictureName;
};
