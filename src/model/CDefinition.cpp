#include "model/CDefinition.h"

int CDefinition::compareTo(const RWCollectable* other) const {
  if (this == other) return 0;
  auto* def = dynamic_cast<const CDefinition*>(other);
  if (!def) return RWCollectable::compareTo(other);
  if (m_id == def->m_id) return 0;
  return m_id > def->m_id ? 1 : -1;
}

bool CDefinition::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  if (!other || other->isA() != isA()) return false;
  auto* def = dynamic_cast<const CDefinition*>(other);
  return def && def->m_id == m_id;
}
