/*
 * Wraps the plain SIZE, POINT and RECT structures in classes that add arithmetic and comparison
 * but no data. Each converts implicitly from its plain structure, and CRect also converts to a
 * RECT pointer, so they can be passed where window functions take either form. The set operations
 * rest on IntersectRect and UnionRect, and on IsRectEmpty for what counts as having no area.
 */
#pragma once
// Points, sizes and rectangles with the operations window code uses. Rectangles are
// half-open: right and bottom lie just outside.
#include <algorithm>

#include "platform/ui/WinDefs.h"

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
  CPoint& operator+=(const CPoint& o) {
    Offset(o.x, o.y);
    return *this;
  }
  CPoint& operator-=(const CPoint& o) {
    Offset(-o.x, -o.y);
    return *this;
  }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // A null pointer gives the all-zero rectangle.
  CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}  // NOLINT
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the half: edges 0 and 5 give 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Inverted edges count as empty too, whereas IsRectNull accepts only four zeros: (5,5,5,5) is
  // empty but not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With left 0 and right 10, x = 9 is inside and x = 10 is not, so adjoining rectangles never
  // both claim a point.
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  // Nothing is clamped: a width of 10 deflated by 6 turns 0..10 into 6..4, which IsRectEmpty
  // reports as empty.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // Empty (all zero) when the two do not overlap; answers whether they do.
  bool IntersectRect(const RECT& a, const RECT& b) {
    // Takes the inner edges. For 0..10 and 10..20 both come out as 10, so rectangles that merely
    // touch do not overlap. SetRect takes its values by copy, so a or b may be this rectangle
    // itself.
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  // The smallest rectangle holding both; empty operands do not count.
  bool UnionRect(const RECT& a, const RECT& b) {
    // Copies let plain RECTs be tested for emptiness and keep the operands intact when one of them
    // is the target.
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
      *this = rb.IsRectEmpty() ? CRect() : rb;
    } else if (rb.IsRectEmpty()) {
      *this = ra;
    } else {
      // Takes the outer edges, so the result may cover ground in neither operand: 0..10 and 20..30
      // give 0..30.
      SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    }
    return !IsRectEmpty();
  }
  // Puts swapped edges in order, as when a rectangle is dragged up or to the left; until then its
  // width or height is negative and it counts as empty.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // The pointer leads to this object, so a function that fills a RECT writes straight into it.
  operator LPRECT() { return this; }         // NOLINT
  operator LPCRECT() const { return this; }  // NOLINT
  CRect operator&(const RECT& o) const {
    CRect r;
    r.IntersectRect(*this, o);
    return r;
  }
  CRect operator|(const RECT& o) const {
    CRect r;
    r.UnionRect(*this, o);
    return r;
  }
  CRect& operator&=(const RECT& o) { return *this = *this & o; }
  CRect& operator|=(const RECT& o) { return *this = *this | o; }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};
