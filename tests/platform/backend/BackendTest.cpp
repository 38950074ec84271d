#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "platform/backend/SdlBackend.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DesktopSurface.h"
#include "tests/support/UiDriver.h"
#include "tests/support/XvfbDisplay.h"

// The system's message bus client that SDL's video start brings in keeps memory to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// A canvas in the game's manner: it draws into a memory context and blits that to its window
// context when it paints.
class CCanvas : public CWnd {
 public:
  ~CCanvas() override {
    if (m_window) gfx::DestroyContext(m_window);
    if (m_memory) gfx::DestroyContext(m_memory);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(r);
    if (!m_memory) {
      m_memory = gfx::Context::CreateMemory(r.Width(), r.Height());
      m_window = plat::ui::CreateWindowContext(this);
    }
    for (int x = 0; x < r.Width(); ++x) {
      m_memory->SetColor(10 + x % 236);
      m_memory->FillRect(x, 0, x + 1, r.Height());
    }
    CDC* text = CDC::FromHandle(plat::ui::GetMemoryDC(m_memory));
    text->SelectStockObject(DEFAULT_GUI_FONT);
    text->SetBkMode(TRANSPARENT);
    text->SetTextColor(PALETTEINDEX(255));
    text->TextOut(8, 8, "Driftmantle", 11);
    m_window->Blit(*m_memory, 0, 0, r.Width(), r.Height(), 0, 0);
  }

 private:
  gfx::Context* m_memory = nullptr;
  gfx::Context* m_window = nullptr;
};

// The scene: a captioned window with a canvas, on a desktop whose palette has distinct colours.
struct Scene {
  CWnd frame;
  CCanvas canvas;

  bool Build() {
    if (!frame.CreateEx(0, nullptr, "Screenshot", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        CRect(20, 20, 300, 220), nullptr, 0)) {
      return false;
    }
    LOGPALETTE lp{};
    lp.palVersion = gfx::kLogPaletteVersion;
    lp.palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      lp.palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
    }
    CPalette palette;
    palette.CreatePalette(&lp);
    CClientDC dc(&frame);
    dc.SelectPalette(&palette, FALSE);
    dc.RealizePalette();
    return canvas.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 160), &frame, 1) != FALSE;
  }
};

plat::ui::DesktopConfig SmallDesktop() {
  plat::ui::DesktopConfig config;
  config.SetSize(320, 240);
  return config;
}

// The SDL backend, counting the loop's calls for input.
class CountingSdlBackend : public plat::backend::SdlBackend {
 public:
  void Pump() override {
    ++m_pumps;
    SdlBackend::Pump();
  }
  std::atomic<int> m_pumps{0};
};

// A real window on a virtual display.
class SdlWindow : public ::testing::Test {
 protected:
  dmtest::XvfbDisplay display;
  CountingSdlBackend sdl;

  void SetUp() override {
    if (!display.Ok()) GTEST_SKIP() << display.Error();
    // The virtual display has no graphics driver: draw in software all the way.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_TRUE(sdl.Open(320, 240)) << sdl.Error();
  }
};

TEST_F(SdlWindow, ShowsTheSameSceneAsTheHeadlessDesktop) {
  std::uint64_t headless = 0;
  {
    dmtest::UiDriver ui(SmallDesktop());
    Scene scene;
    ASSERT_TRUE(scene.Build());
    ui.PumpUntilIdle();
    headless = ui.CaptureDesktop().IndexHash();
  }
  dmtest::UiDriver ui(SmallDesktop(), &sdl);
  Scene scene;
  ASSERT_TRUE(scene.Build());
  ui.PumpUntilIdle();
  sdl.PresentNow();
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(sdl.ReadBack(pixels, width, height));
  const int scale = sdl.Scale();
  ASSERT_EQ(width, 320 * scale);
  ASSERT_EQ(height, 240 * scale);

  // Back to indices through the palette: every colour of it is distinct.
  std::map<std::uint32_t, std::uint8_t> index;
  const gfx::Palette& palette = ui.Desktop().Surface().Palette();
  for (int i = 0; i < 256; ++i) {
    const gfx::PaletteEntry& e = palette[static_cast<std::size_t>(i)];
    index.emplace((static_cast<std::uint32_t>(e.red) << 16) | (e.green << 8) | e.blue, static_cast<std::uint8_t>(i));
  }
  ASSERT_EQ(index.size(), 256u);
  std::vector<std::uint8_t> shown(320 * 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const auto it = index.find(pixels[static_cast<std::size_t>(y * scale) * width + x * scale]);
      ASSERT_NE(it, index.end()) << x << "," << y;
      shown[static_cast<std::size_t>(y) * 320 + x] = it->second;
    }
  }
  const dmtest::Capture capture = dmtest::CapturePixels(shown.data(), 320, 240, 320, palette);
  capture.WriteBmp("sdl_scene.bmp");  // kept beside the test's output to look at
  EXPECT_TRUE(dmtest::MatchesGolden(capture, headless, "sdl_scene"));
}

