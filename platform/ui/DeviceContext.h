#pragma once
// What an HDC is: the target a device context draws into (its own context bound to a window's
// area of the desktop, or a memory context of the kit) and the drawing state selected into it.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Region.h"

namespace plat::ui {

class Desktop;

// Keeps a bound context on a window's area of the desktop: rebinds it when the window moves,
// answers what is visible of it (optionally within a limit, the paint's update area), holds the
// desktop lock while it draws and marks what it drew for the backend to show.
class WindowBinding : public gfx::SurfaceBinding {
 public:
  WindowBinding(CWnd* wnd, bool clientOnly, const CRect* limitOnScreen);
  // Binds the context to the window's area as it is now.
  void Attach(gfx::Context& context);
  void BeginDraw(gfx::Context& context, std::vector<gfx::Rect>& parts) override;
  void EndDraw(gfx::Context& context) override;
  void PaletteRealized(gfx::Context& context) override;
  // What of the window (within the limit) is visible now, in the context's coordinates.
  CRect VisibleBounds(gfx::Context& context);

 private:
  void Refresh(Desktop& desktop, gfx::Context& context);

  CWnd* m_wnd;
  std::uint64_t m_serial;
  bool m_client;
  bool m_hasLimit = false;
  CRect m_limit;
  std::uint64_t m_generation = 0;
  bool m_bound = false;
  CRect m_area;
  Region m_region;
  Desktop* m_locked = nullptr;
};

struct DeviceContext : gfx::ContextAttachment {
  struct ContextDeleter {
    void operator()(gfx::Context* c) const { gfx::DestroyContext(c); }
  };

  // A context on a window: the client area or the whole window, within `limitOnScreen` when
  // given. Freed with Free.
  static DeviceContext* ForWindow(CWnd* wnd, bool clientOnly, const CRect* limitOnScreen);
  static void Free(HDC hdc);

  DeviceContext();
  ~DeviceContext() override;

  // Runs `draw` with the palette that colours resolve in: once per visible part of a window
  // (under the desktop lock), once for a memory context (with the kit clip opened to the whole
  // context and put back after).
  void Draw(const std::function<void(gfx::Context&, const gfx::Palette&)>& draw);
  // The palette index a colour value draws with.
  int Resolve(COLORREF color, const gfx::Palette& palette) const;
  const gfx::Font* Font() const;

  gfx::Context* target = nullptr;
  std::unique_ptr<gfx::Context, ContextDeleter> bound;  // window contexts
  bool window = false;
  std::shared_ptr<GdiObject> pen;
  std::shared_ptr<GdiObject> brush;
  std::shared_ptr<GdiObject> font;
  std::shared_ptr<GdiObject> palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  CPoint position;
  std::unique_ptr<CDC> wrapper;
};

// Pixels of an icon drawn at (x, y) scaled to width x height, nearest entries of the palette.
void DrawIconInto(gfx::Context& ctx, const gfx::Palette& palette, int x, int y, HICON icon, int width, int height);

}  // namespace plat::ui
