#pragma once
// A hash dictionary (class id 16) with one built-in walk over its keys or values. One walk at a
// time: beginning a new one restarts the old, and a walk must not change the collection.
#include <memory>

#include "model/CIterator.h"
#include "model/ClassIds.h"
#include "platform/coll/RWHashDictionary.h"

class COwningHashCollection : public RWHashDictionary, public CIterator {
 public:
  static constexpr int kKeys = 1;
  static constexpr int kValues = 0;

  explicit COwningHashCollection(size_t buckets = 37) : RWHashDictionary(buckets) {}
  RWClassID isA() const override { return CID_OWNING_HASH; }

  CIterator* BeginIteration(int mode);
  bool HasMore() override;
  RWCollectable* Next() override;

 private:
  std::unique_ptr<RWHashDictionaryIterator> m_iterator;
  int m_mode = kValues;
};

// Stores key -> value. When an equal key is held, keeps the stored key, replaces its value and
// answers the old value (the caller's key was not stored); otherwise answers null.
RWCollectable* PutDictionaryValue(RWHashDictionary& dictionary, RWCollectable* key,
                                  RWCollectable* value);
