#pragma once
// The desktop's pixels: one 8-bit context of the desktop's size whose palette is the display's
// (the twenty static colours at 0-9 and 246-255, the rest as the foreground program realized
// them), and the area changed since the backend last showed it. Guarded by the desktop lock.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Context.h"
#include "platform/ui/CRect.h"

namespace plat::ui {

// The static colours of a palette display, by palette index (0-9 and 246-255).
const gfx::PaletteEntry* StaticColors();
bool IsStaticIndex(int index);
// The index of the static colour nearest to (r, g, b).
int NearestStaticIndex(const gfx::Palette& palette, int r, int g, int b);

class DesktopSurface {
 public:
  DesktopSurface(int width, int height);

  gfx::Context& Context() { return *m_context; }
  int Width() const { return m_context->Width(); }
  int Height() const { return m_context->Height(); }
  const gfx::Palette& Palette() const { return m_context->GetPalette(); }

  // Takes the entries of a realized foreground palette, keeping the static colours; answers
  // how many entries changed.
  int RealizeForeground(const gfx::Palette& entries);

  void MarkDirty(const CRect& rect);
  // Called (with the desktop lock held) whenever changes appear where none waited to be shown,
  // so that a loop sleeping until its next event shows what another thread drew.
  void SetDirtyNotice(std::function<void()> notice) { m_dirtyNotice = std::move(notice); }
  // The area changed since the last call, then nothing.
  CRect TakeDirty();
  bool IsDirty() const { return !m_dirty.IsRectEmpty(); }

  // Copies `rect` of the pixels (rows of rect width) and the palette, for presenting.
  void CopyOut(const CRect& rect, std::vector<std::uint8_t>& indices, gfx::Palette& palette) const;

 private:
  struct ContextDeleter {
    void operator()(gfx::Context* c) const { gfx::DestroyContext(c); }
  };
  std::unique_ptr<gfx::Context, ContextDeleter> m_context;
  CRect m_dirty;
  std::function<void()> m_dirtyNotice;
};

}  // namespace plat::ui
