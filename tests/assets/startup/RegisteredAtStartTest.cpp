// The programs hand their resources to the window layer from their application object's
// constructor, before main. This object does the same and comes first in this file, ahead of
// everything the window layer's headers define, so nothing of theirs is set up before it runs.
#include "assets/generator/Resources.h"

namespace {
const bool kRegisteredAtStart = (dmres::RegisterWithWindowLayer(), true);
}  // namespace

#include <gtest/gtest.h>

#include "platform/ui/CBitmap.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"

TEST(RegisteredAtStart, BitmapsIconsAndThePaletteAreFoundByTheirTypes) {
  ASSERT_TRUE(kRegisteredAtStart);
  // The graph legend's pictures and the programs' icons.
  for (int id : {154, 155, 156, 159, 160}) {
    SCOPED_TRACE(id);
    HBITMAP bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
  }
  for (int id : {128, 129}) EXPECT_NE(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), nullptr) << id;
  EXPECT_NE(FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(1), "PALETTE"), nullptr);
}
