#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui/CDC.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/ThreadRules.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;
using uitest::Log;

class Paint : public ::testing::Test {
 protected:
  dmtest::UiDriver ui;
  CProbe frame{nullptr, "frame"};

  void SetUp() override {
    frame.m_fill = 3;
    ASSERT_TRUE(frame.MakePopup(CRect(100, 100, 300, 300)));
  }
  int At(int x, int y) { return ui.CaptureDesktop().At(x, y); }
};

TEST_F(Paint, OverlappingChildrenShowInZOrderAndClipEachOther) {
  CProbe a(nullptr, "a"), b(nullptr, "b");
  a.m_fill = 1;
  b.m_fill = 2;
  ASSERT_TRUE(a.MakeChild(&frame, CRect(0, 0, 60, 60), 0, WS_VISIBLE | WS_CLIPSIBLINGS));
  ASSERT_TRUE(b.MakeChild(&frame, CRect(40, 40, 100, 100), 0, WS_VISIBLE | WS_CLIPSIBLINGS));
  ui.PumpUntilIdle();
  EXPECT_EQ(At(110, 110), 1);  // a alone
  EXPECT_EQ(At(150, 150), 2);  // the overlap: b is on top
  EXPECT_EQ(At(190, 190), 2);
  EXPECT_EQ(At(250, 250), 3);  // the frame
  EXPECT_EQ(At(50, 50), 6);    // the desktop (dark cyan)

  // a repainted on its own stays under b.
  a.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(At(150, 150), 2);
  a.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ui.PumpUntilIdle();
  EXPECT_EQ(At(150, 150), 1);
  EXPECT_EQ(At(190, 190), 2);

  // Moved away, a uncovers the frame beneath.
  a.MoveWindow(120, 0, 20, 20);
  ui.PumpUntilIdle();
  EXPECT_EQ(At(110, 110), 3);
  EXPECT_EQ(At(225, 105), 1);
}

TEST_F(Paint, AChildUpdatedAtOnceWhileItsParentWaitsIsDrawnAgainOverTheParent) {
  CProbe label(nullptr, "label");
  label.m_fill = 1;
  ASSERT_TRUE(label.MakeChild(&frame, CRect(10, 10, 60, 30)));
  ui.PumpUntilIdle();
  // The parent waits to paint (a resize, say); the child is updated at once, as a status line
  // updates its text, and the parent's painting comes after.
  frame.Invalidate();
  label.m_fill = 2;
  label.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(At(120, 120), 2);
  ui.PumpUntilIdle();
  EXPECT_EQ(At(120, 120), 2) << "the parent painted over the child";
  EXPECT_EQ(At(250, 250), 3);
}

TEST_F(Paint, ATransparentWindowIsDrawnAgainOverASiblingBeneathItThatPaints) {
  // A sheet's page over its tab control: the control repaints its whole face (its focus, say).
  CProbe under(nullptr, "under"), page(nullptr, "page");
  under.m_fill = 1;
  page.m_fill = 6;
  ASSERT_TRUE(under.MakeChild(&frame, CRect(0, 0, 100, 100), 0, WS_VISIBLE | WS_CLIPSIBLINGS));
  ASSERT_TRUE(page.MakeChild(&frame, CRect(20, 20, 80, 80), 0, WS_VISIBLE, WS_EX_TRANSPARENT));
  ui.PumpUntilIdle();
  EXPECT_EQ(At(150, 150), 6);
  under.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(At(150, 150), 6) << "the window beneath painted over the transparent one above it";
  EXPECT_EQ(At(105, 105), 1);
}

TEST_F(Paint, ClipChildrenKeepsTheParentOffItsChildrenExceptTransparentOnes) {
  CProbe plain(nullptr, "plain"), glass(nullptr, "glass");
  plain.m_fill = 4;
  ASSERT_TRUE(plain.MakeChild(&frame, CRect(0, 0, 20, 20)));
  ASSERT_TRUE(glass.MakeChild(&frame, CRect(50, 50, 70, 70), 0, WS_VISIBLE, WS_EX_TRANSPARENT));
  ui.PumpUntilIdle();
  const int plainPaints = plain.m_paints, glassPaints = glass.m_paints;

  // Without WS_CLIPCHILDREN the frame paints over both, so both paint again.
  frame.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(plain.m_paints, plainPaints + 1);
  EXPECT_EQ(glass.m_paints, glassPaints + 1);

  frame.ModifyStyle(0, WS_CLIPCHILDREN);
  ui.PumpUntilIdle();
  const int plainAfter = plain.m_paints, glassAfter = glass.m_paints;
  frame.m_fill = 5;
  frame.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(plain.m_paints, plainAfter);  // left alone, and not painted over
  EXPECT_EQ(At(110, 110), 4);
  EXPECT_EQ(glass.m_paints, glassAfter + 1);  // the frame shows through it, so it paints again
  EXPECT_EQ(At(160, 160), 5);                 // glass paints nothing of its own
}

