#pragma once
// The map's state byte of every cell the server has told the client about, and beside it the
// cell's shore mask. Rows of 248 cells are made as data arrive, in a fixed table of 127 x 127
// blocks of 248 rows, and never move: readers on any thread use them without a lock. Clearing
// the map retires its rows instead of freeing them, so a reader that still holds one reads old
// bytes, never freed memory; retired rows go with the map.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/CLock.h"

class CCellStateRow {
 public:
  static constexpr int kCells = 248;
  // Shore byte: bit 7 the cell's own terrain is land; bit k - 1 the neighbour on side k is land.
  static constexpr int kShoreLand = 0x80;

  int GetState(int d) const { return m_states[d].load(std::memory_order_relaxed); }
  void SetState(int d, int state) {
    m_states[d].store(static_cast<std::uint8_t>(state), std::memory_order_relaxed);
  }
  int GetShore(int d) const { return m_shores[d].load(std::memory_order_relaxed); }
  void AddShore(int d, int bits) {
    m_shores[d].fetch_or(static_cast<std::uint8_t>(bits), std::memory_order_relaxed);
  }
  // For `count` columns from `first`: the next byte of the buffer OR (the old byte AND keep).
  void MergeStates(const unsigned char* buffer, int offset, int first, int count, int keep);
  // The row's 248 state bytes, for readers that walk a whole row.
  const std::atomic<std::uint8_t>* StateBytes() const { return m_states; }

 private:
  std::atomic<std::uint8_t> m_states[kCells] = {};
  std::atomic<std::uint8_t> m_shores[kCells] = {};
};

class CCellStateMap {
 public:
  static constexpr int kBlocks = 127;

  CCellStateMap();
  ~CCellStateMap();
  CCellStateMap(const CCellStateMap&) = delete;
  CCellStateMap& operator=(const CCellStateMap&) = delete;

  // The row c of block (a, b), or null when it was never made or lies outside the world.
  CCellStateRow* FindRow(int a, int b, int c) const;
  // The same, made zero-filled when missing; null only outside the world.
  CCellStateRow* GetRow(int a, int b, int c);
  // Empties the map (its rows are retired, see above).
  void Clear();
  // Calls visit(a, b, c, row) for every row, by block row, block column and row.
  template <class Visit>
  void ForEachRow(Visit visit) const;

 private:
  struct Block {
    ~Block();
    std::atomic<CCellStateRow*> rows[CCellStateRow::kCells] = {};
  };
  static bool InWorld(int a, int b, int c) {
    return a >= 0 && a < kBlocks && b >= 0 && b < kBlocks && c >= 0 && c < CCellStateRow::kCells;
  }
  std::atomic<Block*>& Slot(int a, int b) const { return m_blocks[a * kBlocks + b]; }

  std::unique_ptr<std::atomic<Block*>[]> m_blocks;
  CLock m_retiredLock;
  std::vector<std::unique_ptr<Block>> m_retired;
};

template <class Visit>
void CCellStateMap::ForEachRow(Visit visit) const {
  for (int a = 0; a < kBlocks; ++a) {
    for (int b = 0; b < kBlocks; ++b) {
      const Block* block = Slot(a, b).load(std::memory_order_acquire);
      if (!block) continue;
      for (int c = 0; c < CCellStateRow::kCells; ++c) {
        if (CCellStateRow* row = block->rows[c].load(std::memory_order_acquire)) visit(a, b, c, *row);
      }
    }
  }
}
