#pragma once
// The address [a,b,c,d] of one cell of the hexagonal world: a and b are the block's column and
// row (0..126), c and d the cell's column and row inside the block (0..247). Odd global rows sit
// half a cell to the right of even ones. The holder fields belong to whoever holds the address
// and take no part in equality, hashing or the geometry.
#include <cstdint>

#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"
#include "platform/sys/CString.h"

class CCellAddress : public RWCollectable {
 public:
  static constexpr int kBlocks = 127;      // blocks per world side
  static constexpr int kBlockSize = 248;   // cells per block side
  static constexpr int kWorldSize = kBlocks * kBlockSize;

  // Directions of GetNeighbour and DirectionTo.
  enum Direction { DIR_LEFT = 1, DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_RIGHT, DIR_UP_RIGHT, DIR_UP_LEFT };

  CCellAddress() { Reset(); }
  CCellAddress(int a, int b, int c, int d);
  // From global column x and row y.
  CCellAddress(int x, int y);
  // From the wire form: the four bytes a, b, c, d at buffer + offset.
  CCellAddress(const unsigned char* buffer, int offset);
  CCellAddress(const CCellAddress& other) = default;
  CCellAddress& operator=(const CCellAddress& other) = default;
  ~CCellAddress() override = default;

  RWClassID isA() const override { return CID_CELL_ADDRESS; }
  // a, b, c, d from the top byte down.
  unsigned hash() const override;
  bool isEqual(const RWCollectable* other) const override;

  void Reset();

  // One column left or right, one row up or down, written into target (which may be this
  // address); only the two parts that change are written. False at the world's edge.
  bool StepLeft(CCellAddress& target) const;
  bool StepRight(CCellAddress& target) const;
  bool StepUp(CCellAddress& target) const;
  bool StepDown(CCellAddress& target) const;

  // The neighbour in direction 1..6 into target (which may be this address). False for another
  // direction or outside the world; a failed second step may leave the first step's column.
  bool GetNeighbour(int direction, CCellAddress& target) const;
  bool IsAdjacent(const CCellAddress& other) const;
  // The direction 1..6 of the first step towards other, 0 when none applies.
  int DirectionTo(const CCellAddress& other) const;

  // Global column and row.
  int GetX() const { return m_a * kBlockSize + m_c; }
  int GetY() const { return m_b * kBlockSize + m_d; }
  // All four parts inside the world (addresses from the network may be anywhere in 0..255).
  bool IsInWorld() const;

  // The wire form: four bytes a, b, c, d at buffer + offset.
  void WriteTo(unsigned char* buffer, int offset) const;
  // "[a,b,c,d]", the form used in log lines and messages.
  CString Format() const;

  int m_a, m_b, m_c, m_d;
  std::uint8_t m_tag;      // the cell map view keeps the cell's state byte here
  std::int16_t m_amount;
  std::uint8_t m_countA;
  std::uint8_t m_countB;
};