TEST_F(Paint, AnOpaqueWindowInsideATransparentOneEndsUpOverTheParent) {
  // A transparent panel that clips its children, holding an opaque picture, in a frame that
  // clips its children (it leaves the picture alone) or not (it paints over the picture, which
  // must be drawn again after it): a notice's picture in its pane.
  for (const DWORD frameStyle : {DWORD{WS_CLIPCHILDREN}, DWORD{0}}) {
    SCOPED_TRACE(frameStyle ? "frame clips its children" : "frame paints over its children");
    CProbe glass(nullptr, "glass"), picture(nullptr, "picture");
    picture.m_fill = 7;
    frame.m_fill = 3;
    frame.ModifyStyle(WS_CLIPCHILDREN, frameStyle);
    ASSERT_TRUE(glass.MakeChild(&frame, CRect(40, 40, 120, 120), 0, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_TRANSPARENT));
    ASSERT_TRUE(picture.MakeChild(&glass, CRect(10, 10, 30, 30)));
    ui.PumpUntilIdle();
    // The picture paints at once while the frame's own repaint is still to come.
    frame.m_fill = 5;
    frame.Invalidate();
    picture.UpdateWindow();
    picture.Invalidate();
    picture.UpdateWindow();
    ui.PumpUntilIdle();
    EXPECT_EQ(At(155, 155), 7) << "the picture is over the frame's painting";
    EXPECT_EQ(At(145, 145), 5) << "and the frame shows through the transparent panel";
  }
}

TEST_F(Paint, BeginPaintDrawsOnlyTheInvalidatedArea) {
  ui.PumpUntilIdle();
  frame.m_fill = 9;
  const CRect part(10, 10, 20, 30);
  frame.InvalidateRect(part);
  ui.PumpUntilIdle();
  EXPECT_EQ(At(115, 115), 9);
  EXPECT_EQ(At(109, 115), 3);
  EXPECT_EQ(At(120, 115), 3);
  EXPECT_EQ(At(115, 130), 3);
  CRect left;
  EXPECT_FALSE(frame.GetUpdateRect(left));
}

// A window that keeps its own picture puts back only what changed when asked to draw again, and
// all of it where its pixels were lost: the paint says which part that is.
TEST_F(Paint, APaintTellsWhereTheWindowLostItsPixelsFromWhereItWasOnlyAskedToDrawAgain) {
  CProbe view(nullptr, "view");
  view.m_fill = 4;
  ASSERT_TRUE(view.MakeChild(&frame, CRect(10, 10, 110, 110)));
  ui.PumpUntilIdle();
  const CRect all(0, 0, 100, 100), none;
  EXPECT_EQ(view.m_exposed, all) << "shown";

  const CRect part(20, 20, 40, 30);
  view.InvalidateRect(part, FALSE);
  ui.PumpUntilIdle();
  EXPECT_EQ(view.m_painted, part);
  EXPECT_EQ(view.m_exposed, none) << "asked by the program";

  // Another window drawn over the view and taken away again.
  CProbe cover(nullptr, "cover");
  cover.m_fill = 7;
  ASSERT_TRUE(cover.MakePopup(CRect(150, 150, 250, 250)));
  ui.PumpUntilIdle();
  EXPECT_EQ(At(160, 160), 7);
  view.InvalidateRect(part, FALSE);
  cover.DestroyWindow();
  ui.PumpUntilIdle();
  EXPECT_EQ(view.m_exposed, CRect(40, 40, 100, 100)) << "uncovered";
  EXPECT_EQ(view.m_painted, CRect(20, 20, 100, 100));
  EXPECT_EQ(At(160, 160), 4) << "the uncovered part painted again";

  // A parent without WS_CLIPCHILDREN paints over its children: they lose their pixels.
  frame.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(view.m_exposed, all) << "painted over by the parent";
  frame.ModifyStyle(0, WS_CLIPCHILDREN);
  ui.PumpUntilIdle();
  frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  ui.PumpUntilIdle();
  EXPECT_EQ(view.m_painted, all);
  EXPECT_EQ(view.m_exposed, none) << "asked along with a parent that leaves it alone";

  view.MoveWindow(20, 20, 100, 100);
  ui.PumpUntilIdle();
  EXPECT_EQ(view.m_exposed, all) << "moved";
}

TEST_F(Paint, InvalidationFromAWorkerRepaintsOnTheUserInterfaceThread) {
  class CRecorder : public CProbe {
   public:
    using CProbe::CProbe;
    std::atomic<DWORD> m_paintThread{0};
    void OnPaint() override {
      m_paintThread = GetCurrentThreadId();
      CProbe::OnPaint();
    }
  };
  CRecorder child(nullptr, "child");
  ASSERT_TRUE(child.MakeChild(&frame, CRect(0, 0, 30, 30)));
  ui.PumpUntilIdle();
  const int before = child.m_paints;
  std::thread worker([&] {
    const CRect cell(5, 5, 10, 10);
    child.InvalidateRect(cell, FALSE);
  });
  worker.join();
  ASSERT_TRUE(ui.PumpUntil([&] { return child.m_paints == before + 1; }));
  EXPECT_EQ(child.m_paintThread.load(), GetCurrentThreadId());
}

