/*
 * Turns the link's collectable lists into standard vectors that tests can compare directly, and
 * destroys the copied members before returning.
 */
#pragma once
// The world link's received messages and contact list, read through the copies it hands out.
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "platform/coll/RWCollectable.h"

namespace linktest {

struct StoredMail {
  std::vector<int> ids;
  std::vector<std::string> names, texts;
};

// The cast is unchecked, so the list must hold nothing but CCollectableString members; a null one
// would crash.
inline std::vector<std::string> StoredTexts(const COwningList& list) {
  std::vector<std::string> texts;
  for (RWCollectable* member : list) texts.push_back(static_cast<CCollectableString*>(member)->Text().str());
  return texts;
}

// Likewise only for lists of RWCollectableInt.
inline std::vector<int> StoredInts(const COwningList& list) {
  std::vector<int> values;
  for (RWCollectable* member : list) values.push_back(static_cast<RWCollectableInt*>(member)->value());
  return values;
}

inline StoredMail StoredMessages(CWorldLink& link) {
  COwningList ids, names, texts;
  link.CopyMessages(ids, names, texts);
  StoredMail mail{StoredInts(ids), StoredTexts(names), StoredTexts(texts)};
  // The values are already copied out, so the members can be deleted here.
  ids.clearAndDestroy();
  names.clearAndDestroy();
  texts.clearAndDestroy();
  return mail;
}

inline std::vector<std::string> StoredContactNames(CWorldLink& link) {
  // CopyContacts fills both lists, so the ids are taken and destroyed too, though only names are
  // returned.
  COwningList ids, names;
  link.CopyContacts(ids, names);
  std::vector<std::string> texts = StoredTexts(names);
  ids.clearAndDestroy();
  names.clearAndDestroy();
  return texts;
}

}  // namespace linktest
