#pragma once
// Hash collections of collectables: a dictionary of key -> value associations and a set.
// Keys are found by their hash and equality. Iteration follows insertion order, so walks are
// the same run to run. The collections never delete keys or values unless asked to
// (clearAndDestroy).
#include <cstddef>
#include <list>
#include <unordered_map>

#include "platform/coll/RWCollectable.h"

class RWHashDictionary : public RWCollectable {
 public:
  struct Association {
    RWCollectable* key;
    RWCollectable* value;
  };
  using Chain = std::list<Association>;

  explicit RWHashDictionary(size_t buckets = 37) { m_index.reserve(buckets); }
  RWHashDictionary(const RWHashDictionary&) = delete;
  RWHashDictionary& operator=(const RWHashDictionary&) = delete;

  RWClassID isA() const override { return 0x8013; }

  size_t entries() const { return m_chain.size(); }
  bool isEmpty() const { return m_chain.empty(); }

  // Adds key -> value; when an equal key is held already, nothing changes and null is answered.
  RWCollectable* insertKeyAndValue(RWCollectable* key, RWCollectable* value);
  // The stored key equal to `key` (null when none).
  RWCollectable* find(const RWCollectable* key) const;
  RWCollectable* findValue(const RWCollectable* key) const;
  RWCollectable* findKeyAndValue(const RWCollectable* key, RWCollectable*& value) const;
  bool contains(const RWCollectable* key) const { return find(key) != nullptr; }
  // Stores `value` under the held key equal to `key`; answers the old value (null when none).
  RWCollectable* replaceValue(const RWCollectable* key, RWCollectable* value, bool& found);

  // Removes the association; answers the stored key (null when none).
  RWCollectable* remove(const RWCollectable* key);
  RWCollectable* removeKeyAndValue(const RWCollectable* key, RWCollectable*& value);

  void clear();
  // Deletes every distinct key and value once (a key that is its own value is deleted once).
  void clearAndDestroy();

  const Chain& associations() const { return m_chain; }

 private:
  Chain::iterator Locate(const RWCollectable* key) const;

  mutable Chain m_chain;
  std::unordered_multimap<unsigned, Chain::iterator> m_index;
};

// Walks a dictionary in insertion order: each call of operator() moves to the next
// association and answers its key, null at the end.
class RWHashDictionaryIterator {
 public:
  explicit RWHashDictionaryIterator(const RWHashDictionary& dictionary)
      : m_dictionary(&dictionary) {}
  RWCollectable* operator()();
  // True while the iterator stands on an association (after a call of operator() that found one).
  bool valid() const;
  RWCollectable* key() const;
  RWCollectable* value() const;
  void reset();

 private:
  const RWHashDictionary* m_dictionary;
  RWHashDictionary::Chain::const_iterator m_pos{};
  bool m_started = false;
};

class RWSet : public RWCollectable {
 public:
  explicit RWSet(size_t buckets = 37) : m_map(buckets) {}
  RWSet(const RWSet&) = delete;
  RWSet& operator=(const RWSet&) = delete;

  RWClassID isA() const override { return 0x8014; }

  size_t entries() const { return m_map.entries(); }
  bool isEmpty() const { return m_map.isEmpty(); }
  // Answers the member now held: `item`, or the equal member that was there already.
  RWCollectable* insert(RWCollectable* item);
  RWCollectable* find(const RWCollectable* item) const { return m_map.find(item); }
  bool contains(const RWCollectable* item) const { return m_map.contains(item); }
  RWCollectable* remove(const RWCollectable* item) { return m_map.remove(item); }
  void clear() { m_map.clear(); }
  void clearAndDestroy() { m_map.clearAndDestroy(); }
  const RWHashDictionary::Chain& members() const { return m_map.associations(); }

 private:
  RWHashDictionary m_map;
};