TEST_F(Paint, SetRedrawFalseHoldsPaintingBack) {
  ui.PumpUntilIdle();
  const int before = frame.m_paints;
  frame.SetRedraw(FALSE);
  frame.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(frame.m_paints, before);
  frame.SetRedraw(TRUE);
  frame.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(frame.m_paints, before + 1);
}

TEST_F(Paint, ContextsFromOtherThreadsDrawWhatIsVisibleOfTheirWindow) {
  CProbe cover(nullptr, "cover");
  cover.m_fill = 7;
  ASSERT_TRUE(cover.MakePopup(CRect(150, 150, 250, 250)));
  ui.PumpUntilIdle();
  std::mutex graphicsLock;  // stands for the program's graphics lock, taken first
  std::thread worker([&] {
    plat::ui::DrawOnWindowsFromThisThread();
    std::lock_guard<std::mutex> lock(graphicsLock);
    CDC* dc = frame.GetDC();
    dc->FillSolidRect(0, 0, 200, 200, PALETTEINDEX(12));
    frame.ReleaseDC(dc);
  });
  worker.join();
  EXPECT_EQ(At(120, 120), 12);
  EXPECT_EQ(At(200, 200), 7);  // the popup over the frame is not drawn over
}

TEST_F(Paint, AWindowContextBlitsIntoTheWindowWhereverItIs) {
  CProbe cover(nullptr, "cover");
  cover.m_fill = 7;
  ASSERT_TRUE(cover.MakePopup(CRect(150, 150, 250, 250)));
  ui.PumpUntilIdle();
  gfx::Context* picture = gfx::Context::CreateMemory(200, 200);
  picture->SetColor(14);
  picture->FillRect(0, 0, 200, 200);
  gfx::Context* window = plat::ui::CreateWindowContext(&frame);
  window->Blit(*picture, 0, 0, 200, 200, 0, 0);
  EXPECT_EQ(At(120, 120), 14);
  EXPECT_EQ(At(200, 200), 7);

  frame.MoveWindow(300, 300, 200, 200);
  ui.PumpUntilIdle();
  picture->SetColor(15);
  picture->FillRect(0, 0, 200, 200);
  window->Blit(*picture, 0, 0, 10, 10, 0, 0);
  EXPECT_EQ(At(305, 305), 15);
  EXPECT_EQ(At(315, 315), 3);  // outside the blitted part the frame painted itself
  gfx::DestroyContext(window);
  gfx::DestroyContext(picture);
}

}  // namespace

TEST(ClipBox, PaintUpdateAreaVisibleClientAreaOrMemoryClip) {
  dmtest::UiDriver ui;
  class CBoxProbe : public CProbe {
   public:
    using CProbe::CProbe;
    CRect m_box;
    int m_kind = -1;
    void OnPaint() override {
      CPaintDC dc(this);
      m_kind = dc.GetClipBox(m_box);
    }
  };
  CBoxProbe frame(nullptr, "frame");
  CProbe cover(nullptr, "cover");
  ASSERT_TRUE(frame.MakePopup(CRect(100, 100, 300, 200)));
  ui.PumpUntilIdle();
  frame.InvalidateRect(CRect(10, 20, 30, 40));
  ui.PumpUntilIdle();
  EXPECT_EQ(frame.m_kind, SIMPLEREGION);
  EXPECT_EQ(frame.m_box, CRect(10, 20, 30, 40));

  // Another window context: what shows of the client area, here its part left of the cover
  // and on the desktop.
  ASSERT_TRUE(cover.MakePopup(CRect(250, 0, 800, 600)));
  CDC* dc = frame.GetDC();
  CRect box;
  EXPECT_EQ(dc->GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 150, 100));
  frame.ReleaseDC(dc);
  cover.MoveWindow(0, 0, 800, 600);
  dc = frame.GetDC();
  EXPECT_EQ(dc->GetClipBox(box), NULLREGION);
  EXPECT_TRUE(box.IsRectEmpty());
  frame.ReleaseDC(dc);

  std::unique_ptr<gfx::Context, void (*)(gfx::Context*)> memory(gfx::Context::CreateMemory(40, 30),
                                                                gfx::DestroyContext);
  memory->SetClipRect(gfx::Rect{5, 6, 20, 25});
  EXPECT_EQ(CDC::FromHandle(plat::ui::GetMemoryDC(memory.get()))->GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(5, 6, 20, 25));
}
