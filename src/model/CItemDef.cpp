/*
 * Looks up an item's modifier factors and merges a resent item record into the held definition,
 * field by field.
 */
#include "model/CItemDef.h"

#include <algorithm>

float CItemDef::GetModifierFactor(int parameter, int count) const {
  int held = 0;
  const int* ids = m_modifiers.Ids(held);
  const float* factors = m_modifiers.Values();
  if (!ids || !factors) return 0.0f;
  // The caller's count may exceed the list held now, so it is cut to stay inside the arrays.
  count = std::min(count, held);
  for (int i = 0; i < count; ++i) {
    if (ids[i] == parameter) return factors[i];
  }
  return 0.0f;
}

CCollectableString* CItemDef::CopyText() const { return new CCollectableString(m_note.Text()); }

void CItemDef::UpdateFrom(const CItemDef& sent) {
  CDefinition::UpdateFrom(sent);
  m_cost = sent.m_cost;
  m_secondValue = sent.m_secondValue;
  m_flags = sent.m_flags;
  UpdateText(m_pictureName, sent.m_pictureName);
  m_buildableItems.UpdateFrom(sent.m_buildableItems);
  m_mineableResources.UpdateFrom(sent.m_mineableResources);
  m_requiredSciences.UpdateFrom(sent.m_requiredSciences);
  m_modifiers.UpdateFrom(sent.m_modifiers);
  m_requiredResources.UpdateFrom(sent.m_requiredResources);
  // The three operator fields change together, so a sent count of 0 keeps the old profession and
  // number as a pair.
  if (sent.m_operatorCount > 0) {
    m_operatorCount = sent.m_operatorCount;
    m_operatorProfession = sent.m_operatorProfession;
    m_operators = sent.m_operators;
  }
  UpdateText(m_note, sent.m_note);
}
