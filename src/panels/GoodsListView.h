#pragma once
// The goods list views of the panels: one column as wide as the list, the goods kinds' icons,
// yellow text on black.
#include "platform/ui/CListCtrl.h"

class CImageList;
class CStockEntry;
class RWOrdered;

// The template style of a goods list: one headerless column of single-selection rows.
constexpr DWORD kGoodsListStyle =
    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS | WS_BORDER | WS_TABSTOP;

void SetUpGoodsListView(CListCtrl* list, CImageList* icons);
// Inserts the entry as row `index` with its kind's icon, as the goods lists show it.
void InsertGoodsRow(CListCtrl* list, int index, const CStockEntry& entry);
// Sets the list up and shows the entries in order.
void FillGoodsListView(CListCtrl* list, CImageList* icons, const RWOrdered& goods);
