#pragma once
// Counts of definitions in an ordered list of stock records: the nation's stock, cell contents,
// deposits, trade and offer lists. Records are keyed by the definition they count.
#include "model/COwningList.h"
#include "model/CStockRecord.h"

// Adds `count` to the first record of `item`; answers null then. Otherwise makes a record from
// `prototype`, files it (in key order when its class sorts, after equal keys) and answers it.
CStockRecord* AddItemCount(COwningList& list, CDefinition* item, int count,
                           const CStockRecord& prototype);

// Takes `count` from the first record of `item`. When that leaves nothing the record is removed
// and answered (the caller deletes it); otherwise answers null. An absent item is logged.
CStockRecord* TakeItemCount(COwningList& list, CDefinition* item, int count);

// Index of the first record of `item`, or -1.
int FindItemIndex(const COwningList& list, const CDefinition* item);
