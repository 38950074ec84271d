#include "panels/GoodsListView.h"

#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"

void SetUpGoodsListView(CListCtrl* list, CImageList* icons) {
  if (!list) return;
  list->SetImageList(icons, LVSIL_SMALL);
  list->SetBkColor(RGB(0, 0, 0));
  list->SetTextColor(RGB(255, 255, 0));
  list->SetTextBkColor(RGB(0, 0, 0));
  CRect client;
  list->GetClientRect(client);
  list->InsertColumn(0, "", LVCFMT_LEFT, client.Width());
  list->Invalidate();
}
