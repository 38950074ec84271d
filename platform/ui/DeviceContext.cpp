/*
 * Connects device contexts to the pixels they draw on. A window context is a view of the desktop
 * surface kept in place by its attached WindowBinding, while a memory context carries a
 * DeviceContext as its own attachment. Window drawing is bracketed by BeginDraw, which takes the
 * desktop lock and lists the visible parts, and EndDraw, which marks the result dirty and releases
 * the lock. The desktop's generation number tells a binding when its cached area and region are
 * out of date.
 */
#include "platform/ui/DeviceContext.h"

#include <mutex>

#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/ThreadRules.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

gfx::Rect ToKit(const CRect& r) { return gfx::Rect{r.left, r.top, r.right, r.bottom}; }
CRect FromKit(const gfx::Rect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

// --- WindowBinding ---------------------------------------------------------------------------

WindowBinding::WindowBinding(CWnd* wnd, bool clientOnly, const CRect* limitOnScreen)
    : m_wnd(wnd), m_serial(WindowTree::Serial(wnd)), m_client(clientOnly) {
  if (limitOnScreen) {
    m_hasLimit = true;
    m_limit = *limitOnScreen;
  }
}

void WindowBinding::Attach(gfx::Context& context) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  if (WindowTree::IsLive(m_wnd, m_serial)) Refresh(*d, context);
}

// The desktop lock must be held and the window live. Area and region are both in screen
// coordinates. The region is fetched on each call, but the context is bound again only when the
// area differs from the one last bound.
void WindowBinding::Refresh(Desktop& d, gfx::Context& context) {
  const CRect area = m_client ? WindowTree::ScreenClientRect(m_wnd) : WindowTree::ScreenWindowRect(m_wnd);
  m_region = WindowTree::VisibleRegion(m_wnd, m_client);
  if (m_hasLimit) m_region.Intersect(m_limit);
  if (!m_bound || area != m_area) {
    // The caller's clip survives a move unless it was the whole context.
    const bool whole = !m_bound || context.GetClipRect() == context.Bounds();
    // The clip is relative to the context, so putting it back after Bind makes it travel with the
    // window: a clip starting at x = 10 covers screen x = 110 while the window is at 100, and 310
    // once it is at 300.
    const gfx::Rect clip = context.GetClipRect();
    gfx::Context& surface = d.Surface().Context();
    context.Bind(surface.Row(0), surface.Width(), surface.Height(), surface.Pitch(), ToKit(area));
    if (!whole) context.SetClipRect(clip);
    m_area = area;
    m_bound = true;
  }
  // Stored last, so BeginDraw can skip the refresh until the desktop's number differs.
  m_generation = d.m_generation.load();
}

// Returns with the desktop lock still held and m_locked set, so EndDraw must follow on the same
// thread. That holds for a dead window too, which gives no parts but keeps the lock. Without a
// desktop nothing is locked and EndDraw returns at once.
void WindowBinding::BeginDraw(gfx::Context& context, std::vector<gfx::Rect>& parts) {
  parts.clear();
  Desktop* d = Desktop::Get();
  if (!d) return;
  d->Mutex().lock();
  m_locked = d;
  if (!WindowTree::IsLive(m_wnd, m_serial)) return;
  if (!m_bound || m_generation != d->m_generation.load()) Refresh(*d, context);
  for (const CRect& r : m_region.Rects()) {
    // Screen to context coordinates: with the area at (100, 50), a visible piece (120, 60, 200,
    // 90) becomes (20, 10, 100, 40).
    parts.push_back(gfx::Rect{r.left - m_area.left, r.top - m_area.top, r.right - m_area.left, r.bottom - m_area.top});
  }
}

void WindowBinding::EndDraw(gfx::Context& context) {
  Desktop* d = m_locked;
  if (!d) return;
  m_locked = nullptr;
  CRect clip = FromKit(context.GetClipRect());
  clip.OffsetRect(m_area.left, m_area.top);
  // Marks the bounding box of the visible region cut by the clip, which can be larger than what
  // was really drawn. It must come before the unlock, because the surface relies on this lock.
  d->Surface().MarkDirty(m_region.Bounds() & clip);
  d->Mutex().unlock();
}

CRect WindowBinding::VisibleBounds(gfx::Context& context) {
  Desktop* d = Desktop::Get();
  if (!d) return CRect();
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  if (!WindowTree::IsLive(m_wnd, m_serial)) return CRect();
  // Refreshes regardless of the generation, so the answer reflects the window as it is now.
  Refresh(*d, context);
  CRect bounds = m_region.Bounds();
  bounds.OffsetRect(-m_area.left, -m_area.top);
  return bounds;
}

void WindowBinding::PaletteRealized(gfx::Context& context) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  d->Surface().RealizeForeground(context.GetPalette());
}

// --- DeviceContext ---------------------------------------------------------------------------

DeviceContext::DeviceContext()
    : pen(Share(GetStockObject(BLACK_PEN))),
      brush(Share(GetStockObject(WHITE_BRUSH))),
      font(Share(GetStockObject(SYSTEM_FONT))),
      palette(Share(GetStockObject(DEFAULT_PALETTE))) {}

