#pragma once
// The 16 x 16 icons of the goods kinds (item, resource, food, science, resource points) that
// the goods list views show beside each row.
#include "model/CGoodsInfo.h"

class CImageList;

struct KindIcon {
  int bitmapId;  // the program's bitmap resource
  GoodsKind kind;
};

// In image-list order.
inline constexpr KindIcon KindIconTable[] = {
    {164, GOODS_ITEM}, {157, GOODS_RESOURCE}, {156, GOODS_FOOD}, {158, GOODS_SCIENCE}, {154, GOODS_RESOURCE_POINTS},
};

// The kind's index in an image list filled by AddKindImages; the item icon's (0) for an unknown
// kind.
int GetKindImageIndex(int kind);
// Creates the list (16 x 16, growing by one) and adds the five icons in table order, black
// left undrawn.
void AddKindImages(CImageList* images);
