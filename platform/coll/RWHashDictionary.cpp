/*
 * Keeps pairs in insertion order in m_chain and finds them through m_index, which maps a key's
 * hash to its place in the chain. Insertion and removal must change both together. Equal keys must
 * hash alike, and a key's hash must not change while it is held, or lookups miss it. The iterator
 * walks the chain, and RWSet stores an item as its own value.
 */
#include "platform/coll/RWHashDictionary.h"

#include <unordered_set>

namespace {
unsigned HashOf(const RWCollectable* key) { return key ? key->hash() : 0u; }
}  // namespace

RWHashDictionary::Chain::iterator RWHashDictionary::Locate(const RWCollectable* key) const {
  auto range = m_index.equal_range(HashOf(key));
  for (auto it = range.first; it != range.second; ++it) {
    if (SameCollectable(it->second->key, key)) return it->second;
  }
  return m_chain.end();
}

RWCollectable* RWHashDictionary::insertKeyAndValue(RWCollectable* key, RWCollectable* value) {
  // An equal key is refused with null and the held pair stays unchanged.
  if (Locate(key) != m_chain.end()) return nullptr;
  m_chain.push_back({key, value});
  m_index.emplace(HashOf(key), std::prev(m_chain.end()));
  return key;
}

RWCollectable* RWHashDictionary::find(const RWCollectable* key) const {
  auto it = Locate(key);
  return it == m_chain.end() ? nullptr : it->key;
}

RWCollectable* RWHashDictionary::findValue(const RWCollectable* key) const {
  auto it = Locate(key);
  return it == m_chain.end() ? nullptr : it->value;
}

RWCollectable* RWHashDictionary::findKeyAndValue(const RWCollectable* key,
                                                 RWCollectable*& value) const {
  auto it = Locate(key);
  if (it == m_chain.end()) {
    value = nullptr;
    return nullptr;
  }
  value = it->value;
  return it->key;
}

RWCollectable* RWHashDictionary::replaceValue(const RWCollectable* key, RWCollectable* value,
                                              bool& found) {
  auto it = Locate(key);
  // Tells a missing key from an old value that was null.
  found = it != m_chain.end();
  if (!found) return nullptr;
  RWCollectable* old = it->value;
  it->value = value;
  return old;
}

RWCollectable* RWHashDictionary::removeKeyAndValue(const RWCollectable* key,
                                                   RWCollectable*& value) {
  value = nullptr;
  auto range = m_index.equal_range(HashOf(key));
  for (auto it = range.first; it != range.second; ++it) {
    if (!SameCollectable(it->second->key, key)) continue;
    RWCollectable* stored = it->second->key;
    value = it->second->value;
    // The chain goes first because the index entry holds the position to erase. Neither key nor
    // value is deleted; the caller receives both.
    m_chain.erase(it->second);
    m_index.erase(it);
    return stored;
  }
  return nullptr;
}

RWCollectable* RWHashDictionary::remove(const RWCollectable* key) {
  RWCollectable* value = nullptr;
  return removeKeyAndValue(key, value);
}

void RWHashDictionary::clear() {
  m_index.clear();
  m_chain.clear();
}

void RWHashDictionary::clearAndDestroy() {
  // An object may appear as both key and value, as in RWSet, or under several keys; the set makes
  // sure it is deleted once.
  std::unordered_set<RWCollectable*> deleted;
  for (const Association& a : m_chain) {
    if (a.key && deleted.insert(a.key).second) delete a.key;
    if (a.value && deleted.insert(a.value).second) delete a.value;
  }
  clear();
}

RWCollectable* RWHashDictionaryIterator::operator()() {
  const auto& chain = m_dictionary->associations();
  if (!m_started) {
    // The first call stands on the first pair and later ones advance. The current pair must not be
    // removed before the next step, which starts from it.
    m_pos = chain.begin();
    m_started = true;
  } else if (m_pos != chain.end()) {
    ++m_pos;
  }
  return m_pos == chain.end() ? nullptr : m_pos->key;
}

bool RWHashDictionaryIterator::valid() const {
  return m_started && m_pos != m_dictionary->associations().end();
}

RWCollectable* RWHashDictionaryIterator::key() const { return valid() ? m_pos->key : nullptr; }

RWCollectable* RWHashDictionaryIterator::value() const { return valid() ? m_pos->value : nullptr; }

void RWHashDictionaryIterator::reset() { m_started = false; }

RWCollectable* RWSet::insert(RWCollectable* item) {
  // An answer other than the argument means an equal item was already held and the new one was not
  // taken.
  if (RWCollectable* held = m_map.find(item)) return held;
  m_map.insertKeyAndValue(item, item);
  return item;
}
