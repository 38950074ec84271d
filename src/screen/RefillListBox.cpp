/*
 * Replaces a list box's entries with the texts of a list while keeping the user's selection. The
 * selected texts are noted first, because emptying the box drops them and the new entries may land
 * at other indexes.
 */
#include "screen/RefillListBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "platform/ui/CListBox.h"

void RefillListBox(CListBox* list, COwningList* texts) {
  if (!list) return;
  std::vector<std::string> selected;
  // A single-selection box gives LB_ERR (-1) here, so nothing is noted for it.
  const int count = list->GetSelCount();
  if (count > 0) {
    std::vector<int> indexes(static_cast<size_t>(count));
    const int got = list->GetSelItems(count, indexes.data());
    for (int i = 0; i < got; ++i) {
      CString text;
      list->GetText(indexes[static_cast<size_t>(i)], text);
      selected.emplace_back(text.c_str());
    }
  }
  list->SetRedraw(FALSE);
  list->ResetContent();
  if (texts) {
    CIterator* walk = texts->BeginIteration();
    while (walk->HasMore()) {
      const auto* text = static_cast<const CCollectableString*>(walk->Next());
      if (text) list->AddString(text->Text().c_str());
    }
  }
  if (!selected.empty()) {
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      // Matching is by text alone, so duplicates of a noted text are all selected.
      if (std::find(selected.begin(), selected.end(), std::string(text.c_str())) != selected.end()) list->SetSel(i, TRUE);
    }
  }
  list->SetRedraw(TRUE);
  list->Invalidate();
}
