#include "platform/gfx/Context.h"

#include <cstring>
#include <new>

#include "platform/gfx/KitError.h"
#include "platform/gfx/LineWalk.h"

namespace gfx {

// Where a copy reads from: a surface, its row length, where the reader's (0, 0) lies on it and
// which of the reader's pixels exist.
struct PixelSource {
  const std::uint8_t* surface;
  int pitch;
  int originX;
  int originY;
  Rect bounds;

  const std::uint8_t* At(int x, int y) const {
    return surface + static_cast<std::ptrdiff_t>(y + originY) * pitch + (x + originX);
  }
};

namespace {

constexpr int kMaxContextSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

void CopyRow(std::uint8_t* dst, const std::uint8_t* src, int count, int transparent) {
  if (transparent < 0) {
    std::memmove(dst, src, static_cast<std::size_t>(count));
    return;
  }
  const std::uint8_t key = static_cast<std::uint8_t>(transparent);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t s = src[i];
    dst[i] = s == key ? dst[i] : s;
  }
}

}  // namespace

Context* Context::CreateMemory(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxContextSide || height > kMaxContextSide ||
      static_cast<long long>(width) * height > kMaxPixels) {
    SetLastError(kErrBadSize);
    return nullptr;
  }
  Context* context = new (std::nothrow) Context();
  if (!context) {
    SetLastError(kErrNoMemory);
    return nullptr;
  }
  try {
    context->m_owned.assign(static_cast<std::size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    delete context;
    SetLastError(kErrNoMemory);
    return nullptr;
  }
  context->Bind(context->m_owned.data(), width, height, width, Rect{0, 0, width, height});
  return context;
}

Context* Context::CreateBound() { return new Context(); }

void DestroyContext(Context* context) { delete context; }

void Context::Bind(std::uint8_t* surface, int width, int height, int pitch, const Rect& area) {
  m_surface = surface;
  m_pitch = pitch;
  m_originX = area.left;
  m_originY = area.top;
  m_width = area.Width() > 0 ? area.Width() : 0;
  m_height = area.Height() > 0 ? area.Height() : 0;
  const Rect onSurface = Intersect(area, Rect{0, 0, width, height});
  m_bounds = onSurface.IsEmpty() ? Rect{}
                                 : Rect{onSurface.left - area.left, onSurface.top - area.top,
                                        onSurface.right - area.left, onSurface.bottom - area.top};
  m_clip = m_bounds;
}

int Context::GetPixel(int x, int y) const {
  if (!m_bounds.Contains(x, y)) return 0;
  return Row(y)[x];
}

void Context::SetPalette(const PaletteEntry* entries, int count, int start) {
  for (int i = 0; i < count; ++i) {
    const int index = start + i;
    if (index < 0) continue;
    if (index >= kPaletteSize) break;
    m_palette[index] = entries[i];
  }
}

int Context::RealizePalette() {
  int changed = 0;
  for (int i = 0; i < kPaletteSize; ++i) {
    if (std::memcmp(&m_palette[i], &m_realized[i], sizeof(PaletteEntry)) != 0) ++changed;
  }
  m_realized = m_palette;
  if (m_binding) m_binding->PaletteRealized(*this);
  return changed;
}

void Context::SetAttachment(std::unique_ptr<ContextAttachment> attachment) {
  m_attachment = std::move(attachment);
  m_binding = dynamic_cast<SurfaceBinding*>(m_attachment.get());
}

void Context::Draw(const std::function<void()>& draw) {
  if (!m_binding || m_drawing) {
    draw();
    return;
  }
  std::vector<Rect> parts;
  m_binding->BeginDraw(*this, parts);
  const Rect saved = m_clip;
  m_drawing = true;
  for (const Rect& part : parts) {
    m_clip = Intersect(saved, part);
    if (!m_clip.IsEmpty()) draw();
  }
  m_clip = saved;
  m_drawing = false;
  m_binding->EndDraw(*this);
}

bool Context::ThroughBinding(const std::function<void()>& draw) {
  if (!m_binding || m_drawing) return false;
  Draw(draw);
  return true;
}

