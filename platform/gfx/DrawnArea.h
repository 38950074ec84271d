#pragma once
// Where drawing went on a context: for each row, the columns from the leftmost to the rightmost
// pixel written (the gap between two drawings on one row counts as drawn). A context keeps one
// up to date while it is attached, so that a layer kept under the context can put back just
// what was drawn over it.
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/gfx/Rect.h"

namespace gfx {

class DrawnArea {
 public:
  // Columns left..right-1; none when right <= left.
  struct Span {
    int left = 0;
    int right = 0;
  };

  // Nothing drawn in rows 0..height-1.
  void Reset(int height);
  // Rows outside 0..height-1 are left out.
  void Add(const Rect& rect);
  // Forgets the rows whose drawn columns lie wholly inside `rect`.
  void Forget(const Rect& rect);

  bool IsEmpty() const { return m_top >= m_bottom; }
  // Raised by every Add that reaches a row: a holder compares it to tell whether anything was
  // drawn since it last looked.
  std::uint64_t Revision() const { return m_revision; }
  // Every drawn row lies in Top()..Bottom()-1.
  int Top() const { return m_top; }
  int Bottom() const { return m_bottom; }
  const Span& Of(int y) const { return m_rows[static_cast<std::size_t>(y)]; }

 private:
  static constexpr Span kNone{INT_MAX, INT_MIN};

  bool IsDrawn(int y) const { return Of(y).right > Of(y).left; }

  std::vector<Span> m_rows;
  int m_top = 0;
  int m_bottom = 0;
  std::uint64_t m_revision = 0;
};

}  // namespace gfx
