#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>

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

// A real window on a virtual display.
class SdlWindow : public ::testing::Test {
 protected:
  dmtest::XvfbDisplay display;
  plat::backend::SdlBackend sdl;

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

}  // namespace
