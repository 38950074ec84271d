/*
 * Builds the table of state rows as data arrive and lets other threads read it meanwhile. GetRow
 * publishes each block and row with a compare-and-swap, FindRow only looks, and MergeStates writes
 * into a row that either has given. Clear unhooks whole blocks and keeps them until the map itself
 * is destroyed.
 */
#include "map/CCellStateMap.h"

void CCellStateRow::MergeStates(const unsigned char* buffer, int offset, int first, int count, int keep) {
  for (int i = 0; i < count; ++i) {
    const int d = first + i;
    // With keep 0x80, an old 0x85 and a new 0x03 give 0x83.
    SetState(d, buffer[offset + i] | (GetState(d) & keep));
  }
}

CCellStateMap::Block::~Block() {
  for (auto& row : rows) delete row.load(std::memory_order_relaxed);
}

CCellStateMap::CCellStateMap() : m_blocks(new std::atomic<Block*>[kBlocks * kBlocks]()) {}

CCellStateMap::~CCellStateMap() {
  for (int i = 0; i < kBlocks * kBlocks; ++i) delete m_blocks[i].load(std::memory_order_relaxed);
}

CCellStateRow* CCellStateMap::FindRow(int a, int b, int c) const {
  if (!InWorld(a, b, c)) return nullptr;
  const Block* block = Slot(a, b).load(std::memory_order_acquire);
  return block ? block->rows[c].load(std::memory_order_acquire) : nullptr;
}

CCellStateRow* CCellStateMap::GetRow(int a, int b, int c) {
  if (!InWorld(a, b, c)) return nullptr;
  // Two threads may make the same block or row at once: the first to store it wins.
  std::atomic<Block*>& slot = Slot(a, b);
  Block* block = slot.load(std::memory_order_acquire);
  if (!block) {
    auto made = std::make_unique<Block>();
    // On losing, the exchange has loaded the winner's block into `block`, and the spare is freed
    // with `made`.
    if (slot.compare_exchange_strong(block, made.get(), std::memory_order_acq_rel)) block = made.release();
  }
  std::atomic<CCellStateRow*>& rowSlot = block->rows[c];
  CCellStateRow* row = rowSlot.load(std::memory_order_acquire);
  if (!row) {
    auto made = std::make_unique<CCellStateRow>();
    if (rowSlot.compare_exchange_strong(row, made.get(), std::memory_order_acq_rel)) row = made.release();
  }
  return row;
}

void CCellStateMap::Clear() {
  CLockScope scope(m_retiredLock);
  for (int i = 0; i < kBlocks * kBlocks; ++i) {
    if (Block* block = m_blocks[i].exchange(nullptr, std::memory_order_acq_rel)) m_retired.emplace_back(block);
  }
}
