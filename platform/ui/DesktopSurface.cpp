/*
 * Keeps a shared 8-bit screen image and tracks which part of it still has to be shown. Drawing
 * code reports areas through MarkDirty, which grows a single bounding rectangle; a presenter
 * empties it with TakeDirty and fetches the pixels with CopyOut. Pixels are palette indices, so a
 * palette change in RealizeForeground makes the whole image dirty as well. No method takes a lock
 * itself, so callers must already hold the desktop lock.
 */
#include "platform/ui/DesktopSurface.h"

#include <cstring>

namespace plat::ui {

namespace {

constexpr gfx::PaletteEntry Entry(int r, int g, int b) {
  return gfx::PaletteEntry{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
}

gfx::Palette MakeStaticPalette() {
  gfx::Palette p{};
  const gfx::PaletteEntry low[10] = {Entry(0, 0, 0),       Entry(128, 0, 0),     Entry(0, 128, 0),
                                     Entry(128, 128, 0),   Entry(0, 0, 128),     Entry(128, 0, 128),
                                     Entry(0, 128, 128),   Entry(192, 192, 192), Entry(192, 220, 192),
                                     Entry(166, 202, 240)};
  const gfx::PaletteEntry high[10] = {Entry(255, 251, 240), Entry(160, 160, 164), Entry(128, 128, 128),
                                      Entry(255, 0, 0),     Entry(0, 255, 0),     Entry(255, 255, 0),
                                      Entry(0, 0, 255),     Entry(255, 0, 255),   Entry(0, 255, 255),
                                      Entry(255, 255, 255)};
  for (int i = 0; i < 10; ++i) {
    p[i] = low[i];
    p[246 + i] = high[i];
  }
  return p;
}

const gfx::Palette& StaticPalette() {
  static const gfx::Palette palette = MakeStaticPalette();
  return palette;
}

}  // namespace

const gfx::PaletteEntry* StaticColors() { return StaticPalette().data(); }

bool IsStaticIndex(int index) { return (index >= 0 && index < 10) || (index >= 246 && index < 256); }

// Each block of ten is searched on its own, because the entries between them are not static, and
// the upper result is shifted back by 246. A tie goes to the lower block. With the static colours
// in place, grey (128, 128, 128) finds 7 below at a squared distance of 12288 and 248 above at 0,
// so 248 wins.
int NearestStaticIndex(const gfx::Palette& palette, int r, int g, int b) {
  const int low = gfx::NearestIndex(palette.data(), 10, r, g, b);
  const int high = 246 + gfx::NearestIndex(palette.data() + 246, 10, r, g, b);
  auto distance = [&](int i) {
    const int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
    return dr * dr + dg * dg + db * db;
  };
  return distance(high) < distance(low) ? high : low;
}

DesktopSurface::DesktopSurface(int width, int height) : m_context(gfx::Context::CreateMemory(width, height)) {
  // Width(), Height() and Context() dereference m_context unchecked, so a failed creation falls
  // back to a single pixel.
  if (!m_context) m_context.reset(gfx::Context::CreateMemory(1, 1));
  m_context->SetPalette(StaticPalette().data(), gfx::kPaletteSize, 0);
  m_context->RealizePalette();
  m_dirty = CRect(0, 0, Width(), Height());
}

int DesktopSurface::RealizeForeground(const gfx::Palette& entries) {
  gfx::Palette merged = entries;
  for (int i = 0; i < gfx::kPaletteSize; ++i) {
    if (IsStaticIndex(i)) merged[i] = StaticPalette()[i];
  }
  m_context->SetPalette(merged.data(), gfx::kPaletteSize, 0);
  const int changed = m_context->RealizePalette();
  if (changed) MarkDirty(CRect(0, 0, Width(), Height()));
  return changed;
}

void DesktopSurface::MarkDirty(const CRect& rect) {
  const CRect inside = rect & CRect(0, 0, Width(), Height());
  if (inside.IsRectEmpty()) return;
  // Read before the union, after which the area is no longer empty; the notice fires once until
  // TakeDirty empties it.
  const bool first = m_dirty.IsRectEmpty();
  m_dirty |= inside;
  if (first && m_dirtyNotice) m_dirtyNotice();
}

CRect DesktopSurface::TakeDirty() {
  const CRect dirty = m_dirty;
  m_dirty.SetRectEmpty();
  return dirty;
}

void DesktopSurface::CopyOut(const CRect& rect, std::vector<std::uint8_t>& indices, gfx::Palette& palette) const {
  const CRect r = rect & CRect(0, 0, Width(), Height());
  // Rows are packed at the clipped width: a rect from x = -10 to 30 gives 30 bytes per row, not
  // 40.
  indices.resize(static_cast<std::size_t>(r.Width()) * (r.Height() > 0 ? r.Height() : 0));
  for (int y = r.top; y < r.bottom; ++y) {
    std::memcpy(indices.data() + static_cast<std::size_t>(y - r.top) * r.Width(), m_context->Row(y) + r.left,
                static_cast<std::size_t>(r.Width()));
  }
  palette = m_context->GetPalette();
}

}  // namespace plat::ui
