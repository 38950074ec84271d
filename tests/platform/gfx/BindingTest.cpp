#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/Context.h"

namespace {

// A binding that lets two parts of a 6 x 4 area be drawn and counts its calls.
class TwoParts : public gfx::SurfaceBinding {
 public:
  explicit TwoParts(int* log) : m_log(log) {}
  void BeginDraw(gfx::Context&, std::vector<gfx::Rect>& parts) override {
    ++m_log[0];
    parts = {gfx::Rect{0, 0, 2, 4}, gfx::Rect{4, 1, 6, 3}};
  }
  void EndDraw(gfx::Context&) override { ++m_log[1]; }
  void PaletteRealized(gfx::Context&) override { ++m_log[2]; }

 private:
  int* m_log;
};

std::string Rows(const std::uint8_t* pixels, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out += pixels[y * w + x] ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Binding, DrawingCallsReachOnlyTheBindingsPartsOncePerCall) {
  std::uint8_t surface[4 * 6] = {};
  int log[3] = {};
  gfx::Context* ctx = gfx::Context::CreateBound();
  ctx->Bind(surface, 6, 4, 6, gfx::Rect{0, 0, 6, 4});
  ctx->SetAttachment(std::make_unique<TwoParts>(log));
  ctx->SetColor(1);
  ctx->FillRect(0, 0, 6, 4);
  EXPECT_EQ(Rows(surface, 6, 4), "##....\n##..##\n##..##\n##....\n");
  EXPECT_EQ(log[0], 1);
  EXPECT_EQ(log[1], 1);

  // A frame is four fills; a run of calls under Draw asks the binding once.
  ctx->Draw([&] {
    ctx->SetColor(2);
    ctx->Line(0, 0, 5, 0);
    ctx->FrameRect(0, 0, 6, 4);
  });
  EXPECT_EQ(log[0], 2);
  EXPECT_EQ(ctx->GetClipRect(), (gfx::Rect{0, 0, 6, 4}));  // the caller's clip is back
  ctx->RealizePalette();
  EXPECT_EQ(log[2], 1);
  gfx::DestroyContext(ctx);  // the binding goes with it
}

}  // namespace
