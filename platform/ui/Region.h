#pragma once
// A set of pixels kept as disjoint rectangles: the visible part of a window, the clip of a
// device context.
#include <vector>

#include "platform/ui/CRect.h"

namespace plat::ui {

class Region {
 public:
  Region() = default;
  explicit Region(const CRect& r) { Add(r); }

  bool IsEmpty() const { return m_rects.empty(); }
  const std::vector<CRect>& Rects() const { return m_rects; }
  CRect Bounds() const;

  // Adds a rectangle that does not overlap the region's present rectangles.
  void Add(const CRect& r) {
    if (!r.IsRectEmpty()) m_rects.push_back(r);
  }
  void Subtract(const CRect& r);
  void Intersect(const CRect& r);
  void Offset(int dx, int dy);
  bool Contains(POINT p) const;

 private:
  std::vector<CRect> m_rects;
};

}  // namespace plat::ui
