#pragma once
// Joins names of goods into running text for messages about deals.
class CCollectableString;
class RWOrdered;

// Appends the names held in `list` (CCollectableString entries): " nothing" for none, " a" for
// one, " a and b" for two, " a, b, and c" for three, and so on.
void DescribeGoodsList(const RWOrdered& list, CCollectableString* text);
