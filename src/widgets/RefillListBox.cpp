/*
 * Saves the selected lines by text, because their indices go stale once the list is emptied, then
 * refills it and selects the matches.
 */
#include "widgets/RefillListBox.h"

#include <set>
#include <string>
#include <vector>

#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "platform/ui/CListBox.h"

void RefillListBox(CListBox* list, COwningList* texts) {
  if (!list || !list->m_hWnd || !texts) return;
  std::set<std::string> chosen;
  const int selected = list->GetSelCount();
  // A negative count, the list box's error answer, skips the read just as zero does.
  if (selected > 0) {
    std::vector<int> lines(static_cast<size_t>(selected));
    const int n = list->GetSelItems(selected, lines.data());
    for (int i = 0; i < n; ++i) {
      CString text;
      list->GetText(lines[static_cast<size_t>(i)], text);
      chosen.insert(text.str());
    }
  }
  list->SetRedraw(FALSE);
  list->ResetContent();
  for (RWCollectable* member : *texts) list->AddString(static_cast<CCollectableString*>(member)->Text());
  if (!chosen.empty()) {
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i) {
      CString text;
      list->GetText(i, text);
      // Equal texts cannot be told apart: if one of two identical lines was selected, both are
      // afterwards.
      if (chosen.count(text.str())) list->SetSel(i, TRUE);
    }
  }
  list->SetRedraw(TRUE);
  list->Invalidate();
}
