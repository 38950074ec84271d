/*
 * Checks a tree of real windows from creation to destruction: creation messages, stacking,
 * reparenting, teardown and hit tests. The fixture opens a popup called frame at (10, 10), and the
 * tests hang children or owned windows on it. The probes append their messages to one shared log,
 * so a test proves an order of events by comparing that log with a literal list. Screen
 * coordinates in the expectations are a child's own coordinates plus the frame's 10, 10.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Cursors.h"
#include "platform/ui/WindowClass.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;
using uitest::Log;

class WindowTree : public ::testing::Test {
 protected:
  dmtest::UiDriver ui;
  Log log;
  // Declared after the log it writes to. Members are destroyed in reverse, so the log still exists
  // while the frame is being taken down.
  CProbe frame{&log, "frame"};

  void SetUp() override { ASSERT_TRUE(frame.MakePopup(CRect(10, 10, 310, 210))); }
};

// Changes what it is made with: a class of its own, a size and a style.
class CReshaped : public CProbe {
 public:
  using CProbe::CProbe;
  // Runs before the window exists, so what is written into cs replaces what the caller asked for.
  // The position is left alone, which is why the test finds the requested corner but not the
  // requested size.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    cs.cx = 40;
    cs.cy = 30;
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
  }
};

TEST_F(WindowTree, CreationRunsTheCreateStructThroughPreCreateWindowThenNcCreateCreateAndSize) {
  CReshaped child(&log, "child");
  ASSERT_TRUE(child.MakeChild(&frame, CRect(5, 6, 100, 100), 7));
  EXPECT_EQ(child.GetStyle() & WS_CLIPCHILDREN, WS_CLIPCHILDREN);
  CRect r;
  child.GetWindowRect(r);
  // The request was 95 x 94 at (5, 6). The override makes it 40 x 30, so on the screen it runs
  // from 10 + 5 = 15 and 10 + 6 = 16 to 55 and 46.
  EXPECT_EQ(r, CRect(15, 16, 55, 46));  // inside the frame's client area at (10, 10)
  // Registering the same attributes again gives the same name, so this call is a way to ask for
  // the name the override used.
  EXPECT_EQ(child.GetClassName(), CString(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW)));
  // The frame is shown, so activated, so it has the focus before its child is made.
  EXPECT_EQ(log, (Log{"frame:create", "frame:size 0 300x200", "frame:setfocus", "child:create", "child:size 0 40x30"}));
  EXPECT_EQ(frame.GetDlgItem(7), &child);
  EXPECT_EQ(child.GetParent(), &frame);
  EXPECT_EQ(frame.GetParent(), nullptr);
}

TEST_F(WindowTree, WindowClassesAreRegisteredOncePerAttributes) {
  // Compared as a difference, because windows made earlier in the process have registered classes
  // of their own.
  const int before = plat::ui::WindowClassCount();
  LPCTSTR a = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW, LoadCursor(nullptr, IDC_ARROW));
  LPCTSTR b = AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(a, b);
  EXPECT_EQ(plat::ui::WindowClassCount(), before + 1);
  WNDCLASS named{CS_DBLCLKS, nullptr, nullptr, nullptr, "TreeTestClass"};
  EXPECT_TRUE(AfxRegisterClass(&named));
  // A class registered under a given name is refused the second time, unlike the call above, which
  // hands back the existing name.
  EXPECT_FALSE(AfxRegisterClass(&named));
  CWnd w;
  EXPECT_FALSE(w.CreateEx(0, "NoSuchClass", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
}

TEST_F(WindowTree, ZOrderFollowsCreationAndSetWindowPos) {
  CProbe a(&log, "a"), b(&log, "b"), c(&log, "c");
  // All three share one rectangle, so nothing but the stacking tells them apart.
  for (CProbe* p : {&a, &b, &c}) ASSERT_TRUE(p->MakeChild(&frame, CRect(0, 0, 10, 10)));
  auto order = [&] {
    std::string s;
    // Walks from the top sibling downwards, so the first letter is the topmost window.
    for (CWnd* w = frame.GetTopWindow(); w; w = w->GetNextWindow()) s += w == &a ? 'a' : w == &b ? 'b' : 'c';
    return s;
  };
  EXPECT_EQ(order(), "cba");  // the newest on top
  struct Case {
    const CWnd* after;
    CProbe* moved;
    const char* expected;
  };
  // The cases build on one another: each starts from the order the one before it left. From "cba",
  // a goes to the top (acb), then to the bottom (cba), then c goes below b (bca), then c returns
  // to the top (cba). Reordering or removing a case changes what the later ones must expect.
  const Case cases[] = {{&CWnd::wndTop, &a, "acb"},
                        {&CWnd::wndBottom, &a, "cba"},
                        {&b, &c, "bca"},  // just below b
                        {&CWnd::wndTop, &c, "cba"}};
  for (const Case& k : cases) {
    // The four zeros are ignored because of the two flags; without them the window would shrink to
    // nothing at the parent's corner.
    k.moved->SetWindowPos(k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), k.expected);
  }
  // Moving and sizing without a change of Z order.
  b.SetWindowPos(&CWnd::wndBottom, 3, 4, 20, 21, SWP_NOZORDER);
  EXPECT_EQ(order(), "cba");
  CRect r;
  b.GetClientRect(r);
  EXPECT_EQ(r, CRect(0, 0, 20, 21));
  EXPECT_EQ(log.back(), "b:size 0 20x21");
}

TEST_F(WindowTree, SetParentMovesAWindowToTheDesktopAndBack) {
  CProbe child(&log, "child");
  ASSERT_TRUE(child.MakeChild(&frame, CRect(20, 20, 60, 60)));
  // The return value is the former parent, and null stands for the desktop in both directions.
  EXPECT_EQ(child.SetParent(nullptr), &frame);
  EXPECT_EQ(child.GetParent(), nullptr);
  // The child keeps its coordinates and not its place on the screen: (20, 20) was 30, 30 on the
  // screen under the frame and is 20, 20 under the desktop. The point also lies in the frame, so
  // the child must be above it.
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(30, 30)), &child);  // now at (20, 20) of the desktop
  EXPECT_EQ(child.SetParent(&frame), nullptr);
  EXPECT_EQ(child.GetParent(), &frame);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(30, 30)), &child);  // at (30, 30) again, inside the frame
  // This point was inside the child while it hung on the desktop from 20 to 60. Under the frame
  // the child starts at 30 again, so the frame gets it.
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(25, 25)), &frame);
}

TEST_F(WindowTree, DestroyGoesThroughOwnedWindowsAndChildrenBeforeTheWindowItself) {
  CProbe child(&log, "child"), grandchild(&log, "grandchild"), owned(&log, "owned");
  ASSERT_TRUE(child.MakeChild(&frame, CRect(0, 0, 50, 50)));
  ASSERT_TRUE(grandchild.MakeChild(&child, CRect(0, 0, 5, 5)));
  ASSERT_TRUE(owned.MakePopup(CRect(0, 0, 5, 5), WS_VISIBLE, &frame));
  EXPECT_EQ(owned.GetOwner(), &frame);
  // Drops the creation messages, so that the comparison below covers the teardown alone.
  log.clear();
  EXPECT_TRUE(frame.DestroyWindow());
  // The owned popup is finished completely before the frame hears anything. In the tree itself,
  // destroy runs from parent to child and ncdestroy from child to parent, so a parent's ncdestroy
  // comes when its children are already gone.
  EXPECT_EQ(log, (Log{"owned:destroy", "owned:ncdestroy", "frame:destroy", "child:destroy", "grandchild:destroy",
                      "grandchild:ncdestroy", "child:ncdestroy", "frame:ncdestroy"}));
  for (CWnd* w : {static_cast<CWnd*>(&frame), static_cast<CWnd*>(&child), static_cast<CWnd*>(&owned)}) {
    EXPECT_EQ(w->m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(w));
  }
}

// Deletes itself when its window is gone.
class CSelfDeleting : public CWnd {
 public:
  // The flag belongs to the caller and must outlive the object, since the destructor writes
  // through it. It is how a test learns of the deletion without touching the freed object.
  explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
  ~CSelfDeleting() override { *m_deleted = true; }
  // The object must come from new, and nothing may use a member after this call.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

TEST_F(WindowTree, PostNcDestroyLetsAWindowDeleteItselfWithItsParent) {
  bool deleted = false;
  auto* owned = new CSelfDeleting(&deleted);
  ASSERT_TRUE(owned->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &frame, 3));
  // Also frees the child, so the test has no delete of its own and must not use the pointer from
  // here on.
  frame.DestroyWindow();
  EXPECT_TRUE(deleted);

  // A self-deleting window whose creation fails goes too.
  bool refused = false;
  class CRefuses : public CSelfDeleting {
   public:
    using CSelfDeleting::CSelfDeleting;
    // Returning -1 from the create message makes the creation fail after the window has been
    // started, so the teardown still reaches PostNcDestroy.
    int OnCreate(LPCREATESTRUCT) override { return -1; }
  };
  auto* refuses = new CRefuses(&refused);
  // The object has deleted itself by the time this returns, so the check that follows reads the
  // local flag and not the pointer.
  EXPECT_FALSE(refuses->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  EXPECT_TRUE(refused);
}

TEST_F(WindowTree, WindowFromPointSkipsHiddenDisabledAndTransparentToHitTests) {
  class CSeeThrough : public CProbe {
   public:
    using CProbe::CProbe;
    // HTTRANSPARENT tells the search to go on with the window beneath.
    LRESULT OnNcHitTest(CPoint) override { return HTTRANSPARENT; }
  };
  CProbe under(&log, "under"), over(&log, "over"), hidden(&log, "hidden"), disabled(&log, "disabled");
  CSeeThrough glass(&log, "glass");
  ASSERT_TRUE(under.MakeChild(&frame, CRect(0, 0, 100, 100)));
  ASSERT_TRUE(over.MakeChild(&frame, CRect(50, 50, 150, 150)));
  // Covers the whole frame but lacks WS_VISIBLE; if hidden windows were not skipped, it would take
  // the points meant for under and over.
  ASSERT_TRUE(hidden.MakeChild(&frame, CRect(0, 0, 300, 200), 0, 0));
  ASSERT_TRUE(disabled.MakeChild(&over, CRect(0, 0, 20, 20), 0, WS_VISIBLE | WS_DISABLED));
  ASSERT_TRUE(glass.MakeChild(&frame, CRect(0, 90, 20, 110)));
  struct Case {
    CPoint screen;
    CWnd* expected;
  };
  // On the screen, under spans 10 to 110, over 60 to 160, the disabled child 60 to 80, and the
  // glass 10 to 30 across and 100 to 120 down. At (15, 105) the glass lies over under, but at (15,
  // 115) under has already ended at 110, so the frame answers. The last point is past the frame's
  // corner at (310, 210).
  const Case cases[] = {
      {{20, 20}, &under},     // only under
      {{70, 70}, &over},      // over is on top, and its disabled child does not take it
      {{140, 140}, &over},    // over alone
      {{15, 105}, &under},    // through the glass to the window beneath
      {{15, 115}, &frame},    // through the glass to the frame
      {{315, 215}, nullptr},  // the desktop
  };
  for (const Case& k : cases) EXPECT_EQ(CWnd::WindowFromPoint(k.screen), k.expected) << k.screen.x << "," << k.screen.y;
}

}  // namespace
