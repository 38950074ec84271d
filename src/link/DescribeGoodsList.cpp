/*
 * Joins a list's names onto the end of whatever the caller's text already holds, working on a copy
 * that is written back once; each name brings its own leading space.
 */
#include "link/DescribeGoodsList.h"

#include "model/CCollectableString.h"
#include "platform/coll/RWOrdered.h"

void DescribeGoodsList(const RWOrdered& list, CCollectableString* text) {
  const size_t n = list.entries();
  CString out = text->Text();
  if (n == 0) out += " nothing";
  for (size_t i = 0; i < n; ++i) {
    const auto* name = static_cast<const CCollectableString*>(list.at(i));
    if (i > 0 && n == 2) out += " and";
    if (i > 0 && n > 2 && i == n - 1) out += " and";
    out += " ";
    out += name->Text();
    if (n > 2 && i < n - 1) out += ",";
  }
  text->SetText(out);
}
