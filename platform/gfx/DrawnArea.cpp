/*
 * Holds one span of columns per row: Add widens it, Forget drops it whole, and m_top and m_bottom
 * bound the rows in use. Reset has to size the rows first, since Add clips to them.
 */
#include "platform/gfx/DrawnArea.h"

#include <algorithm>

namespace gfx {

void DrawnArea::Reset(int height) {
  m_rows.assign(static_cast<std::size_t>(std::max(height, 0)), kNone);
  m_top = m_bottom = 0;
}

void DrawnArea::Add(const Rect& rect) {
  if (rect.IsEmpty()) return;
  const int top = std::max(rect.top, 0);
  const int bottom = std::min(rect.bottom, static_cast<int>(m_rows.size()));
  if (top >= bottom) return;
  ++m_revision;
  // A row with nothing drawn holds kNone, which any span widens to itself.
  for (Span* span = &m_rows[static_cast<std::size_t>(top)]; span != &m_rows[0] + bottom; ++span) {
    span->left = std::min(span->left, rect.left);
    span->right = std::max(span->right, rect.right);
  }
  // IsEmpty still sees the old bounds here, so a first Add takes its own top instead of the
  // resting 0.
  m_top = IsEmpty() ? top : std::min(m_top, top);
  m_bottom = std::max(m_bottom, bottom);
}

void DrawnArea::Forget(const Rect& rect) {
  const int top = std::max(rect.top, m_top);
  const int bottom = std::min(rect.bottom, m_bottom);
  for (int y = top; y < bottom; ++y) {
    Span& span = m_rows[static_cast<std::size_t>(y)];
    // A span reaching past either side stays whole: drawn columns 5..19 survive forgetting 0..9.
    if (span.left >= rect.left && span.right <= rect.right) span = kNone;
  }
  // Narrow the rows kept to those still drawn.
  while (m_top < m_bottom && !IsDrawn(m_top)) ++m_top;
  while (m_bottom > m_top && !IsDrawn(m_bottom - 1)) --m_bottom;
  if (m_top >= m_bottom) m_top = m_bottom = 0;
}

}  // namespace gfx
