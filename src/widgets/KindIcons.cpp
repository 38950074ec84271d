/*
 * Makes the table's row order the image index: the lookup counts rows and the loader adds bitmaps
 * in the same order.
 */
#include "widgets/KindIcons.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CImageList.h"

int GetKindImageIndex(int kind) {
  int index = 0;
  // GOODS_FOOD stands in the third row, so it gives 2.
  for (const KindIcon& icon : KindIconTable) {
    if (icon.kind == kind) return index;
    ++index;
  }
  return 0;
}

void AddKindImages(CImageList* images) {
  if (!images || !images->Create(16, 16, ILC_COLOR, 0, 1)) return;
  for (const KindIcon& icon : KindIconTable) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(static_cast<UINT>(icon.bitmapId))) images->Add(&bitmap, RGB(0, 0, 0));
  }
}
