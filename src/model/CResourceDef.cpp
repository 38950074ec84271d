/*
 * Derives a resource's two yields from its four byte figures. UpdateFrom goes through SetRates
 * rather than copying fields, so that bytes and yields change together.
 */
#include "model/CResourceDef.h"

namespace {
float Ratio(int numerator, int denominator) {
  return denominator ? static_cast<float>(numerator) / static_cast<float>(denominator) : 0.0f;
}
}  // namespace

float CResourceDef::GetUnitValue() const {
  // The inverse of units per miner: 6 units from 4 miners make a yield of 1.5 and a value of about
  // 0.67.
  return m_miningYield > 0.0f ? 1.0f / m_miningYield : 0.0f;
}

void CResourceDef::SetRates(int miners, int units, int conversionCost, int pointValue) {
  m_miners = static_cast<std::uint8_t>(miners);
  m_units = static_cast<std::uint8_t>(units);
  m_conversionCost = static_cast<std::uint8_t>(conversionCost);
  m_pointValue = static_cast<std::uint8_t>(pointValue);
  m_miningYield = Ratio(units, miners);
  m_productionYield = Ratio(pointValue, conversionCost);
}

void CResourceDef::UpdateFrom(const CResourceDef& sent) {
  CDefinition::UpdateFrom(sent);
  SetRates(sent.m_miners, sent.m_units, sent.m_conversionCost, sent.m_pointValue);
  m_requirements.UpdateFrom(sent.m_requirements);
}
