/*
 * Loads the border and corner pictures of three frame styles once into a shared table and draws
 * frames and tiled fills with them. LoadFramePictures fills the table, GetFramePictures picks a
 * set by kind, and DrawFrame takes that set. Until the table is loaded its entries are null, and
 * drawing skips them.
 */
#include "widgets/FramePictures.h"

#include "platform/gfx/Context.h"
#include "widgets/CGfxContext.h"
#include "widgets/CImage.h"
#include "model/CScreenServices.h"

namespace {

// The order matches the rows of kFrameNames.
enum FrameSet { PANE_SET, CELL_SET, MSG_SET, FRAME_SET_COUNT };

const char* const kFrameNames[FRAME_SET_COUNT][FRAME_PICTURE_COUNT] = {
    {"BorderLeftPane", "BorderTopPane", "BorderRightPane", "BorderBottomPane", "CornerLTPane", "CornerRTPane",
     "CornerRBPane", "CornerLBPane"},
    {"BorderLeftCell", "BorderTopCell", "BorderRightCell", "BorderBottomCell", "CornerLTCell", "CornerRTCell",
     "CornerRBCell", "CornerLBCell"},
    {"BorderLeftMsg", "BorderTopMsg", "BorderRightMsg", "BorderBottomMsg", "CornerLTMsg", "CornerRTMsg", "CornerRBMsg",
     "CornerLBMsg"},
};

CImage* g_frameSets[FRAME_SET_COUNT][FRAME_PICTURE_COUNT] = {};

// Positions within a set, in the order of the names in each row of kFrameNames; change both
// together.
enum { LEFT, TOP, RIGHT, BOTTOM, LEFT_TOP, RIGHT_TOP, RIGHT_BOTTOM, LEFT_BOTTOM };

// A picture that can be put: stepping by its size must move on.
const gfx::Bitmap* Drawable(const CImage* picture) {
  if (!picture || picture->GetWidth() < 1 || picture->GetHeight() < 1) return nullptr;
  return picture->GetBitmap();
}

void Put(gfx::Context* kit, const gfx::Bitmap* bitmap, int x, int y) {
  if (kit && bitmap) kit->PutBitmap(x, y, *bitmap);
}

}  // namespace

// Lays whole copies from the top left corner, so the last ones can run past the area: a 30-pixel
// picture over a width of 100 starts at 0, 30, 60 and 90 and ends 20 pixels beyond. The result is
// 1 even when there is nothing to draw.
int TilePicture(CGfxContext& ctx, int x, int y, int width, int height, CImage* picture) {
  const gfx::Bitmap* bitmap = Drawable(picture);
  if (!bitmap) return 1;
  ctx.Lock(true);
  for (int row = y; row < y + height; row += bitmap->height) {
    for (int column = x; column < x + width; column += bitmap->width) Put(ctx.GetKitContext(), bitmap, column, row);
  }
  ctx.Lock(false);
  return 1;
}

int DrawFrame(CGfxContext& ctx, int x, int y, int width, int height, CImage* const frames[FRAME_PICTURE_COUNT]) {
  if (!frames) return 1;
  ctx.Lock(true);
  gfx::Context* kit = ctx.GetKitContext();
  if (const gfx::Bitmap* left = Drawable(frames[LEFT])) {
    for (int row = y; row < y + height; row += left->height) Put(kit, left, x, row);
  }
  if (const gfx::Bitmap* right = Drawable(frames[RIGHT])) {
    for (int row = y; row < y + height; row += right->height) Put(kit, right, x + width - right->width, row);
  }
  if (const gfx::Bitmap* top = Drawable(frames[TOP])) {
    for (int column = x; column < x + width; column += top->width) Put(kit, top, column, y);
  }
  if (const gfx::Bitmap* bottom = Drawable(frames[BOTTOM])) {
    for (int column = x; column < x + width; column += bottom->width)
      Put(kit, bottom, column, y + height - bottom->height);
  }
  // Corners go last so that they cover the ends of the border tiles already put there.
  if (const gfx::Bitmap* corner = Drawable(frames[LEFT_TOP])) Put(kit, corner, x, y);
  if (const gfx::Bitmap* corner = Drawable(frames[RIGHT_TOP])) Put(kit, corner, x + width - corner->width, y);
  if (const gfx::Bitmap* corner = Drawable(frames[RIGHT_BOTTOM])) {
    Put(kit, corner, x + width - corner->width, y + height - corner->height);
  }
  if (const gfx::Bitmap* corner = Drawable(frames[LEFT_BOTTOM])) Put(kit, corner, x, y + height - corner->height);
  ctx.Lock(false);
  return 1;
}

// Returns the shared set itself, not a copy, so a change to it affects every user of that kind. An
// unknown kind gives null, which DrawFrame takes as no frame.
CImage** GetFramePictures(int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 4: return g_frameSets[PANE_SET];
    case 3: return g_frameSets[CELL_SET];
    case 5: return g_frameSets[MSG_SET];
    default: return nullptr;
  }
}

void LoadFramePictures(CScreenServices* services) {
  for (int set = 0; set < FRAME_SET_COUNT; ++set) {
    for (int i = 0; i < FRAME_PICTURE_COUNT; ++i)
      g_frameSets[set][i] = services->LoadRequiredImage(kFrameNames[set][i], true);
  }
}