TEST_F(SdlWindow, TurnsItsEventsIntoDesktopInputInDesktopPixels) {
  dmtest::UiDriver ui(SmallDesktop(), &sdl);

  class CTarget : public CWnd {
   public:
    std::vector<std::string> m_log;
    void OnLButtonDown(UINT, CPoint p) override { m_log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void OnChar(UINT c, UINT, UINT) override { m_log.push_back("char " + std::to_string(c)); }
    void OnKeyDown(UINT vk, UINT, UINT) override { m_log.push_back("key " + std::to_string(vk)); }
    void OnClose() override { m_log.push_back("close"); }
  } target;
  CWinApp app("Test");
  ASSERT_TRUE(target.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
  app.m_pMainWnd = &target;
  ui.PumpUntilIdle();

  const int s = sdl.Scale();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30 * s + s - 1;
  e.button.y = 40 * s;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xC3\xA9");  // 'a', e acute
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_QUIT;  // Ctrl+C in the terminal
  SDL_PushEvent(&e);
  ui.PumpUntilIdle();
  EXPECT_EQ(target.m_log,
            (std::vector<std::string>{"down 30,40", "key 65", "char 97", "char 233", "close", "close"}));
  app.m_pMainWnd = nullptr;
}

// The conversion alone, into a texture of SDL's software renderer (no display needed): a changed
// area of odd width away from the corner goes through the palette it has now, and the rest of
// the texture keeps what the first conversion put there.
TEST(PaletteConverter, ConvertsAnAreaStraightIntoTheTexture) {
  constexpr int kW = 21, kH = 9;
  using ContextPtr = std::unique_ptr<gfx::Context, void (*)(gfx::Context*)>;
  ContextPtr ctx(gfx::Context::CreateMemory(kW, kH), gfx::DestroyContext);
  auto paint = [&](int salt) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) ctx->Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13 + salt) & 255);
    }
  };
  auto setPalette = [&](int salt) {
    gfx::Palette p{};
    for (int i = 0; i < 256; ++i) {
      p[static_cast<std::size_t>(i)] =
          gfx::PaletteEntry{static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i + salt), 0};
    }
    ctx->SetPalette(p.data(), 256, 0);
    return p;
  };
  auto colour = [](const gfx::Palette& p, int index) {
    const gfx::PaletteEntry& e = p[static_cast<std::size_t>(index)];
    return (static_cast<std::uint32_t>(e.red) << 16) | (e.green << 8) | e.blue;
  };
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> screen(
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(screen.get()),
                                                                         SDL_DestroyRenderer);
  std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH),
      SDL_DestroyTexture);
  ASSERT_TRUE(texture) << SDL_GetError();

  plat::backend::PaletteConverter converter;
  paint(0);
  const gfx::Palette before = setPalette(0);
  ASSERT_TRUE(converter.ToTexture(*ctx, gfx::Rect{0, 0, kW, kH}, texture.get()));
  paint(50);
  const gfx::Palette after = setPalette(9);
  const gfx::Rect area{3, 2, 16, 7};
  ASSERT_TRUE(converter.ToTexture(*ctx, area, texture.get()));
  SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);

  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t shown =
          static_cast<const std::uint32_t*>(screen->pixels)[y * screen->pitch / 4 + x] & 0xFFFFFFu;
      const bool changed = area.Contains(x, y);
      const std::uint32_t expected = changed ? colour(after, ctx->Row(y)[x]) : colour(before, (x * 7 + y * 13) & 255);
      ASSERT_EQ(expected, shown) << x << "," << y;
    }
  }
}

// Idle, the loop sleeps in SDL's wait: no call for input until something happens, and a
// message posted from another thread still reaches it at once.
TEST_F(SdlWindow, TheLoopSleepsUntilSomethingHappens) {
  dmtest::UiDriver ui(SmallDesktop(), &sdl);
  CWnd target;
  ASSERT_TRUE(target.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
  ui.PumpUntilIdle();
  const DWORD uiThread = GetCurrentThreadId();
  constexpr UINT kPing = WM_USER + 1, kDone = WM_USER + 2;
  std::atomic<int> pumpsWhileIdle{-1};
  std::atomic<bool> pinged{false};
  std::thread worker([&] {
    // Whatever showing the window still brings in comes first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int pumps = sdl.m_pumps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pumpsWhileIdle = sdl.m_pumps.load() - pumps;
    PostThreadMessage(uiThread, kPing, 0, 0);
    for (int i = 0; i < 400 && !pinged.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PostThreadMessage(uiThread, kDone, 0, 0);
  });
  MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0) && msg.message != kDone) {
    if (msg.message == kPing) pinged = true;
    ::DispatchMessage(&msg);
  }
  worker.join();
  EXPECT_TRUE(pinged.load());
  EXPECT_LE(pumpsWhileIdle.load(), 2);  // a loop that polled every 10 ms called it 30 times
}

}  // namespace
