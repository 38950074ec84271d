/*
 * Keeps the iterator standing on the entry to be answered next: BeginIteration steps onto the
 * first one, and Next takes its key or value before stepping on, so HasMore only tests the
 * position.
 */
#include "model/COwningHashCollection.h"

CIterator* COwningHashCollection::BeginIteration(int mode) {
  if (!m_iterator) {
    m_iterator = std::make_unique<RWHashDictionaryIterator>(*this);
  } else {
    m_iterator->reset();
  }
  m_mode = mode;
  (*m_iterator)();
  return this;
}

bool COwningHashCollection::HasMore() { return m_iterator && m_iterator->valid(); }

RWCollectable* COwningHashCollection::Next() {
  if (!HasMore()) return nullptr;
  RWCollectable* answer = m_mode == kKeys ? m_iterator->key() : m_iterator->value();
  (*m_iterator)();
  return answer;
}

// A null answer does not tell a newly inserted key from a held key whose old value was null.
RWCollectable* PutDictionaryValue(RWHashDictionary& dictionary, RWCollectable* key,
                                  RWCollectable* value) {
  bool found = false;
  RWCollectable* old = dictionary.replaceValue(key, value, found);
  if (found) return old;
  dictionary.insertKeyAndValue(key, value);
  return nullptr;
}
