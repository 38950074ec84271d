/*
 * Gives a science one neutral modifier and merges a definition sent again into the existing
 * object.
 */
#include "model/CScienceDef.h"

namespace {
// Both arrays need as many entries as GetModifiers counts, since GetFactors reports no length.
const int kNoParameter[1] = {0};
const float kNoFactor[1] = {0.0f};
}  // namespace

const int* CScienceDef::GetModifiers(int& count) const {
  count = 1;
  return kNoParameter;
}

const float* CScienceDef::GetFactors() const { return kNoFactor; }

void CScienceDef::UpdateFrom(const CScienceDef& sent) {
  CDefinition::UpdateFrom(sent);
  m_baseResearchTime = sent.m_baseResearchTime;
  m_unlockedItems.UpdateFrom(sent.m_unlockedItems);
  m_unlockedResources.UpdateFrom(sent.m_unlockedResources);
  m_unlockedSciences.UpdateFrom(sent.m_unlockedSciences);
  m_prerequisites.UpdateFrom(sent.m_prerequisites);
}
