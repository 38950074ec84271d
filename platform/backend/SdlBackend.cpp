/*
 * Shows an 8-bit desktop in an SDL window and feeds the window's events back to it. Pump drains
 * SDL's queue through Handle, which posts input to the desktop, and then Present converts the
 * changed area into a streaming texture and draws it, at most once per frame time. PumpIntervalMs,
 * WaitForEvents and Wake let the calling loop sleep between frames. The desktop's pixels and dirty
 * area are touched only under its mutex, and nothing is posted or drawn while no desktop is
 * attached.
 */
#include "platform/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DesktopSurface.h"

namespace plat::backend {

using plat::ui::InputEvent;

namespace {

// At 16 ms a frame, Pump shows at most about 62 frames a second.
constexpr plat::Tick kFrameMs = 16;

UINT VirtualKey(SDL_Keycode key) {
  // SDL's letter keycodes are lowercase ASCII while virtual keys are uppercase: SDLK_d lies 3
  // after SDLK_a and gives 'A' + 3 = 'D'. Keys without a mapping give 0, which Handle drops.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

// The characters that keys give without text input, as the system's key translation does.
UINT KeyCharacter(UINT vk) {
  // Space is left out because SDL delivers it as text input; listing it here would type it twice.
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

int ButtonIndex(Uint8 button) {
  if (button == SDL_BUTTON_RIGHT) return 1;
  if (button == SDL_BUTTON_MIDDLE) return 2;
  return 0;
}

SDL_SystemCursor SystemCursor(int id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

// --- PaletteConverter ------------------------------------------------------------------------

void PaletteConverter::SetPalette(const gfx::Palette& palette) {
  // m_valid forces the first build: an all-black first palette would equal the zeroed m_palette,
  // and the table would stay without its opaque alpha.
  if (m_valid && std::memcmp(&palette, &m_palette, sizeof palette) == 0) return;
  m_palette = palette;
  for (int i = 0; i < gfx::kPaletteSize; ++i) {
    const gfx::PaletteEntry& e = palette[static_cast<std::size_t>(i)];
    // Packs opaque ARGB: red 0x12, green 0x34 and blue 0x56 become 0xFF123456.
    m_table[i] = 0xFF000000u | (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
  }
  m_valid = true;
}

void PaletteConverter::Convert(const std::uint8_t* indices, int width, int height, int sourcePitch,
                               std::uint32_t* pixels, int pixelPitch) const {
  // A table of the function's own and indices read eight at a time into a group of its own:
  // nothing the loop writes can change what it reads, so it needs no reloads and unrolls.
  std::uint32_t table[gfx::kPaletteSize];
  std::memcpy(table, m_table, sizeof table);
  constexpr int kGroup = 8;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = indices + static_cast<std::ptrdiff_t>(y) * sourcePitch;
    // Both pitches count bytes, not pixels, so the row offset is added to a byte pointer before
    // the cast back to 32-bit pixels.
    std::uint32_t* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * pixelPitch);
    int x = 0;
    // A width of 19 takes two groups of 8 here and leaves 3 pixels to the loop below.
    for (; x + kGroup <= width; x += kGroup) {
      std::uint8_t group[kGroup];
      std::memcpy(group, in + x, kGroup);
      for (int i = 0; i < kGroup; ++i) out[x + i] = table[group[i]];
    }
    for (; x < width; ++x) out[x] = table[in[x]];
  }
}

bool PaletteConverter::ToTexture(const gfx::Context& context, const gfx::Rect& area, SDL_Texture* texture) {
  SetPalette(context.GetPalette());
  const SDL_Rect rect{area.left, area.top, area.Width(), area.Height()};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &rect, &pixels, &pitch) != 0) return false;
  // SDL hands back a pointer to the locked area's own first pixel, so only the source needs the
  // offset to area.left and area.top. Locked memory is for writing only and its old content may be
  // lost; Convert writes each pixel of the area.
  Convert(context.Row(area.top) + area.left, area.Width(), area.Height(), context.Pitch(),
          static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(texture);
  return true;
}

// --- SdlBackend ------------------------------------------------------------------------------

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(int desktopWidth, int desktopHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    m_error = SDL_GetError();
    return false;
  }
  m_videoStarted = true;
  m_width = desktopWidth;
  m_height = desktopHeight;
  SDL_Rect usable{0, 0, desktopWidth, desktopHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // The largest whole factor that fits both ways: a 640x480 desktop on 1920x1040 usable pixels
    // gives min(3, 2) = 2. A desktop larger than the screen divides to 0 and is raised to 1, and
    // so is not shrunk.
    m_scale = std::max(1, std::min(usable.w / desktopWidth, usable.h / desktopHeight));
  }
  // Nearest-pixel scaling keeps the enlarged pixels sharp. SDL reads this hint when a texture is
  // created and the driver hint when a renderer is, so both must be set before those calls.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // One small 8-bit desktop scaled by a whole number needs no graphics card: the software renderer
  // keeps the GL stack (tens of megabytes) out of the process. Environment settings still win.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktopWidth * m_scale,
                              desktopHeight * m_scale, SDL_WINDOW_SHOWN);
  if (m_window) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
  if (m_renderer) {
    // SDL's own software renderer draws on the window's surface, which keeps what it showed.
    SDL_RendererInfo info{};
    m_keepsFrame = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, desktopWidth,
                                  desktopHeight);
  }
  // Each step above runs only if the one before succeeded, so this single check covers window,
  // renderer and texture. The error text is taken before Close, whose SDL calls could replace it.
  if (!m_texture) {
    m_error = SDL_GetError();
    Close();
    return false;
  }
  SDL_StartTextInput();
  const Uint32 wake = SDL_RegisterEvents(1);
  // SDL answers -1 when no event type is left. It is kept as 0, which makes CanWait false and
  // PumpIntervalMs fall back to polling each frame.
  m_wakeEvent = wake == static_cast<Uint32>(-1) ? 0 : wake;
  return true;
}