DeviceContext::~DeviceContext() = default;

DeviceContext* DeviceContext::ForWindow(CWnd* wnd, bool clientOnly, const CRect* limitOnScreen) {
  CheckWindowContextThread();
  auto* dc = new DeviceContext();
  dc->window = true;
  dc->bound.reset(gfx::Context::CreateBound());
  auto binding = std::make_unique<WindowBinding>(wnd, clientOnly, limitOnScreen);
  // Must come before the move below, which leaves `binding` null.
  binding->Attach(*dc->bound);
  dc->bound->SetAttachment(std::move(binding));
  dc->target = dc->bound.get();
  return dc;
}

// A memory DC is owned by its gfx::Context as an attachment, so deleting it here would free it
// twice; it is left alone.
void DeviceContext::Free(HDC hdc) {
  if (hdc && hdc->window) delete hdc;
}

void DeviceContext::Draw(const std::function<void(gfx::Context&, const gfx::Palette&)>& draw) {
  gfx::Context* ctx = target;
  if (!ctx) return;
  if (window) {
    ctx->Draw([&] {
      Desktop* d = Desktop::Get();
      if (d) draw(*ctx, d->Surface().Palette());
    });
    return;
  }
  // `draw` may change the kit's clip and colour, which belong to the caller's context, so both are
  // saved and restored.
  const gfx::Rect saved = ctx->GetClipRect();
  const int color = ctx->GetColor();
  ctx->SetClipRect(ctx->Bounds());
  draw(*ctx, ctx->GetPalette());
  ctx->SetClipRect(saved);
  ctx->SetColor(color);
}

// The top byte picks the lookup. 0x01000005 is index 5 as given; 0x020000FF searches all 256
// entries for red; a plain 0x000000FF on a window searches just the static colours and gives 249,
// pure red in the upper block.
int DeviceContext::Resolve(COLORREF color, const gfx::Palette& pal) const {
  switch (color >> 24) {
    case 0x01: return static_cast<int>(color & 0xFF);
    case 0x02:
      return gfx::NearestIndex(pal.data(), gfx::kPaletteSize, GetRValue(color), GetGValue(color), GetBValue(color));
    default:
      // A plain colour on the display gets the nearest static colour; a memory context has
      // only its own table.
      if (window) return NearestStaticIndex(pal, GetRValue(color), GetGValue(color), GetBValue(color));
      return gfx::NearestIndex(pal.data(), gfx::kPaletteSize, GetRValue(color), GetGValue(color), GetBValue(color));
  }
}

const gfx::Font* DeviceContext::Font() const {
  auto* f = static_cast<FontObject*>(font.get());
  return f ? f->font.get() : nullptr;
}

void DrawIconInto(gfx::Context& ctx, const gfx::Palette& palette, int x, int y, HICON icon, int width, int height) {
  if (!icon || icon->width <= 0 || icon->height <= 0 || width <= 0 || height <= 0) return;
  // Rows are written directly, so this clip is what keeps the loops inside the context. It also
  // keeps the source indices in range: a 32-pixel icon drawn 16 wide maps offsets 0 to 15 onto
  // columns 0 to 30.
  const gfx::Rect clip = gfx::Intersect(ctx.GetClipRect(), gfx::Rect{x, y, x + width, y + height});
  ctx.MarkDrawn(clip);
  for (int py = clip.top; py < clip.bottom; ++py) {
    const int sy = (py - y) * icon->height / height;
    std::uint8_t* row = ctx.Row(py);
    for (int px = clip.left; px < clip.right; ++px) {
      const int sx = (px - x) * icon->width / width;
      const std::uint32_t argb = icon->argb[static_cast<std::size_t>(sy) * icon->width + sx];
      // Alpha is all or nothing here: zero skips the pixel, anything else overwrites it without
      // blending.
      if ((argb >> 24) == 0) continue;
      row[px] = static_cast<std::uint8_t>(
          gfx::NearestIndex(palette.data(), gfx::kPaletteSize, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    }
  }
}

// --- Entry points ----------------------------------------------------------------------------

HDC GetMemoryDC(gfx::Context* context) {
  if (!context) return nullptr;
  if (auto* dc = dynamic_cast<DeviceContext*>(context->GetAttachment())) return dc;
  // Another kind of attachment, such as a WindowBinding, must not be replaced, so such a context
  // gets no DC.
  if (context->GetAttachment()) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->target = context;
  DeviceContext* raw = dc.get();
  context->SetAttachment(std::move(dc));
  return raw;
}

// The caller owns the returned context. Its attachment is the binding itself, not a DeviceContext.
gfx::Context* CreateWindowContext(CWnd* wnd) {
  if (!wnd || !WindowTree::IsLive(wnd)) return nullptr;
  gfx::Context* ctx = gfx::Context::CreateBound();
  auto binding = std::make_unique<WindowBinding>(wnd, true, nullptr);
  binding->Attach(*ctx);
  ctx->SetAttachment(std::move(binding));
  return ctx;
}

}  // namespace plat::ui
