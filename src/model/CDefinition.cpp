/*
 * Orders and matches definitions by id, and merges a resent record into the object already held.
 */
#include "model/CDefinition.h"

#include <utility>

int CDefinition::compareTo(const RWCollectable* other) const {
  if (this == other) return 0;
  auto* def = dynamic_cast<const CDefinition*>(other);
  // Two definitions compare by id alone, whatever their classes; other objects get the base order.
  if (!def) return RWCollectable::compareTo(other);
  if (m_id == def->m_id) return 0;
  return m_id > def->m_id ? 1 : -1;
}

bool CDefinition::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  // Equality also needs the same class, because item 5 and science 5 share an id.
  if (!other || other->isA() != isA()) return false;
  auto* def = dynamic_cast<const CDefinition*>(other);
  return def && def->m_id == m_id;
}

void CDefinition::UpdateFrom(const CDefinition& sent) {
  UpdateText(m_name, sent.m_name);
  UpdateText(m_description, sent.m_description);
}

void CDefinition::UpdateText(CCollectableString& field, const CCollectableString& sent) {
  if (sent.Length() == 0 || sent.m_text == field.m_text) return;
  m_replacedTexts.push_back(std::make_unique<CString>(std::move(field.m_text)));
  field.m_text = sent.m_text;
}
