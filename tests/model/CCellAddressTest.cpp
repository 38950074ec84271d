/*
 * Checks the cell address in its three forms, four parts, global coordinates and wire bytes, and
 * the moves between cells on a grid whose odd rows are shifted. Expected neighbours come from a
 * separate offset table, so the address code is measured against the geometry and not against
 * itself. The later tests cover what collections need: equality and hash by position alone, and
 * copies that keep the extra fields.
 */
#include "model/CCellAddress.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/CollectionCopy.h"
#include "platform/coll/RWHashDictionary.h"

namespace {

// The world is 127 blocks of 248 cells each way, so the last coordinate is 126 x 248 + 247.
constexpr int kLast = CCellAddress::kWorldSize - 1;  // 31,495

struct Offset {
  int dx, dy;
};

// Neighbour offsets by direction 1..6, written out from the grid's geometry: odd rows sit half a
// cell to the right.
Offset Expected(int direction, bool oddRow) {
  // Indexed by direction - 1, so only 1..6 may be passed. Directions 1 and 4 stay in the row and
  // are the same in both tables; the four diagonal ones differ by one column between even and odd
  // rows.
  static const Offset even[] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}};
  static const Offset odd[] = {{-1, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  return (oddRow ? odd : even)[direction - 1];
}

bool InWorld(int x, int y) { return x >= 0 && x <= kLast && y >= 0 && y <= kLast; }

TEST(CCellAddressTest, PartsAndGlobalCoordinatesAgree) {
  CCellAddress unset;
  EXPECT_EQ(unset.m_a, -1);
  EXPECT_EQ(unset.m_d, -1);
  EXPECT_FALSE(unset.IsInWorld());

  // The text form lists both block numbers first, then both places within the block: x = 754 is
  // block 3, cell 10, and y = 1487 is block 5, cell 247.
  CCellAddress fromGlobal(3 * 248 + 10, 5 * 248 + 247);
  EXPECT_EQ(fromGlobal.Format(), "[3,5,10,247]");
  EXPECT_EQ(fromGlobal.GetX(), 754);
  EXPECT_EQ(fromGlobal.GetY(), 1487);
  EXPECT_TRUE(fromGlobal.IsInWorld());
  CCellAddress corner(kLast, kLast);
  EXPECT_EQ(corner.Format(), "[126,126,247,247]");
  // 127 is the first block past the edge and 248 the first cell past a block, so each address
  // fails by a single part.
  EXPECT_FALSE(CCellAddress(127, 0, 0, 0).IsInWorld());
  EXPECT_FALSE(CCellAddress(0, 0, 248, 0).IsInWorld());
}

TEST(CCellAddressTest, WireFormRoundTrips) {
  // The leading 0xEE lies before the offset of 1 and must be skipped. A signed byte would turn 200
  // into -56.
  const unsigned char wire[] = {0xEE, 7, 200, 31, 247};
  CCellAddress address(wire, 1);
  EXPECT_EQ(address.Format(), "[7,200,31,247]");  // bytes are unsigned
  EXPECT_FALSE(address.IsInWorld());
  unsigned char out[6] = {};
  address.WriteTo(out, 2);
  EXPECT_EQ(out[2], 7);
  EXPECT_EQ(out[3], 200);
  EXPECT_EQ(out[4], 31);
  EXPECT_EQ(out[5], 247);
}

TEST(CCellAddressTest, SingleStepsCrossBlocksAndStopAtTheWorldsEdge) {
  struct Case {
    const char* name;
    CCellAddress from;
    bool (CCellAddress::*step)(CCellAddress&) const;
    const char* expected;  // only the two parts that change are written; null: the step fails
  };
  const Case cases[] = {
      {"right within a block", {0, 0, 10, 0}, &CCellAddress::StepRight, "[0,9,11,9]"},
      {"right into the next block", {0, 0, 247, 0}, &CCellAddress::StepRight, "[1,9,0,9]"},
      {"right at the world's edge", {126, 0, 247, 0}, &CCellAddress::StepRight, nullptr},
      {"left into the previous block", {4, 9, 0, 9}, &CCellAddress::StepLeft, "[3,9,247,9]"},
      {"left at the world's edge", {0, 9, 0, 9}, &CCellAddress::StepLeft, nullptr},
      {"down into the next block", {3, 4, 10, 247}, &CCellAddress::StepDown, "[9,5,9,0]"},
      {"down at the world's edge", {3, 126, 10, 247}, &CCellAddress::StepDown, nullptr},
      {"up into the previous block", {3, 5, 10, 0}, &CCellAddress::StepUp, "[9,4,9,247]"},
      {"up at the world's edge", {3, 0, 10, 0}, &CCellAddress::StepUp, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 9s show which parts a step writes: a step right fills in the two x parts and leaves both
    // y parts at 9.
    CCellAddress target(9, 9, 9, 9);
    const bool moved = (c.from.*c.step)(target);
    EXPECT_EQ(moved, c.expected != nullptr);
    EXPECT_STREQ(target.Format(), c.expected ? c.expected : "[9,9,9,9]");  // untouched on failure
  }
}

// Every direction from cells at block and world edges, on even and odd rows: the neighbour is
// where the grid puts it, adjacent, and seen back in the same direction; directions that would
// leave the world fail.
TEST(CCellAddressTest, NeighboursMatchTheGridEverywhere) {
  // The values lie on both sides of a block border (247 and 248) and at both world edges, and the
  // rows include even and odd ones at each kind of place.
  const int xs[] = {0, 1, 247, 248, 5000, kLast - 1, kLast};
  const int ys[] = {0, 1, 247, 248, 249, 7777, kLast - 1, kLast};
  for (int x : xs) {
    for (int y : ys) {
      const CCellAddress cell(x, y);
      for (int direction = 1; direction <= 6; ++direction) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.Format() << " direction " << direction);
        // A block has 248 rows, an even number, so the parity of the global row is also that of
        // the row within its block.
        const Offset offset = Expected(direction, y % 2 != 0);
        CCellAddress neighbour(cell);
        const bool found = cell.GetNeighbour(direction, neighbour);
        ASSERT_EQ(found, InWorld(x + offset.dx, y + offset.dy));
        if (!found) continue;
        EXPECT_EQ(neighbour.GetX(), x + offset.dx);
        EXPECT_EQ(neighbour.GetY(), y + offset.dy);
        EXPECT_TRUE(neighbour.IsInWorld());
        EXPECT_TRUE(cell.IsAdjacent(neighbour));
        EXPECT_TRUE(neighbour.IsAdjacent(cell));
        // DirectionTo has to undo GetNeighbour, which ties the two methods to the same numbering.
        EXPECT_EQ(cell.DirectionTo(neighbour), direction);
      }
    }
  }
}

