#pragma once
// An item of the rules (class id 5): a technology (flag bit 0), whose effects apply to the whole
// nation, or a tool, which works where its units are placed.
#include <cstdint>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CListField.h"
#include "model/CModifierInfo.h"

class CItemDef : public CDefinition, public CModifierInfo, public CGoodsInfo {
 public:
  static constexpr std::uint32_t kTechnology = 1;  // flag bit 0

  RWClassID isA() const override { return CID_ITEM_DEF; }

  const int* GetModifiers(int& count) const override { return m_modifiers.Ids(count); }
  const float* GetFactors() const override { return m_modifiers.Values(); }
  int GetOperators() const override { return m_operators; }
  int GetId() const override { return m_id; }

  float GetUnitValue() const override { return static_cast<float>(m_cost) * 1.5f; }
  int GetKind() const override { return GOODS_ITEM; }
  const char* GetPictureName() const override { return "item.gif"; }
  const char* GetName() const override { return Name(); }

  // The factor of the first of the first `count` modifiers that changes `parameter`; 0 when none.
  float GetModifierFactor(int parameter, int count) const;
  // A new copy of the note; the caller owns it.
  CCollectableString* CopyText() const;

  // Numbers replace the old ones; empty texts and lists, and an operators list of count 0,
  // keep the old ones.
  void UpdateFrom(const CItemDef& sent);

  std::uint32_t m_flags = 0;
  CCollectableString m_pictureName;
  int m_cost = 0;          // resource points, 0..65,535
  int m_secondValue = 0;   // 0..65,535
  int m_operatorCount = 0; // entries of the operators list as last sent (0 or 1)
  int m_operators = 0;     // people needed to operate one unit
  int m_operatorProfession = 0;  // 1-based profession id of those people
  CListField<int> m_requiredResources;  // resource ids with amounts
  CListField<int> m_buildableItems;     // ids of the items this item allows to build
  CListField<int> m_mineableResources;  // ids of the resources this item allows to mine
  CListField<int> m_requiredSciences;   // science ids with levels
  CListField<float> m_modifiers;        // simulation parameter ids with factors
  CCollectableString m_note;
};
