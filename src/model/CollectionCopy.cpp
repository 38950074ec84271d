/*
 * Fills one ordered collection from another, either with copies of the members or with the same
 * pointers. Both ways empty the target first, so the source must be a different collection.
 */
#include "model/CollectionCopy.h"

#include <new>

#include "model/CCellAddress.h"
#include "model/CCollectableString.h"

namespace {

void Empty(RWOrdered& target, bool destroyOld) {
  if (destroyOld) {
    target.clearAndDestroy();
  } else {
    target.clear();
  }
}

RWCollectable* CopyMember(const RWCollectable* member) {
  if (!member) return nullptr;
  switch (member->isA()) {
    case CID_STRING:
      return new (std::nothrow) CCollectableString(*static_cast<const CCollectableString*>(member));
    case CID_CELL_ADDRESS:
      return new (std::nothrow) CCellAddress(*static_cast<const CCellAddress*>(member));
    case kRWCollectableIntId:
      return new (std::nothrow) RWCollectableInt(static_cast<const RWCollectableInt*>(member)->value());
    default:
      return nullptr;
  }
}

}  // namespace

RWOrdered* CopyCollection(RWOrdered* target, const RWOrdered& source, bool destroyOld) {
  // Null here does not mean the target is gone: one passed in is still the caller's, now empty.
  if (source.isEmpty()) {
    if (target) Empty(*target, destroyOld);
    return nullptr;
  }
  if (target) {
    Empty(*target, destroyOld);
    target->resize(source.entries());
  } else {
    target = new (std::nothrow) COwningList(source.entries());
    if (!target) return nullptr;
  }
  for (RWCollectable* member : source) {
    // Members without a copy are skipped, so a string, a null and a cell address give two entries
    // and later indexes shift.
    if (RWCollectable* copy = CopyMember(member)) target->append(copy);
  }
  return target;
}

void AssignCollection(RWOrdered& target, const RWOrdered& source, bool destroyOld) {
  Empty(target, destroyOld);
  target.resize(source.entries());
  // Only one of the two lists may later destroy its members.
  for (RWCollectable* member : source) target.append(member);
}
