/*
 * Tests the canvas window, which draws into a memory context and paints the screen from it,
 * together with the tiling and frame drawing used for skins. Canvas tests follow when that context
 * is made, kept and dropped, using its serial number to tell a new one from the old. Drawing tests
 * use pictures of one colour index each in a tiny context, so a pixel's value names the picture
 * that covered it. Complete renderings are compared with stored hashes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Context.h"
#include "platform/ui/WindowClass.h"
#include "widgets/CCanvasWnd.h"
#include "screen/CFramedLabelWnd.h"
#include "widgets/CGfxContext.h"
#include "widgets/CImage.h"
#include "widgets/FramePictures.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

// A canvas that shows its skin: the background tiled, the frame around it.
class CSkinCanvas : public CCanvasWnd {
 public:
  CSkinCanvas() : CCanvasWnd(true) {}
  using CCanvasWnd::CanvasSerial;
  using CCanvasWnd::HasContexts;
  using CCanvasWnd::MemoryContext;
  // Claims the erasing as done, so nothing is painted on the screen before the buffer is copied to
  // it.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    // A canvas that has never had a positive size has no contexts, and MemoryContext must not be
    // drawn into then.
    if (HasContexts()) {
      CGfxContext ctx(MemoryContext());
      TilePicture(ctx, 0, 0, CanvasRect().Width(), CanvasRect().Height(), Background());
      // Drawn after the tiles, which fill the whole rectangle and would otherwise cover the frame.
      DrawFrame(ctx, 0, 0, CanvasRect().Width(), CanvasRect().Height(), Frames());
    }
    PaintFromBuffer();
  }
};

using Canvas = ScreenTest;

TEST_F(Canvas, MakesItsContextsOnlyForARestoredPositiveSizeAndKeepsThemForTheSameSize) {
  CSkinCanvas canvas;
  ASSERT_TRUE(canvas.Create(&host, false));
  EXPECT_FALSE(canvas.HasContexts()) << "made with an empty rectangle";
  canvas.MoveWindow(10, 10, 60, 40);
  ASSERT_TRUE(canvas.HasContexts());
  EXPECT_EQ(60, canvas.MemoryContext()->Width());
  EXPECT_EQ(40, canvas.MemoryContext()->Height());
  const int serial = canvas.CanvasSerial();

  // The first two have one side of zero; the others have a usable size that differs from 60 x 40,
  // so it must be their type that gets them ignored.
  const struct {
    UINT type;
    int cx, cy;
  } ignored[] = {{SIZE_RESTORED, 0, 40}, {SIZE_RESTORED, 60, 0}, {SIZE_MINIMIZED, 80, 50}, {SIZE_MAXIMIZED, 80, 50}};
  for (const auto& size : ignored) {
    // Sent by hand, so the canvas hears of a size while its window keeps the real one.
    canvas.SendMessage(WM_SIZE, size.type, MAKELPARAM(size.cx, size.cy));
    EXPECT_EQ(serial, canvas.CanvasSerial()) << size.type << " " << size.cx << "x" << size.cy;
  }
  canvas.MoveWindow(30, 20, 60, 40);
  EXPECT_EQ(serial, canvas.CanvasSerial()) << "a move to the same size keeps the picture";
  canvas.MoveWindow(30, 20, 70, 40);
  EXPECT_NE(serial, canvas.CanvasSerial());
  EXPECT_EQ(70, canvas.MemoryContext()->Width());

  canvas.DestroyWindow();
  EXPECT_FALSE(canvas.HasContexts());
}

TEST_F(Canvas, RegistersItsTwoClassesOnceAndSurvivesADestroyBeforeAnySize) {
  // Constructed before the count is taken, so the classes are already registered and the next two
  // canvases must add none.
  auto first = std::make_unique<CSkinCanvas>();
  const int classes = plat::ui::WindowClassCount();
  CSkinCanvas second, third;
  EXPECT_EQ(classes, plat::ui::WindowClassCount());
  WNDCLASS shared{}, own{};
  ASSERT_TRUE(GetClassInfo(nullptr, CCanvasWnd::ClassName(false), &shared));
  ASSERT_TRUE(GetClassInfo(nullptr, CCanvasWnd::ClassName(true), &own));
  EXPECT_EQ(static_cast<UINT>(CS_CLASSDC | CS_HREDRAW | CS_VREDRAW), shared.style);
  EXPECT_EQ(static_cast<UINT>(CS_OWNDC | CS_HREDRAW | CS_VREDRAW), own.style);
  // No class brush, which leaves the background to the canvas itself.
  EXPECT_EQ(nullptr, shared.hbrBackground);

  ASSERT_TRUE(second.Create(&host, true));
  EXPECT_EQ(CString(CCanvasWnd::ClassName(true)), second.GetClassName());
  second.DestroyWindow();
  ASSERT_TRUE(first->Create(&host, false));
  // Deleting the object while its window still exists must work even though no contexts were ever
  // made.
  first.reset();  // destroyed with its window, never sized
}

TEST_F(Canvas, TiledBackgroundUnderAPaneFrame) {
  LoadFramePictures(&services);
  EXPECT_TRUE(services.m_missingRequired.empty());
  CSkinCanvas canvas;
  canvas.SetSkin(services.LoadRequiredImage("TileBrown1", true), GetFramePictures(1));
  ASSERT_TRUE(canvas.Create(&host, false));
  canvas.MoveWindow(20, 20, 150, 90);
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&canvas), 0x58929592d9d1bd01ull, "canvas_tiled_framed"));
}

TEST(Frames, KindsNameTheThreeSets) {
  // Kinds 0 and 6 lie just outside the range 1 to 5 and give null. Within it, 1, 2 and 4 share one
  // set while 3 and 5 have others.
  EXPECT_EQ(nullptr, GetFramePictures(0));
  EXPECT_EQ(nullptr, GetFramePictures(6));
  EXPECT_EQ(GetFramePictures(1), GetFramePictures(2));
  EXPECT_EQ(GetFramePictures(1), GetFramePictures(4));
  EXPECT_NE(GetFramePictures(1), GetFramePictures(3));
  EXPECT_NE(GetFramePictures(3), GetFramePictures(5));
  EXPECT_NE(nullptr, GetFramePictures(5));
}

// Frames and tiles drawn into a memory context of 12 x 10, filled with index 1.
class FrameDrawing : public ScreenTest {
 protected:
  FrameDrawing() : memory(gfx::Context::CreateMemory(12, 10), gfx::DestroyContext) {
    memory->SetColor(1);
    memory->FillRect(0, 0, 12, 10);
  }
  int At(int x, int y) const { return memory->GetPixel(x, y); }

  std::unique_ptr<gfx::Context, void (*)(gfx::Context*)> memory;
  // Built from memory, so it must stay declared after it: members are initialised in the order of
  // declaration.
  CGfxContext ctx{memory.get()};
};

TEST_F(FrameDrawing, ARectangleSmallerThanTwoCornersGetsAllFourCornersOverItsBorders) {
  // The order is left, top, right, bottom, then the corners clockwise from the top left. DrawFrame
  // goes by the position in the array.
  CImage* frames[FRAME_PICTURE_COUNT] = {SolidPicture("left", 1, 1, 20),  SolidPicture("top", 1, 1, 21),
                                         SolidPicture("right", 1, 1, 22), SolidPicture("bottom", 1, 1, 23),
                                         SolidPicture("lt", 4, 4, 30),    SolidPicture("rt", 4, 4, 31),
                                         SolidPicture("rb", 4, 4, 32),    SolidPicture("lb", 4, 4, 33)};
  // 6 x 6 at (2, 2): the corners overlap one another and cover every border pixel.
  EXPECT_EQ(1, DrawFrame(ctx, 2, 2, 6, 6, frames));
  EXPECT_EQ(0, ctx.GetCount());
  EXPECT_EQ(30, At(2, 2));
  EXPECT_EQ(31, At(7, 2));
  EXPECT_EQ(32, At(7, 7));
  EXPECT_EQ(33, At(2, 7));
  // The rectangle covers 2 to 7 both ways. The top left corner takes rows 2 to 5 and the bottom
  // left one rows 4 to 7, so both cover row 5, and the later one shows.
  EXPECT_EQ(33, At(2, 5)) << "the last corner put wins where they overlap";
  // This pixel and the next lie just outside the rectangle and must keep the fill.
  EXPECT_EQ(1, At(1, 2));
  EXPECT_EQ(1, At(8, 8));

  // Larger: borders between the corners, missing pictures left out.
  frames[1] = nullptr;  // the top border
  // Wipes the first frame, whose pixels would otherwise pass for parts of the second.
  memory->SetColor(1);
  memory->FillRect(0, 0, 12, 10);
  DrawFrame(ctx, 0, 0, 12, 10, frames);
  // With 4 x 4 corners in 12 x 10, columns 4 to 7 and rows 4 and 5 are left for the borders, and
  // the points checked lie there.
  EXPECT_EQ(20, At(0, 5));
  EXPECT_EQ(22, At(11, 5));
  EXPECT_EQ(23, At(6, 9));
  EXPECT_EQ(1, At(6, 0)) << "no top picture";
}

TEST_F(FrameDrawing, NullFramesAndEmptyPicturesDrawNothingAndReturnAtOnce) {
  DrawFrame(ctx, 0, 0, 12, 10, nullptr);
  TilePicture(ctx, 0, 0, 12, 10, nullptr);
  CImage empty;  // no bitmap: stepping by its size would never move on
  CImage* frames[FRAME_PICTURE_COUNT] = {&empty, &empty, &empty, &empty, &empty, &empty, &empty, &empty};
  DrawFrame(ctx, 0, 0, 12, 10, frames);
  TilePicture(ctx, 0, 0, 12, 10, &empty);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_EQ(1, At(x, y)) << x << "," << y;
  }

  TilePicture(ctx, 1, 1, 10, 0, SolidPicture("tile", 3, 2, 40));
  EXPECT_EQ(1, At(1, 1)) << "no height, no rows";
  TilePicture(ctx, 1, 1, 10, 7, SolidPicture("tile", 3, 2, 40));
  EXPECT_EQ(40, At(1, 1));
  // Tiles of 3 x 2 start at columns 1, 4, 7, 10 and rows 1, 3, 5, 7. They are not cut at the edge,
  // so the last one reaches column 11 and row 8, while the rectangle ends at 10 and 7.
  EXPECT_EQ(40, At(11, 8)) << "the last column and row reach past the rectangle";
  EXPECT_EQ(1, At(0, 0));
}

TEST_F(Canvas, FramedLabelShowsItsLineInsideTheFrame) {
  LoadFramePictures(&services);
  CFramedLabelWnd label;
  label.Init(nullptr, true);
  label.SetSkin(nullptr, GetFramePictures(5));
  ASSERT_TRUE(label.Create(&host));
  label.SetRect(10, 200, 300, 25);
  label.GetLabel().SetWindowText("Game server found and connected");
  CRect inner;
  label.GetLabel().GetWindowRect(inner);
  label.ScreenToClient(inner);
  // The inner label keeps 5 pixels from each side: 300 - 5 = 295 and 25 - 5 = 20.
  EXPECT_EQ(CRect(5, 5, 295, 20), inner);
  EXPECT_EQ(1, label.GetLabel().GetDlgCtrlID());
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&label), 0xe5fdd4cf410a1a04ull, "framed_label"));

  label.SetSize(200, 30);
  // Fills inner with screen coordinates again, so it has to be converted once more before it is
  // compared.
  label.GetLabel().GetWindowRect(inner);
  label.ScreenToClient(inner);
  EXPECT_EQ(CRect(5, 5, 195, 25), inner);
}

}  // namespace
