#pragma once
// Base of the rules definitions (class id 4): compared, hashed and told apart by id within
// their own class.
#include "model/CCollectableString.h"
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CDefinition : public RWCollectable {
 public:
  CDefinition() = default;
  ~CDefinition() override = default;

  RWClassID isA() const override { return CID_DEFINITION; }
  // Inherited by every definition class.
  int compareTo(const RWCollectable* other) const override;
  unsigned hash() const override { return static_cast<unsigned>(m_id % 37); }
  bool isEqual(const RWCollectable* other) const override;

  int m_id = 0;
  CCollectableString m_name;
  CCollectableString m_description;
};
