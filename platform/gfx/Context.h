#pragma once
// An 8-bit drawing context: a surface of palette indices with its own 256-entry palette, a
// current colour and a clip rectangle that every drawing call honours. A memory context owns
// its pixels; a bound context draws into pixels that another layer owns (a window's area of the
// screen) and is pointed at them again whenever that area moves or changes size.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DrawnArea.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/PixelSet.h"
#include "platform/gfx/Rect.h"

namespace gfx {

enum WriteMode { kReplace = 0 };

struct PixelSource;
class Context;

// Something another layer keeps with a context, going when the context goes (the window
// layer's device context of a memory context, for one).
class ContextAttachment {
 public:
  virtual ~ContextAttachment() = default;
};

// The attachment of a bound context whose pixels other contexts share (a window's area of the
// screen). Every drawing call on the context runs between BeginDraw and EndDraw, once for each
// part that may be drawn now.
class SurfaceBinding : public ContextAttachment {
 public:
  // Takes what guards the shared surface, points the context at its area again when that
  // moved, and answers the drawable parts in the context's coordinates.
  virtual void BeginDraw(Context& context, std::vector<Rect>& parts) = 0;
  virtual void EndDraw(Context& context) = 0;
  // The context's palette was realized.
  virtual void PaletteRealized(Context& context) { (void)context; }
};

class Context {
 public:
  // An 8-bit memory context cleared to index 0, or null (TakeLastError tells why). The caller
  // owns it and frees it with DestroyContext.
  static Context* CreateMemory(int width, int height);
  // A context with no pixels until Bind.
  static Context* CreateBound();

  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context() = default;

  // Points a bound context at `area` (in the surface's coordinates; it may reach past the
  // surface) of a surface of width x height pixels, `pitch` bytes per row. The context's
  // (0, 0) is the area's top-left; the clip becomes all of the area that lies on the surface.
  void Bind(std::uint8_t* surface, int width, int height, int pitch, const Rect& area);

  bool IsMemory() const { return !m_owned.empty(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int BitsPerPixel() const { return 8; }
  // The part of the context that has pixels (all of a memory context).
  const Rect& Bounds() const { return m_bounds; }

  // Pixel rows in the context's coordinates; only rows and columns inside Bounds exist.
  std::uint8_t* Row(int y) { return m_surface + (y + m_originY) * m_pitch + m_originX; }
  const std::uint8_t* Row(int y) const { return m_surface + (y + m_originY) * m_pitch + m_originX; }
  int Pitch() const { return m_pitch; }
  // The index at (x, y), 0 outside Bounds.
  int GetPixel(int x, int y) const;

  // Sets `count` entries from `start` (entries past 255 are ignored).
  void SetPalette(const PaletteEntry* entries, int count, int start);
  const Palette& GetPalette() const { return m_palette; }
  // Makes the set palette the realized one; answers how many entries changed.
  int RealizePalette();
  // The palette index a colour value stands for in this context's palette.
  int PackColor(COLORREF color) const { return ColorToIndex(m_palette, color); }

  void SetColor(int index) { m_color = static_cast<std::uint8_t>(index); }
  int GetColor() const { return m_color; }

  // The clip is kept inside Bounds.
  void SetClipRect(const Rect& clip);
  const Rect& GetClipRect() const { return m_clip; }

  // Keeps `attachment` with the context; a SurfaceBinding takes part in every drawing call.
  void SetAttachment(std::unique_ptr<ContextAttachment> attachment);
  ContextAttachment* GetAttachment() const { return m_attachment.get(); }
  // Runs `draw` once; with a binding, once for each drawable part with the clip narrowed to
  // it. Drawing calls do this themselves; use it around text or a run of calls.
  void Draw(const std::function<void()>& draw);

  // While `area` is set, every drawing call, text included, adds the part of the context it
  // wrote to it (null: none kept). Whoever writes rows itself adds them with MarkDrawn.
  void KeepDrawnArea(DrawnArea* area) { m_drawnArea = area; }
  void MarkDrawn(const Rect& rect) {
    if (m_drawnArea) m_drawnArea->Add(rect);
  }

  // Primitives in the current colour.
  void FillRect(int left, int top, int right, int bottom);
  // The one-pixel outline just inside the rectangle.
  void FrameRect(int left, int top, int right, int bottom);
  // Both end points are drawn.
  void Line(int x1, int y1, int x2, int y2);
  // The pixels of the set, each moved by (x, y).
  void PutPixels(int x, int y, const PixelSet& pixels);

  // Puts in replace mode: the whole bitmap at (x, y), or the section left..right, top..bottom of
  // it at (dstX, dstY).
  void PutBitmap(int x, int y, const Bitmap& bitmap);
  void PutBitmapSection(int left, int top, int right, int bottom, int dstX, int dstY, const Bitmap& bitmap);
  // The same, leaving the pixels of colour index `transparent` undrawn.
  void PutBitmapTransparent(int x, int y, const Bitmap& bitmap, int transparent);
  void PutBitmapSectionTransparent(int left, int top, int right, int bottom, int dstX, int dstY,
                                   const Bitmap& bitmap, int transparent);
  // Puts the pixels of `runs` (runs of a picture of the bitmap's size) at (x, y): a transparent
  // put whose opaque pixels were found once by the caller.
  void PutBitmapRuns(int x, int y, const Bitmap& bitmap, const OpaqueRuns& runs);
  // Fills the pixels of `runs` at (x, y) in the current colour.
  void FillRuns(int x, int y, const OpaqueRuns& runs);
  // Copies left..right, top..bottom of `source` to (dstX, dstY); the write mode is replace.
  void Blit(const Context& source, int left, int top, int right, int bottom, int dstX, int dstY,
            int mode = kReplace);
  // Puts back from `source` the drawn columns of `area` that lie inside `within`, each at the
  // same place; putting back is not drawing, so no drawn area kept grows.
  void Restore(const Context& source, const DrawnArea& area, const Rect& within);

 private:
  Context() = default;
  // Copies the section, or only its opaque runs when there are `runs`.
  void CopyFrom(const PixelSource& source, Rect section, int dstX, int dstY, const OpaqueRuns* runs);
  // Runs `draw` through the binding when there is one and no drawing is under way.
  template <typename DrawCall>
  bool ThroughBinding(const DrawCall& draw);

  std::vector<std::uint8_t> m_owned;
  std::uint8_t* m_surface = nullptr;
  int m_pitch = 0;
  int m_originX = 0;
  int m_originY = 0;
  int m_width = 0;
  int m_height = 0;
  Rect m_bounds;
  Rect m_clip;
  std::uint8_t m_color = 0;
  Palette m_palette{};
  Palette m_realized{};
  std::unique_ptr<ContextAttachment> m_attachment;
  SurfaceBinding* m_binding = nullptr;
  DrawnArea* m_drawnArea = nullptr;
  bool m_drawing = false;
};

void DestroyContext(Context* context);

}  // namespace gfx
