#include "platform/gfx/Context.h"

#include <algorithm>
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

// The head and the tail of a span of size..2*size bytes, which overlap to cover it.
template <std::size_t size>
inline void MoveEnds(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  std::memcpy(dst, src, size);
  std::memcpy(dst + n - size, src + n - size, size);
}

// Copies `count` bytes to a buffer that `src` does not overlap. The runs of a picture's row,
// mostly short, go without a call in a fixed number of moves the compiler inlines; anything
// longer goes through the library's copy, which picks the widest moves the processor has.
inline void CopyBytes(std::uint8_t* dst, const std::uint8_t* src, int count) {
  const std::size_t n = static_cast<std::size_t>(count);
  if (n > 128) {
    std::memcpy(dst, src, n);
  } else if (n > 64) {
    MoveEnds<64>(dst, src, n);
  } else if (n >= 32) {
    MoveEnds<32>(dst, src, n);
  } else if (n >= 16) {
    MoveEnds<16>(dst, src, n);
  } else if (n >= 8) {
    MoveEnds<8>(dst, src, n);
  } else if (n >= 4) {
    MoveEnds<4>(dst, src, n);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Fills `count` bytes: the short ones (a pixel or a few of an outline or a glyph) without a call.
inline void FillBytes(std::uint8_t* dst, std::uint8_t value, std::size_t n) {
  if (n >= 16) {
    std::memset(dst, value, n);
    return;
  }
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  if (n >= 8) {
    std::memcpy(dst, &pattern, 8);
    std::memcpy(dst + n - 8, &pattern, 8);
  } else if (n >= 4) {
    std::memcpy(dst, &pattern, 4);
    std::memcpy(dst + n - 4, &pattern, 4);
  } else if (n > 0) {
    dst[0] = value;
    dst[n / 2] = value;
    dst[n - 1] = value;
  }
}

// Rows of one surface may overlap.
void CopyRow(std::uint8_t* dst, const std::uint8_t* src, int count, bool sameSurface) {
  if (sameSurface) {
    std::memmove(dst, src, static_cast<std::size_t>(count));
  } else {
    CopyBytes(dst, src, count);
  }
}

// Copies the opaque runs of `rows` rows from source row `srcY` on, columns srcX..srcX+width-1,
// to `to` and the rows below it.
void CopyRuns(std::uint8_t* to, std::ptrdiff_t toPitch, const std::uint8_t* from, std::ptrdiff_t fromPitch,
              const OpaqueRuns& runs, int srcY, int rows, int srcX, int width) {
  // The source row's column 0 lands at to - srcX.
  if (srcX == 0 && width == runs.Width()) {
    for (int y = srcY; y < srcY + rows; ++y, to += toPitch, from += fromPitch) {
      for (const OpaqueRuns::Run& run : runs.Of(y)) CopyBytes(to + run.begin, from + run.begin, run.end - run.begin);
    }
    return;
  }
  const int right = srcX + width;
  for (int y = srcY; y < srcY + rows; ++y, to += toPitch, from += fromPitch) {
    for (const OpaqueRuns::Run& run : runs.Within(y, srcX, right)) {
      const int begin = run.begin > srcX ? run.begin : srcX;
      const int end = run.end < right ? run.end : right;
      CopyBytes(to + (begin - srcX), from + begin, end - begin);
    }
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

// Only wraps the call when there is a binding to go through.
template <typename DrawCall>
bool Context::ThroughBinding(const DrawCall& draw) {
  if (!m_binding || m_drawing) return false;
  Draw(draw);
  return true;
}

void Context::SetClipRect(const Rect& clip) { m_clip = Intersect(clip, m_bounds); }

void Context::FillRect(int left, int top, int right, int bottom) {
  if (ThroughBinding([&] { FillRect(left, top, right, bottom); })) return;
  const Rect r = Intersect(Rect{left, top, right, bottom}, m_clip);
  MarkDrawn(r);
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

void Context::Line(int x1, int y1, int x2, int y2) {
  if (ThroughBinding([&] { Line(x1, y1, x2, y2); })) return;
  const Rect box{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, (x1 > x2 ? x1 : x2) + 1, (y1 > y2 ? y1 : y2) + 1};
  const Rect drawn = Intersect(box, m_clip);
  if (drawn.IsEmpty()) return;
  MarkDrawn(drawn);
  if (y1 == y2) {
    std::memset(Row(y1) + drawn.left, m_color, static_cast<std::size_t>(drawn.Width()));
    return;
  }
  // Copies of the members: a byte store could alias them, and reloading them for every pixel
  // costs more than the walk.
  std::uint8_t* const surface = m_surface;
  const std::ptrdiff_t pitch = m_pitch;
  const int originX = m_originX, originY = m_originY;
  const std::uint8_t color = m_color;
  auto plot = [=](int x, int y) { surface[(y + originY) * pitch + (x + originX)] = color; };
  if (drawn == box) {
    WalkLine(x1, y1, x2, y2, plot);
    return;
  }
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (drawn.Contains(x, y)) plot(x, y);
  });
}

void Context::PutPixels(int x, int y, const PixelSet& pixels) {
  if (ThroughBinding([&] { PutPixels(x, y, pixels); })) return;
  const Rect& extent = pixels.Extent();
  const Rect box{extent.left + x, extent.top + y, extent.right + x, extent.bottom + y};
  const Rect drawn = Intersect(box, m_clip);
  if (drawn.IsEmpty()) return;
  MarkDrawn(drawn);
  const std::uint8_t color = m_color;
  if (drawn == box) {
    // All inside the clip: no pixel needs testing. Locals, since a byte store could alias the
    // members.
    std::uint8_t* const surface = m_surface;
    const std::ptrdiff_t at = (y + m_originY) * static_cast<std::ptrdiff_t>(m_pitch) + (x + m_originX);
    for (const std::ptrdiff_t distance : pixels.Distances(m_pitch)) surface[at + distance] = color;
    return;
  }
  for (const PixelSet::Offset& offset : pixels.Offsets()) {
    if (drawn.Contains(x + offset.x, y + offset.y)) Row(y + offset.y)[x + offset.x] = color;
  }
}

void Context::CopyFrom(const PixelSource& source, Rect section, int dstX, int dstY, const OpaqueRuns* runs) {
  if (ThroughBinding([&] { CopyFrom(source, section, dstX, dstY, runs); })) return;
  // Trim the section to the source's pixels, then the destination to the clip, moving the other
  // side by the same amount.
  const Rect inSource = Intersect(section, source.bounds);
  dstX += inSource.left - section.left;
  dstY += inSource.top - section.top;
  const Rect wanted{dstX, dstY, dstX + inSource.Width(), dstY + inSource.Height()};
  const Rect dst = Intersect(wanted, m_clip);
  if (dst.IsEmpty()) return;
  MarkDrawn(dst);
  const int srcX = inSource.left + (dst.left - dstX);
  const int srcY = inSource.top + (dst.top - dstY);
  const int rows = dst.Height();
  const int width = dst.Width();
  if (runs) {
    CopyRuns(Row(dst.top) + dst.left, m_pitch, source.At(0, srcY), source.pitch, *runs, srcY, rows, srcX, width);
    return;
  }
  const bool sameSurface = source.surface == m_surface;
  // Whole rows on both sides are one block.
  if (width == m_pitch && width == source.pitch) {
    CopyRow(Row(dst.top) + dst.left, source.At(srcX, srcY), rows * width, sameSurface);
    return;
  }
  if (!sameSurface) {
    std::uint8_t* const to = Row(dst.top) + dst.left;
    const std::uint8_t* const from = source.At(srcX, srcY);
    const std::ptrdiff_t toPitch = m_pitch, fromPitch = source.pitch;
    for (int i = 0; i < rows; ++i) CopyBytes(to + i * toPitch, from + i * fromPitch, width);
    return;
  }
  // A blit within one surface that moves down must copy its bottom row first.
  const bool bottomUp = dst.top + m_originY > srcY + source.originY;
  for (int i = 0; i < rows; ++i) {
    const int row = bottomUp ? rows - 1 - i : i;
    CopyRow(Row(dst.top + row) + dst.left, source.At(srcX, srcY + row), width, sameSurface);
  }
}

namespace {

PixelSource SourceOf(const Bitmap& bitmap) {
  return PixelSource{bitmap.pixels.data(), bitmap.bytesPerLine, 0, 0, Rect{0, 0, bitmap.width, bitmap.height}};
}

}  // namespace

void Context::PutBitmap(int x, int y, const Bitmap& bitmap) {
  PutBitmapSection(0, 0, bitmap.width, bitmap.height, x, y, bitmap);
}

void Context::PutBitmapSection(int left, int top, int right, int bottom, int dstX, int dstY,
                               const Bitmap& bitmap) {
  CopyFrom(SourceOf(bitmap), Rect{left, top, right, bottom}, dstX, dstY, nullptr);
}

void Context::PutBitmapTransparent(int x, int y, const Bitmap& bitmap, int transparent) {
  PutBitmapSectionTransparent(0, 0, bitmap.width, bitmap.height, x, y, bitmap, transparent);
}

void Context::PutBitmapSectionTransparent(int left, int top, int right, int bottom, int dstX, int dstY,
                                          const Bitmap& bitmap, int transparent) {
  // The section's columns inside the picture are put as a picture of their own, with runs of
  // their own: no row's runs need searching for the section's.
  const int first = std::clamp(left, 0, bitmap.width), last = std::clamp(right, 0, bitmap.width);
  if (first >= last) return;
  const OpaqueRuns& runs = bitmap.RunsFor(static_cast<std::uint8_t>(transparent & 0xFF), first, last);
  const PixelSource columns{bitmap.pixels.data() + first, bitmap.bytesPerLine, 0, 0,
                            Rect{0, 0, last - first, bitmap.height}};
  CopyFrom(columns, Rect{0, top, last - first, bottom}, dstX + (first - left), dstY, &runs);
}

void Context::PutBitmapRuns(int x, int y, const Bitmap& bitmap, const OpaqueRuns& runs) {
  CopyFrom(SourceOf(bitmap), Rect{0, 0, bitmap.width, bitmap.height}, x, y, &runs);
}

void Context::FillRuns(int x, int y, const OpaqueRuns& runs) {
  if (ThroughBinding([&] { FillRuns(x, y, runs); })) return;
  const Rect box{x, y, x + runs.Width(), y + runs.Height()};
  const Rect visible = Intersect(box, m_clip);
  if (visible.IsEmpty()) return;
  MarkDrawn(visible);
  const int left = visible.left - x, right = visible.right - x;
  const bool whole = left == 0 && right == runs.Width();
  const std::uint8_t color = m_color;
  for (int row = visible.top; row < visible.bottom; ++row) {
    std::uint8_t* const to = Row(row) + x;
    for (const OpaqueRuns::Run& run : whole ? runs.Of(row - y) : runs.Within(row - y, left, right)) {
      const int begin = run.begin > left ? run.begin : left;
      const int end = run.end < right ? run.end : right;
      FillBytes(to + begin, color, static_cast<std::size_t>(end - begin));
    }
  }
}

void Context::Blit(const Context& source, int left, int top, int right, int bottom, int dstX, int dstY,
                   int /*mode: replace is the only write mode*/) {
  const PixelSource from{source.m_surface, source.m_pitch, source.m_originX, source.m_originY, source.m_bounds};
  CopyFrom(from, Rect{left, top, right, bottom}, dstX, dstY, nullptr);
}

void Context::Restore(const Context& source, const DrawnArea& area, const Rect& within) {
  if (ThroughBinding([&] { Restore(source, area, within); })) return;
  const Rect limit = Intersect(Intersect(within, m_clip), source.m_bounds);
  const int top = limit.top > area.Top() ? limit.top : area.Top();
  const int bottom = limit.bottom < area.Bottom() ? limit.bottom : area.Bottom();
  const bool sameSurface = source.m_surface == m_surface;
  for (int y = top; y < bottom; ++y) {
    const DrawnArea::Span& span = area.Of(y);
    const int left = span.left > limit.left ? span.left : limit.left;
    const int right = span.right < limit.right ? span.right : limit.right;
    if (left < right) CopyRow(Row(y) + left, source.Row(y) + left, right - left, sameSurface);
  }
}

}  // namespace gfx
