/*
 * Keeps a world position as a block part and a cell part on each axis and moves between cells
 * without going through global coordinates. Step does the carrying between cell and block, and
 * GetNeighbour joins a column step and a row step according to row parity. IsAdjacent and
 * DirectionTo apply the same parity rule to global columns and rows. The constructors store parts
 * unchecked; IsInWorld is the separate range test.
 */
#include "model/CCellAddress.h"

#include <cstdlib>

namespace {
constexpr int kLastBlock = CCellAddress::kBlocks - 1;
constexpr int kLastCell = CCellAddress::kBlockSize - 1;

// One step down (+1) or up (-1) along a block/cell pair; false past the world's edge.
bool Step(int block, int cell, int delta, int& outBlock, int& outCell) {
  // The pair arrives by value, so the outputs may be the parts it was read from. On false they
  // stay unwritten.
  if (delta < 0) {
    if (cell > 0) {
      outBlock = block;
      outCell = cell - 1;
    } else if (block > 0) {
      outBlock = block - 1;
      outCell = kLastCell;
    } else {
      return false;
    }
    return true;
  }
  if (cell < kLastCell) {
    outBlock = block;
    outCell = cell + 1;
  } else if (block < kLastBlock) {
    // Carry into the next block: block 3, cell 247 becomes block 4, cell 0.
    outBlock = block + 1;
    outCell = 0;
  } else {
    return false;
  }
  return true;
}
}  // namespace

CCellAddress::CCellAddress(int a, int b, int c, int d) {
  Reset();
  m_a = a;
  m_b = b;
  m_c = c;
  m_d = d;
}

CCellAddress::CCellAddress(int x, int y) {
  Reset();
  // Column 500 gives block 2, cell 4, since 2 * 248 + 4 = 500.
  m_a = x / kBlockSize;
  m_c = x % kBlockSize;
  m_b = y / kBlockSize;
  m_d = y % kBlockSize;
}

CCellAddress::CCellAddress(const unsigned char* buffer, int offset) {
  Reset();
  m_a = buffer[offset];
  m_b = buffer[offset + 1];
  m_c = buffer[offset + 2];
  m_d = buffer[offset + 3];
}

void CCellAddress::Reset() {
  // -1 lies outside the world, so an address left unset fails IsInWorld.
  m_a = m_b = m_c = m_d = -1;
  m_tag = 0;
  m_amount = 0;
  m_countA = 0;
  m_countB = 0;
}

unsigned CCellAddress::hash() const {
  // Converted before the arithmetic, so a part of -1 wraps instead of overflowing a signed int.
  auto u = [](int v) { return static_cast<unsigned>(v); };
  return ((u(m_a) * 256u + u(m_b)) * 256u + u(m_c)) * 256u + u(m_d);
}

bool CCellAddress::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  if (!other || other->isA() != CID_CELL_ADDRESS) return false;
  auto* address = static_cast<const CCellAddress*>(other);
  return address->m_a == m_a && address->m_b == m_b && address->m_c == m_c && address->m_d == m_d;
}

bool CCellAddress::StepLeft(CCellAddress& target) const {
  return Step(m_a, m_c, -1, target.m_a, target.m_c);
}

bool CCellAddress::StepRight(CCellAddress& target) const {
  return Step(m_a, m_c, +1, target.m_a, target.m_c);
}

bool CCellAddress::StepUp(CCellAddress& target) const {
  return Step(m_b, m_d, -1, target.m_b, target.m_d);
}

bool CCellAddress::StepDown(CCellAddress& target) const {
  return Step(m_b, m_d, +1, target.m_b, target.m_d);
}

bool CCellAddress::GetNeighbour(int direction, CCellAddress& target) const {
  // Taken before target is written, because target may be this address. The cell row alone gives
  // the global parity, as a block has an even 248 rows.
  const bool odd = m_d % 2 != 0;
  auto keepColumn = [&] {
    target.m_a = m_a;
    target.m_c = m_c;
    return true;
  };
  auto keepRow = [&] {
    target.m_b = m_b;
    target.m_d = m_d;
    return true;
  };
  switch (direction) {
    case DIR_LEFT:
      return StepLeft(target) && keepRow();
    case DIR_RIGHT:
      return StepRight(target) && keepRow();
    case DIR_DOWN_LEFT:
      // Down-left of column 5, row 3 is column 5, row 4; down-left of column 5, row 4 is column 4,
      // row 5.
      return (odd ? keepColumn() : StepLeft(target)) && StepDown(target);
    case DIR_DOWN_RIGHT:
      return (odd ? StepRight(target) : keepColumn()) && StepDown(target);
    case DIR_UP_RIGHT:
      return (odd ? StepRight(target) : keepColumn()) && StepUp(target);
    case DIR_UP_LEFT:
      return (odd ? keepColumn() : StepLeft(target)) && StepUp(target);
    default:
      return false;
  }
}

bool CCellAddress::IsAdjacent(const CCellAddress& other) const {
  const int x0 = GetX(), y0 = GetY(), x1 = other.GetX(), y1 = other.GetY();
  const int dx = std::abs(x0 - x1), dy = std::abs(y0 - y1);
  if (dx > 1 || dy > 1) return false;
  if (dx == 0 && dy == 0) return false;
  if (dx == 0 || dy == 0) return true;
  // On a diagonal an odd row touches the column to its right, an even row the one to its left.
  // Both ends agree: (5,3) accepts (6,4) and (6,4) accepts (5,3).
  return y0 % 2 != 0 ? x1 > x0 : x1 < x0;
}

int CCellAddress::DirectionTo(const CCellAddress& other) const {
  const int x0 = GetX(), y0 = GetY(), x1 = other.GetX(), y1 = other.GetY();
  if (y1 == y0) {
    if (x1 == x0) return 0;
    return x1 < x0 ? DIR_LEFT : DIR_RIGHT;
  }
  const bool up = y1 < y0;
  // Distance does not matter, just the side: from (5,3), (9,7) is down-right, while (4,4) gives 0.
  if (y0 % 2 != 0) {
    if (x1 == x0) return up ? DIR_UP_LEFT : DIR_DOWN_LEFT;
    if (x1 < x0) return 0;
    return up ? DIR_UP_RIGHT : DIR_DOWN_RIGHT;
  }
  if (x1 == x0) return up ? DIR_UP_RIGHT : DIR_DOWN_RIGHT;
  if (x1 > x0) return 0;
  return up ? DIR_UP_LEFT : DIR_DOWN_LEFT;
}

bool CCellAddress::IsInWorld() const {
  auto in = [](int v, int last) { return v >= 0 && v <= last; };
  return in(m_a, kLastBlock) && in(m_b, kLastBlock) && in(m_c, kLastCell) && in(m_d, kLastCell);
}

void CCellAddress::WriteTo(unsigned char* buffer, int offset) const {
  // The cast keeps the low byte, so a part of -1 is written as 255.
  buffer[offset] = static_cast<unsigned char>(m_a);
  buffer[offset + 1] = static_cast<unsigned char>(m_b);
  buffer[offset + 2] = static_cast<unsigned char>(m_c);
  buffer[offset + 3] = static_cast<unsigned char>(m_d);
}

CString CCellAddress::Format() const {
  CString text;
  text.Format("[%d,%d,%d,%d]", m_a, m_b, m_c, m_d);
  return text;
}