void SdlBackend::Close() {
  // Releases in reverse order of dependence: the texture belongs to the renderer, the renderer to
  // the window, and all need the video subsystem. Clearing the pointers and the flag lets the
  // destructor call this again after a failed Open.
  for (auto& [handle, cursor] : m_cursors) SDL_FreeCursor(cursor);
  m_cursors.clear();
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  m_texture = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_videoStarted = false;
}

// The desktop is borrowed, not owned.
void SdlBackend::Attach(plat::ui::Desktop& desktop) { m_desktop = &desktop; }

void SdlBackend::Detach() { m_desktop = nullptr; }

void SdlBackend::Pump() {
  if (!m_window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  // The time moves only when something was shown, so the first change after a quiet spell appears
  // at once.
  if (plat::TickDiff(plat::TickCount(), m_lastPresent) >= static_cast<std::int32_t>(kFrameMs)) Present();
}

int SdlBackend::PumpIntervalMs() const {
  // Without a wake of its own the loop cannot sleep in SDL: it looks for input every frame.
  if (!m_wakeEvent) return static_cast<int>(kFrameMs);
  // -1 means that no frame is due, so only an event needs to end the wait.
  if (!m_desktop) return -1;
  {
    std::lock_guard<std::recursive_mutex> lock(m_desktop->Mutex());
    if (!m_desktop->Surface().IsDirty()) return -1;
  }
  const std::int32_t since = plat::TickDiff(plat::TickCount(), m_lastPresent);
  const std::int32_t frame = static_cast<std::int32_t>(kFrameMs);
  // With 5 ms gone since the last present 11 remain; with 20 gone the frame is overdue and the
  // answer is 0.
  return since >= frame ? 0 : frame - since;
}

void SdlBackend::WaitForEvents(int timeoutMs) {
  SDL_Event event;
  // Takes a single event, the one that ended the wait; others stay queued for Pump.
  if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
}

void SdlBackend::Wake() {
  if (!m_wakeEvent) return;
  SDL_Event event{};
  // The event carries no data. Handle drops its type as unknown; its arrival alone ends the wait.
  event.type = m_wakeEvent;
  SDL_PushEvent(&event);
}

void SdlBackend::PresentNow() { Present(); }

void SdlBackend::Present() {
  if (!m_desktop || !m_texture) return;
  CRect dirty;
  {
    // The changed rows go from the desktop into the texture in one pass, under the desktop lock.
    std::lock_guard<std::recursive_mutex> lock(m_desktop->Mutex());
    dirty = m_desktop->Surface().TakeDirty();
    if (dirty.IsRectEmpty()) return;
    const gfx::Rect area{dirty.left, dirty.top, dirty.right, dirty.bottom};
    if (!m_converter.ToTexture(m_desktop->Surface().Context(), area, m_texture)) return;
  }
  // The lock is released by now: drawing needs only the texture, so the desktop can change
  // meanwhile.
  m_lastPresent = plat::TickCount();
  // Only the changed area is copied onto a frame that keeps the rest; a renderer whose frames
  // do not keep what they showed gets all of it.
  if (m_keepsFrame) {
    // At scale 2 a dirty area at (10, 20) of 20x30 pixels lands at (20, 40) as 40x60.
    const SDL_Rect from{dirty.left, dirty.top, dirty.Width(), dirty.Height()};
    const SDL_Rect to{from.x * m_scale, from.y * m_scale, from.w * m_scale, from.h * m_scale};
    SDL_RenderCopy(m_renderer, m_texture, &from, &to);
  } else {
    // The texture still holds the areas converted by earlier presents, so copying it whole gives a
    // complete frame.
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
  }
  SDL_RenderPresent(m_renderer);
}

void SdlBackend::Handle(const SDL_Event& event) {
  if (!m_desktop) return;
  InputEvent input;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      input.kind = InputEvent::Kind::MouseMove;
      // Window pixels back to desktop pixels: at scale 2, x = 101 falls in desktop column 50.
      input.x = event.motion.x / m_scale;
      input.y = event.motion.y / m_scale;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
      input.x = event.button.x / m_scale;
      input.y = event.button.y / m_scale;
      input.button = ButtonIndex(event.button.button);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const UINT vk = VirtualKey(event.key.keysym.sym);
      if (!vk) return;
      input.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      input.value = vk;
      // Posted here and not at the end, because one key press can make two inputs: KeyDown first,
      // then its Char. A release makes no Char.
      m_desktop->PostInput(input);
      if (event.type == SDL_KEYDOWN && KeyCharacter(vk)) {
        input.kind = InputEvent::Kind::Char;
        input.value = KeyCharacter(vk);
        m_desktop->PostInput(input);
      }
      return;
    }
    case SDL_TEXTINPUT: {
      // UTF-8 to the single-byte characters the layer speaks; others are dropped.
      const auto* p = reinterpret_cast<const unsigned char*>(event.text.text);
      while (*p) {
        unsigned code = *p;
        int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        // Strips the length marker from the lead byte. For C3 A9 (é) extra is 1, the mask 0x1F
        // leaves 3, and the loop below makes 3 * 64 + 0x29 = 0xE9, which is posted. E2 82 AC (€)
        // becomes 0x20AC and is dropped.
        if (extra) code &= 0x3Fu >> extra;
        ++p;
        // A sequence cut short stops at the first byte that is no continuation; the closing zero
        // is none, so the read stays inside the text.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) code = (code << 6) | (*p & 0x3F);
        // Control characters are refused here because KeyCharacter already supplies those that
        // count.
        if (code >= 0x20 && code < 0x100 && code != 0x7F) {
          input.kind = InputEvent::Kind::Char;
          input.value = code;
          m_desktop->PostInput(input);
        }
      }
      return;
    }
    case SDL_QUIT:  // also what an interrupt or a termination signal becomes
      input.kind = InputEvent::Kind::CloseRequest;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          input.kind = InputEvent::Kind::CloseRequest;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input.kind = InputEvent::Kind::AppActivate;
          input.value = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          input.kind = InputEvent::Kind::AppMinimized;
          input.value = event.window.event == SDL_WINDOWEVENT_MINIMIZED ? 1 : 0;
          break;
        case SDL_WINDOWEVENT_EXPOSED: {
          std::lock_guard<std::recursive_mutex> lock(m_desktop->Mutex());
          // The window's content may be lost, so the whole desktop is marked for the next present,
          // not just what changed.
          m_desktop->Surface().MarkDirty(CRect(0, 0, m_width, m_height));
          return;
        }
        default:
          return;
      }
      break;
    default:
      return;
  }
  m_desktop->PostInput(input);
}

