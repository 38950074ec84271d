#pragma once
// The collectable base that the system's data classes derive from. A collection knows its
// members only through these four answers: class id, ordering, hash and equality. The defaults
// go by object identity.
#include <cstdint>

using RWClassID = std::uint16_t;

constexpr RWClassID kRWCollectableId = 0x8007;     // a class that keeps the base's id
constexpr RWClassID kRWCollectableIntId = 0x800A;  // the collectable integer

class RWCollectable {
 public:
  RWCollectable() = default;
  RWCollectable(const RWCollectable&) = default;
  RWCollectable& operator=(const RWCollectable&) = default;
  virtual ~RWCollectable() = default;

  virtual RWClassID isA() const { return kRWCollectableId; }
  // Negative, 0 or positive as this sorts before, with or after the other.
  virtual int compareTo(const RWCollectable* other) const;
  virtual unsigned hash() const;
  virtual bool isEqual(const RWCollectable* other) const { return this == other; }
};

// How the collections match a member: the same object, or one that says it equals the other.
inline bool SameCollectable(const RWCollectable* member, const RWCollectable* target) {
  return member == target || (member && target && member->isEqual(target));
}

// An integer that can live in a collection.
class RWCollectableInt : public RWCollectable {
 public:
  explicit RWCollectableInt(int value = 0) : m_value(value) {}
  RWClassID isA() const override { return kRWCollectableIntId; }
  int compareTo(const RWCollectable* other) const override;
  unsigned hash() const override { return static_cast<unsigned>(m_value); }
  bool isEqual(const RWCollectable* other) const override;

  int value() const { return m_value; }
  void value(int v) { m_value = v; }

 private:
  int m_value;
};
