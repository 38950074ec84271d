/*
 * Cuts, clips, moves and queries a plain list of rectangles by walking it from end to end.
 * Subtract and Intersect build a new list and swap it in; neither joins neighbours again, so
 * repeated cuts leave more and smaller pieces.
 */
#include "platform/ui/Region.h"

namespace plat::ui {

CRect Region::Bounds() const {
  CRect bounds;
  for (const CRect& r : m_rects) bounds |= r;
  return bounds;
}

void Region::Subtract(const CRect& cut) {
  if (cut.IsRectEmpty()) return;
  std::vector<CRect> kept;
  kept.reserve(m_rects.size() + 4);
  for (const CRect& r : m_rects) {
    CRect overlap;
    if (!overlap.IntersectRect(r, cut)) {
      kept.push_back(r);
      continue;
    }
    // Up to four pieces: the bands above and below the cut, and the sides between them.
    const CRect pieces[4] = {
        CRect(r.left, r.top, r.right, overlap.top),
        CRect(r.left, overlap.bottom, r.right, r.bottom),
        CRect(r.left, overlap.top, overlap.left, overlap.bottom),
        CRect(overlap.right, overlap.top, r.right, overlap.bottom),
    };
    // Cutting (2,2)-(4,4) out of (0,0)-(10,10) leaves (0,0)-(10,2), (0,4)-(10,10), (0,2)-(2,4) and
    // (4,2)-(10,4), which do not overlap. A cut reaching an edge makes an empty piece, dropped
    // here.
    for (const CRect& p : pieces) {
      if (!p.IsRectEmpty()) kept.push_back(p);
    }
  }
  m_rects.swap(kept);
}

void Region::Intersect(const CRect& clip) {
  std::vector<CRect> kept;
  kept.reserve(m_rects.size());
  for (const CRect& r : m_rects) {
    CRect overlap;
    if (overlap.IntersectRect(r, clip)) kept.push_back(overlap);
  }
  m_rects.swap(kept);
}

void Region::Offset(int dx, int dy) {
  for (CRect& r : m_rects) r.OffsetRect(dx, dy);
}

bool Region::Contains(POINT p) const {
  for (const CRect& r : m_rects) {
    if (r.PtInRect(p)) return true;
  }
  return false;
}

}  // namespace plat::ui
