#include <gtest/gtest.h>

#include <memory>
#include <chrono>
#include <future>
#include <thread>

#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"

namespace {

using namespace std::chrono_literals;

// Another thread that tries to take the graphics lock once.
class Prober {
 public:
  Prober() : m_state(std::make_shared<State>()) {
    m_done = m_state->taken.get_future();
    std::thread([state = m_state] {
      CGraphicsLock::Lock(1);
      CGraphicsLock::Lock(0);
      state->taken.set_value();
    }).detach();
  }
  bool Got(std::chrono::milliseconds wait = 2s) { return m_done.wait_for(wait) == std::future_status::ready; }
  ~Prober() { Got(); }

 private:
  struct State {
    std::promise<void> taken;
  };
  std::shared_ptr<State> m_state;
  std::future<void> m_done;
};

bool FreeForOthers() { return Prober().Got(); }

TEST(GraphicsLock, NestedContextLocksTakeTheLockOnce) {
  CGfxContext ctx;
  ctx.Lock(true);
  ctx.Lock(true);
  ctx.Lock(true);
  EXPECT_EQ(3, ctx.GetCount());
  ctx.Lock(false);
  ctx.Lock(false);
  Prober other;
  EXPECT_FALSE(other.Got(100ms));
  ctx.Lock(false);
  EXPECT_EQ(0, ctx.GetCount());
  EXPECT_TRUE(other.Got());
  ctx.Lock(false);  // one unlock too many changes nothing
  EXPECT_EQ(0, ctx.GetCount());
  EXPECT_TRUE(FreeForOthers());
}

TEST(GraphicsLock, TwoContextsOnOneThreadLockIndependently) {
  CGfxContext a;
  CGfxContext b;
  a.Lock(true);
  b.Lock(true);
  a.Lock(false);
  Prober other;
  EXPECT_FALSE(other.Got(100ms));
  b.Lock(false);
  EXPECT_TRUE(other.Got());
}

TEST(GraphicsLock, UnwindingReleasesOnlyTheOutermostLock) {
  {
    CGfxContext nested;
    nested.Lock(true);
    nested.Lock(true);
    nested.ReleaseOnUnwind();  // count 2: an inner frame, the lock stays
    Prober other;
    EXPECT_FALSE(other.Got(100ms));
    nested.Lock(false);
    nested.ReleaseOnUnwind();
    EXPECT_EQ(1, nested.GetCount());
    EXPECT_TRUE(other.Got());
  }  // and the handle going away does not release it a second time
  EXPECT_TRUE(FreeForOthers());

  // A routine left by an exception between its lock and unlock does not keep the lock.
  try {
    CGfxContext ctx;
    ctx.Lock(true);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(FreeForOthers());
}

TEST(GfxContext, WrapsAKitContextWithoutOwningIt) {
  gfx::Context* kit = gfx::Context::CreateMemory(10, 8);
  int tag = 0;
  CGfxContext ctx(kit, &tag);
  ctx.SetClipRect(2, 3, 4, 5);
  EXPECT_EQ((gfx::Rect{2, 3, 6, 8}), kit->GetClipRect());

  CGfxContext copy;
  copy.Lock(true);
  copy.Assign(ctx);
  EXPECT_EQ(kit, copy.GetKitContext());
  EXPECT_EQ(&tag, copy.GetCompanion());
  EXPECT_EQ(1, copy.GetCount());
  copy.Lock(false);

  gfx::Context* source = gfx::Context::CreateMemory(4, 4);
  source->SetColor(9);
  source->FillRect(0, 0, 4, 4);
  ctx.SetClipRect(0, 0, 10, 8);
  ctx.Blit(source, 1, 1, 3, 3, 7, 6, 0);
  EXPECT_EQ(9, kit->GetPixel(8, 7));
  EXPECT_EQ(0, kit->GetPixel(9, 7));
  CGfxContext(source).Destroy();

  ctx.Destroy();
  EXPECT_EQ(nullptr, ctx.GetKitContext());
  EXPECT_EQ(0, ctx.GetCount());
  ctx.SetClipRect(0, 0, 1, 1);  // nothing to act on
  EXPECT_TRUE(FreeForOthers());
}

}  // namespace
