#pragma once
// A resource of the rules (class id 6): mined from deposits by miners, converted into resource
// points by producers.
#include <cstdint>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CListField.h"

class CResourceDef : public CDefinition, public CGoodsInfo {
 public:
  RWClassID isA() const override { return CID_RESOURCE_DEF; }

  // One over the mining yield; 0 while nothing can be mined.
  float GetUnitValue() const override;
  int GetKind() const override { return GOODS_RESOURCE; }
  int GetId() const override { return m_id; }
  const char* GetPictureName() const override { return "resource.gif"; }
  const char* GetName() const override { return Name(); }

  // Stores the record's bytes and the two yields: units / miners and points / conversion cost,
  // each 0 when its divisor is 0.
  void SetRates(int miners, int units, int conversionCost, int pointValue);

  // Numbers replace the old ones; an empty requirement list keeps the old one.
  void UpdateFrom(const CResourceDef& sent);

  CListField<int> m_requirements;  // science ids with their levels; none: known from the start
  float m_miningYield = 0.0f;      // units per miner and cycle
  float m_productionYield = 0.0f;  // resource points per producer and cycle
  std::uint8_t m_conversionCost = 0;
  std::uint8_t m_pointValue = 0;  // resource points that one converted unit yields
  std::uint8_t m_miners = 0;
  std::uint8_t m_units = 0;
};