void SdlBackend::SetCursor(HCURSOR cursor) {
  if (!m_window || !cursor) return;
  // A reference into the cache: each handle's cursor is made once and kept until Close, and one
  // that could not be made stays null and is tried again next time.
  SDL_Cursor*& made = m_cursors[cursor];
  if (!made && cursor->argb.empty()) made = SDL_CreateSystemCursor(SystemCursor(cursor->systemId));
  if (!made && !cursor->argb.empty()) {
    // The resource's picture, enlarged as the desktop is.
    const int w = cursor->width * m_scale, h = cursor->height * m_scale;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Each source pixel becomes a square of m_scale pixels: at scale 2 and width 32, target
        // (5, 3) reads source (2, 1), index 34. The hot spot below is scaled alike.
        pixels[static_cast<std::size_t>(y) * w + x] =
            cursor->argb[static_cast<std::size_t>(y / m_scale) * cursor->width + x / m_scale];
      }
    }
    // The surface borrows the vector's memory, so it must be freed before pixels goes out of
    // scope.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      made = SDL_CreateColorCursor(surface, cursor->hotX * m_scale, cursor->hotY * m_scale);
      SDL_FreeSurface(surface);
    }
  }
  if (made) SDL_SetCursor(made);
}

void SdlBackend::ShowMinimized(bool minimized) {
  if (!m_window) return;
  const bool now = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
  // Acts only on a difference, so a request that repeats what the user already did to the window
  // does nothing.
  if (now == minimized) return;
  if (minimized) {
    SDL_MinimizeWindow(m_window);
  } else {
    SDL_RestoreWindow(m_window);
  }
}

void SdlBackend::SetTitle(const char* title) {
  if (m_window) SDL_SetWindowTitle(m_window, title ? title : "");
}

bool SdlBackend::ReadBack(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  if (!m_renderer) return false;
  if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return false;
  // A frame that keeps what it showed is read as the presents left it.
  if (!m_keepsFrame) SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) return false;
  // Clears alpha: 0xFF123456 becomes 0x00123456.
  for (std::uint32_t& p : pixels) p &= 0x00FFFFFFu;
  return true;
}

}  // namespace plat::backend
