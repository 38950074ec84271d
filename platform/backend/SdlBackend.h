#pragma once
// The backend with a real window: SDL shows the desktop scaled by a whole number to fit the
// screen, converting the 8-bit pixels through the palette when it presents, and turns the
// window's mouse, keyboard, text, focus, minimize and close events into the desktop's input.
// Used on the user-interface thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/Context.h"
#include "platform/gfx/Palette.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace plat::backend {

// Converts rows of 8-bit indices to 32-bit pixels through a palette turned into a lookup table.
class PaletteConverter {
 public:
  // Converts `area` of the context through its palette straight into the same area of a
  // streaming texture of the context's size; false when the texture cannot be locked.
  bool ToTexture(const gfx::Context& context, const gfx::Rect& area, SDL_Texture* texture);

 private:
  // Rebuilds the table when the palette changed.
  void SetPalette(const gfx::Palette& palette);
  void Convert(const std::uint8_t* indices, int width, int height, int sourcePitch, std::uint32_t* pixels,
               int pixelPitch) const;

  gfx::Palette m_palette{};
  bool m_valid = false;
  std::uint32_t m_table[256] = {};
};

class SdlBackend : public plat::ui::Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window for a desktop of that size; false, with the reason in Error(), when
  // there is no display to open it on.
  bool Open(int desktopWidth, int desktopHeight);
  const std::string& Error() const { return m_error; }
  int Scale() const { return m_scale; }

  const char* Name() const override { return "sdl"; }
  void Attach(plat::ui::Desktop& desktop) override;
  void Detach() override;
  void Pump() override;
  // Changes waiting for their frame bring the loop back when it is due; otherwise it sleeps
  // in WaitForEvents until the window's input or a wake.
  int PumpIntervalMs() const override;
  bool CanWait() const override { return m_window && m_wakeEvent; }
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;
  void SetCursor(HCURSOR cursor) override;
  void ShowMinimized(bool minimized) override;
  void SetTitle(const char* title) override;

  // Shows what changed on the desktop now, without waiting for the next frame time.
  void PresentNow();
  // The window's pixels as the renderer shows them (0x00RRGGBB, rows top first).
  bool ReadBack(std::vector<std::uint32_t>& pixels, int& width, int& height);

 private:
  void Close();
  void Present();
  void Handle(const SDL_Event& event);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  plat::ui::Desktop* m_desktop = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_scale = 1;
  bool m_videoStarted = false;
  std::string m_error;
  PaletteConverter m_converter;
  plat::Tick m_lastPresent = 0;
  bool m_keepsFrame = false;  // the renderer's frame keeps what was last shown
  std::uint32_t m_wakeEvent = 0;  // SDL's event type of a wake; 0 when none could be had
  std::map<HCURSOR, SDL_Cursor*> m_cursors;
};

}  // namespace plat::backend