TEST(CCellAddressTest, NeighbourMayBeWrittenIntoTheAddressItself) {
  CCellAddress cell(0, 0, 247, 3);  // odd row
  // Source and target are one object, so the method must not read a part it has already
  // overwritten. The step from (247, 3) to (248, 4) changes both block and row.
  ASSERT_TRUE(cell.GetNeighbour(CCellAddress::DIR_DOWN_RIGHT, cell));
  EXPECT_EQ(cell.Format(), "[1,0,0,4]");
  ASSERT_TRUE(cell.GetNeighbour(CCellAddress::DIR_UP_LEFT, cell));  // even row now
  EXPECT_EQ(cell.Format(), "[0,0,247,3]");
}

TEST(CCellAddressTest, TopLeftCornerAndBadDirections) {
  const CCellAddress origin(0, 0, 0, 0);
  CCellAddress target(9, 9, 9, 9);
  // Row 0 is even, so directions 1, 2 and 6 lead to x = -1 and direction 5 to y = -1. Direction 3
  // keeps x at 0 and is allowed.
  for (int direction : {1, 2, 5, 6}) EXPECT_FALSE(origin.GetNeighbour(direction, target)) << direction;
  ASSERT_TRUE(origin.GetNeighbour(3, target));
  EXPECT_EQ(target.Format(), "[0,0,0,1]");

  CCellAddress untouched(9, 9, 9, 9);
  for (int direction : {0, 7, -1}) EXPECT_FALSE(origin.GetNeighbour(direction, untouched));
  EXPECT_EQ(untouched.Format(), "[9,9,9,9]");
}

