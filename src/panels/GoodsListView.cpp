/*
 * Gives goods lists their look and shows entries in the same text form as the trade tabs, ignoring
 * a null list.
 */
#include "panels/GoodsListView.h"

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CStockRecord.h"
#include "panels/CTradePageNotice.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"
#include "widgets/KindIcons.h"

void SetUpGoodsListView(CListCtrl* list, CImageList* icons) {
  if (!list) return;
  list->SetImageList(icons, LVSIL_SMALL);
  list->SetBkColor(RGB(0, 0, 0));
  list->SetTextColor(RGB(255, 255, 0));
  list->SetTextBkColor(RGB(0, 0, 0));
  CRect client;
  list->GetClientRect(client);
  // The width is taken once, so the list must have its final size by now.
  list->InsertColumn(0, "", LVCFMT_LEFT, client.Width());
  list->Invalidate();
}

void InsertGoodsRow(CListCtrl* list, int index, const CStockEntry& entry) {
  if (!list) return;
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  list->InsertItem(index, CTradePageNotice::OwnStockText(entry), GetKindImageIndex(goods ? goods->GetKind() : 0));
}

// The column must exist before the rows. Nothing is cleared, so a second call would add the rows
// again.
void FillGoodsListView(CListCtrl* list, CImageList* icons, const RWOrdered& goods) {
  SetUpGoodsListView(list, icons);
  if (!list) return;
  for (RWCollectable* member : goods) InsertGoodsRow(list, list->GetItemCount(), *static_cast<CStockEntry*>(member));
}
