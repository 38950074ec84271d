#pragma once
// Deep and sharing copies of ordered collections.
#include "model/COwningList.h"

// Deep copy, member by member: strings, cell addresses and collectable integers are copied;
// members of other classes are left out. An empty source empties the
// target (deleting its members when destroyOld) and answers null. Without a target, a new
// COwningList is made and answered.
RWOrdered* CopyCollection(RWOrdered* target, const RWOrdered& source, bool destroyOld);

// Empties the target (deleting its members when destroyOld) and appends the source's members,
// which are then shared.
void AssignCollection(RWOrdered& target, const RWOrdered& source, bool destroyOld);
