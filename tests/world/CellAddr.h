#pragma once
// A cell's address [a, b, c, d]: block row and column (0..126), row and column inside the block
// (0..247). Global row x = a * 248 + c, global column y = b * 248 + d.
#include <cstdint>
#include <string>

namespace testworld {

constexpr int kBlockCells = 248;
constexpr int kWorldCells = 127 * kBlockCells;  // global rows and columns 0..31,495

struct CellAddr {
  std::uint8_t a = 0, b = 0, c = 0, d = 0;

  static CellAddr FromGlobal(int x, int y) {
    return {static_cast<std::uint8_t>(x / kBlockCells), static_cast<std::uint8_t>(y / kBlockCells),
            static_cast<std::uint8_t>(x % kBlockCells), static_cast<std::uint8_t>(y % kBlockCells)};
  }
  int X() const { return a * kBlockCells + c; }
  int Y() const { return b * kBlockCells + d; }
  bool IsValid() const { return a < 127 && b < 127 && c < kBlockCells && d < kBlockCells; }
  std::string Text() const {
    return "[" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
           std::to_string(d) + "]";
  }
  friend bool operator==(const CellAddr&, const CellAddr&) = default;
};

}  // namespace testworld
