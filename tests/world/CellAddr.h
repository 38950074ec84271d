#pragma once
// A cell's address [a, b, c, d]: block row and column (0..126), row and column inside the block
// (0..247). Global row x = a * 248 + c, global column y = b * 248 + d.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
  // The six cells around it. Rows are offset: an odd row lies half a cell to the right of the
  // even rows above and below it.
  std::vector<CellAddr> Neighbours() const {
    const int x = X(), y = Y(), shift = y % 2 != 0 ? 0 : -1;
    std::vector<CellAddr> around;
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {shift, -1}, {shift + 1, -1}, {shift, 1}, {shift + 1, 1}}) {
      if (x + dx >= 0 && x + dx < kWorldCells && y + dy >= 0 && y + dy < kWorldCells)
        around.push_back(FromGlobal(x + dx, y + dy));
    }
    return around;
  }
  friend bool operator==(const CellAddr&, const CellAddr&) = default;
};

}  // namespace testworld
