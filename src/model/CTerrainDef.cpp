/*
 * Answers terrain figures by kind and merges terrains and professions sent again into the existing
 * objects.
 */
#include "model/CTerrainDef.h"

int CTerrainDef::GetValue(int kind) const {
  switch (kind) {
    case VALUE_FOOD:
      return m_foodGrown;
    case VALUE_SCRAP:
      return m_scrapMined;
    case VALUE_TRAVEL:
      return m_travelDifficulty;
    case VALUE_SETTLEMENT:
      return m_settlementCost;
    default:
      return 0;
  }
}

// m_picture is not touched, so the old image stays even when a new picture name arrives.
void CTerrainDef::UpdateFrom(const CTerrainDef& sent) {
  CDefinition::UpdateFrom(sent);
  UpdateText(m_pictureName, sent.m_pictureName);
  m_colour = sent.m_colour;
  m_foodGrown = sent.m_foodGrown;
  m_scrapMined = sent.m_scrapMined;
  m_travelDifficulty = sent.m_travelDifficulty;
  m_settlementCost = sent.m_settlementCost;
  // A sent 4 is stored as 1; a sent 0 leaves the old value.
  if (sent.m_flag) m_flag = 1;
}

void CProfessionDef::UpdateFrom(const CProfessionDef& sent) {
  CDefinition::UpdateFrom(sent);
  UpdateText(m_pictureName, sent.m_pictureName);
}
