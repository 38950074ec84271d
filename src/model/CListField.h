#pragma once
// A list field of a rules definition: ids, each with one value (a level, an amount, a factor),
// or ids alone. The server may send a table again while other threads read the definitions, so
// a new list is published whole and the lists it replaces stay allocated until the field is
// destroyed. Arrays never shrink below the longest earlier list, so a reader that took the count
// of an old list and an array of the new one still stays inside it.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

template <class Value>
class CListField {
 public:
  CListField() = default;
  CListField(const CListField&) = delete;
  CListField& operator=(const CListField&) = delete;

  int Count() const {
    const Block* block = Current();
    return block ? block->count : 0;
  }
  // The ids and their count, taken from the same list.
  const int* Ids(int& count) const {
    const Block* block = Current();
    count = block ? block->count : 0;
    return block ? block->ids.get() : nullptr;
  }
  const int* Ids() const {
    int count;
    return Ids(count);
  }
  // One value per id; null for a list of ids alone.
  const Value* Values() const {
    const Block* block = Current();
    return block ? block->values.get() : nullptr;
  }

  // Replaces the list; `values` is empty for a list of ids alone, else as long as `ids`.
  void Set(const std::vector<int>& ids, const std::vector<Value>& values) {
    const int count = static_cast<int>(ids.size());
    auto block = std::make_unique<Block>();
    block->count = count;
    block->capacity = std::max(count, m_capacity);
    block->ids = std::make_unique<int[]>(static_cast<size_t>(block->capacity));
    std::copy(ids.begin(), ids.end(), block->ids.get());
    if (!values.empty()) {
      block->values = std::make_unique<Value[]>(static_cast<size_t>(block->capacity));
      std::copy_n(values.begin(), std::min(values.size(), ids.size()), block->values.get());
    }
    m_capacity = block->capacity;
    m_current.store(block.get(), std::memory_order_release);
    m_blocks.push_back(std::move(block));
  }

  // Takes the list that the server sent, unless it is empty (a list sent with count 0 keeps the
  // old one) or equal to the one held.
  void UpdateFrom(const CListField& sent) {
    const Block* block = sent.Current();
    if (!block || block->count == 0 || Equals(*block)) return;
    std::vector<int> ids(block->ids.get(), block->ids.get() + block->count);
    std::vector<Value> values;
    if (block->values) values.assign(block->values.get(), block->values.get() + block->count);
    Set(ids, values);
  }

 private:
  struct Block {
    int count = 0;
    int capacity = 0;
    std::unique_ptr<int[]> ids;
    std::unique_ptr<Value[]> values;
  };

  const Block* Current() const { return m_current.load(std::memory_order_acquire); }

  bool Equals(const Block& other) const {
    const Block* block = Current();
    if (!block || block->count != other.count) return false;
    if (!std::equal(other.ids.get(), other.ids.get() + other.count, block->ids.get())) return false;
    if (!block->values || !other.values) return !block->values && !other.values;
    return std::equal(other.values.get(), other.values.get() + other.count, block->values.get());
  }

  std::atomic<const Block*> m_current{nullptr};
  std::vector<std::unique_ptr<Block>> m_blocks;  // the current list and every one it replaced
  int m_capacity = 0;
};
