#pragma once
// The goods list views of the panels: one column as wide as the list, the goods kinds' icons,
// yellow text on black.
class CImageList;
class CListCtrl;

void SetUpGoodsListView(CListCtrl* list, CImageList* icons);
