#pragma once
// A science of the rules (class id 7): researched in levels, it unlocks items, resources and
// further sciences.
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CListField.h"
#include "model/CModifierInfo.h"

class CScienceDef : public CDefinition, public CModifierInfo, public CGoodsInfo {
 public:
  RWClassID isA() const override { return CID_SCIENCE_DEF; }

  // One modifier: parameter 0 with factor 0, so research tables file a science under 0.
  const int* GetModifiers(int& count) const override;
  const float* GetFactors() const override;
  int GetOperators() const override { return 0; }
  int GetId() const override { return m_id; }

  float GetUnitValue() const override { return 200.0f; }
  int GetKind() const override { return GOODS_SCIENCE; }
  const char* GetPictureName() const override { return "science.gif"; }
  const char* GetName() const override { return Name(); }

  // The research time replaces the old one; empty texts and lists keep the old ones. The
  // research counters belong to the nation and stay.
  void UpdateFrom(const CScienceDef& sent);

  int m_baseResearchTime = 0;  // cycles
  int m_cyclesNeeded = 0;
  int m_cyclesCounted = 0;
  CListField<int> m_unlockedItems;
  CListField<int> m_unlockedResources;
  CListField<int> m_unlockedSciences;
  CListField<int> m_prerequisites;  // science ids with levels; none: learned from the start
};