void Context::SetClipRect(const Rect& clip) { m_clip = Intersect(clip, m_bounds); }

void Context::FillRect(int left, int top, int right, int bottom) {
  if (ThroughBinding([&] { FillRect(left, top, right, bottom); })) return;
  const Rect r = Intersect(Rect{left, top, right, bottom}, m_clip);
  for (int y = r.top; y < r.bottom; ++y) {
    std::memset(Row(y) + r.left, m_color, static_cast<std::size_t>(r.Width()));
  }
}

void Context::FrameRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FillRect(left, top, right, top + 1);
  FillRect(left, bottom - 1, right, bottom);
  FillRect(left, top + 1, left + 1, bottom - 1);
  FillRect(right - 1, top + 1, right, bottom - 1);
}

void Context::Plot(int x, int y) {
  if (m_clip.Contains(x, y)) Row(y)[x] = m_color;
}

void Context::Line(int x1, int y1, int x2, int y2) {
  if (ThroughBinding([&] { Line(x1, y1, x2, y2); })) return;
  WalkLine(x1, y1, x2, y2, [this](int x, int y) { Plot(x, y); });
}

void Context::CopyFrom(const PixelSource& source, Rect section, int dstX, int dstY, int transparent) {
  if (ThroughBinding([&] { CopyFrom(source, section, dstX, dstY, transparent); })) return;
  // Trim the section to the source's pixels, then the destination to the clip, moving the other
  // side by the same amount.
  const Rect inSource = Intersect(section, source.bounds);
  dstX += inSource.left - section.left;
  dstY += inSource.top - section.top;
  const Rect wanted{dstX, dstY, dstX + inSource.Width(), dstY + inSource.Height()};
  const Rect dst = Intersect(wanted, m_clip);
  if (dst.IsEmpty()) return;
  const int srcX = inSource.left + (dst.left - dstX);
  const int srcY = inSource.top + (dst.top - dstY);
  const int rows = dst.Height();
  // A blit within one surface that moves down must copy its bottom row first.
  const bool bottomUp = source.surface == m_surface && dst.top + m_originY > srcY + source.originY;
  for (int i = 0; i < rows; ++i) {
    const int row = bottomUp ? rows - 1 - i : i;
    CopyRow(Row(dst.top + row) + dst.left, source.At(srcX, srcY + row), dst.Width(), transparent);
  }
}

namespace {

PixelSource SourceOf(const Bitmap& bitmap) {
  return PixelSource{bitmap.pixels.data(), bitmap.bytesPerLine, 0, 0, Rect{0, 0, bitmap.width, bitmap.height}};
}

}  // namespace

void Context::PutBitmap(int x, int y, const Bitmap& bitmap) {
  CopyFrom(SourceOf(bitmap), Rect{0, 0, bitmap.width, bitmap.height}, x, y, -1);
}

void Context::PutBitmapSection(int left, int top, int right, int bottom, int dstX, int dstY,
                               const Bitmap& bitmap) {
  CopyFrom(SourceOf(bitmap), Rect{left, top, right, bottom}, dstX, dstY, -1);
}

void Context::PutBitmapTransparent(int x, int y, const Bitmap& bitmap, int transparent) {
  CopyFrom(SourceOf(bitmap), Rect{0, 0, bitmap.width, bitmap.height}, x, y, transparent & 0xFF);
}

void Context::PutBitmapSectionTransparent(int left, int top, int right, int bottom, int dstX, int dstY,
                                          const Bitmap& bitmap, int transparent) {
  CopyFrom(SourceOf(bitmap), Rect{left, top, right, bottom}, dstX, dstY, transparent & 0xFF);
}

void Context::Blit(const Context& source, int left, int top, int right, int bottom, int dstX, int dstY,
                   int /*mode: replace is the only write mode*/) {
  const PixelSource from{source.m_surface, source.m_pitch, source.m_originX, source.m_originY, source.m_bounds};
  CopyFrom(from, Rect{left, top, right, bottom}, dstX, dstY, -1);
}

}  // namespace gfx
