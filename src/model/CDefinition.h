#pragma once
// Base of the rules definitions (class id 4): compared, hashed and told apart by id within
// their own class. A definition that the server sends again is updated in place, so pointers
// that others hold to it stay valid.
#include <memory>
#include <vector>

#include "model/CCollectableString.h"
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CDefinition : public RWCollectable {
 public:
  CDefinition() = default;
  CDefinition(int id, const char* name) : m_id(id), m_name(name) {}
  CDefinition(const CDefinition&) = delete;
  CDefinition& operator=(const CDefinition&) = delete;
  ~CDefinition() override = default;

  RWClassID isA() const override { return CID_DEFINITION; }
  // Inherited by every definition class.
  int compareTo(const RWCollectable* other) const override;
  unsigned hash() const override { return static_cast<unsigned>(m_id % 37); }
  bool isEqual(const RWCollectable* other) const override;

  const char* Name() const { return m_name.Text(); }

  // Takes the texts of a record that the server sent for this definition (an empty text keeps
  // the old one).
  void UpdateFrom(const CDefinition& sent);

  int m_id = 0;
  CCollectableString m_name;
  CCollectableString m_description;

 protected:
  // Replaces a text with the sent one unless that is empty or the same. The replaced text is
  // kept until the definition is destroyed: another thread may still be reading it.
  void UpdateText(CCollectableString& field, const CCollectableString& sent);

 private:
  std::vector<std::unique_ptr<CString>> m_replacedTexts;
};