TEST(CCellAddressTest, AdjacencyAndDirectionOfFarCells) {
  const CCellAddress cell(10, 20);
  EXPECT_FALSE(cell.IsAdjacent(cell));
  // Far cells are answered by the signs of the offset. From an even row (+2, +5) has the signs
  // (+1, +1), which no even-row neighbour has, hence 0; from an odd row (+20, -19) matches
  // direction 5.
  EXPECT_EQ(cell.DirectionTo(cell), 0);
  EXPECT_EQ(cell.DirectionTo(CCellAddress(3, 20)), 1);
  EXPECT_EQ(cell.DirectionTo(CCellAddress(10, 30)), 3);
  EXPECT_EQ(cell.DirectionTo(CCellAddress(12, 25)), 0);  // right and down from an even row
  EXPECT_FALSE(cell.IsAdjacent(CCellAddress(11, 21)));   // the odd row's far side
  EXPECT_FALSE(cell.IsAdjacent(CCellAddress(12, 20)));
  const CCellAddress odd(10, 21);
  EXPECT_EQ(odd.DirectionTo(CCellAddress(3, 25)), 0);
  EXPECT_EQ(odd.DirectionTo(CCellAddress(30, 2)), 5);
}

TEST(CCellAddressTest, HolderFieldsAreCopiedButIgnoredByEqualityAndHash) {
  CCellAddress a(1, 2, 3, 4);
  a.m_tag = 0xC3;
  a.m_amount = -500;
  a.m_countA = 7;
  a.m_countB = 9;
  const CCellAddress copy(a);
  EXPECT_EQ(copy.m_tag, 0xC3);
  EXPECT_EQ(copy.m_amount, -500);
  EXPECT_EQ(copy.m_countA, 7);
  EXPECT_EQ(copy.m_countB, 9);
  CCellAddress assigned;
  assigned = a;
  EXPECT_EQ(assigned.m_amount, -500);

  const CCellAddress plain(1, 2, 3, 4);
  EXPECT_EQ(plain.m_tag, 0);
  EXPECT_TRUE(plain.isEqual(&a));
  EXPECT_EQ(plain.hash(), a.hash());
  // The hash packs the four parts as bytes, first part highest: 0x01020304 is 16909060.
  EXPECT_EQ(plain.hash(), 16909060u);
  // An object of another class with the same hash must not count as equal, so isEqual has to look
  // at the type as well.
  RWCollectableInt sameHash(16909060);
  EXPECT_FALSE(plain.isEqual(&sameHash));
  EXPECT_FALSE(plain.isEqual(nullptr));

  // A dictionary keyed by address finds the cell through any equal address.
  RWHashDictionary cells;
  CCellAddress key(1, 2, 3, 4);
  RWCollectableInt value(42);
  cells.insertKeyAndValue(&key, &value);
  // The lookup uses an address whose extra fields differ from the key's. It would miss if hash or
  // isEqual took them in.
  EXPECT_EQ(cells.findValue(&a), &value);
  const CCellAddress other(1, 2, 3, 5);
  EXPECT_EQ(cells.findValue(&other), nullptr);
}

TEST(CCellAddressTest, CopyCollectionCopiesAddressesWithTheirHolderFields) {
  COwningList source;
  CCellAddress first(1, 2, 3, 4), second(5, 6, 7, 8);
  first.m_tag = 0x40;
  second.m_amount = 12;
  source.append(&first);
  source.append(&second);
  std::unique_ptr<RWOrdered> copy(CopyCollection(nullptr, source, false));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->entries(), 2u);
  auto* copied = static_cast<CCellAddress*>(copy->at(0));
  EXPECT_NE(copied, &first);
  EXPECT_TRUE(copied->isEqual(&first));
  EXPECT_EQ(copied->m_tag, 0x40);
  EXPECT_EQ(static_cast<CCellAddress*>(copy->at(1))->m_amount, 12);
  // The unique_ptr deletes only the list, so the copied addresses must be destroyed first.
  copy->clearAndDestroy();
}

}  // namespace
