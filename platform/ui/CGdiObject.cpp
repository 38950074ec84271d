/*
 * Keeps drawing objects alive behind handles that are plain pointers. Makers build a shared object
 * and enter it in one mutex-guarded table, whose reference keeps the handle valid; Share looks a
 * handle up there and gives out a further reference. DeleteObject drops only the table's
 * reference, so an object outlives its handle while someone still holds it, and objects flagged
 * stock refuse deletion. A CGdiObject holds one handle and deletes it when destroyed, except for
 * the non-owning wrappers that FromHandle keeps inside the drawing object itself.
 */
#include "platform/ui/CGdiObject.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ui/CDC.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DesktopSurface.h"

namespace plat::ui {

namespace {

struct Handles {
  std::mutex mutex;
  // Keyed by the handle's own address, so a lookup never has to dereference a handle that may be
  // gone.
  std::unordered_map<const GdiObject*, std::shared_ptr<GdiObject>> live;
};

Handles& GetHandles() {
  static Handles handles;
  return handles;
}

// The returned pointer is the handle. It stays good because the table entry holds a reference, not
// because the caller has one.
template <class T>
T* Register(std::shared_ptr<T> object) {
  Handles& h = GetHandles();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.live[object.get()] = object;
  return object.get();
}

template <class T>
T* Stock(std::shared_ptr<T> object) {
  object->stock = true;
  return Register(std::move(object));
}

HPEN MakePen(int style, int width, COLORREF color) {
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  // Zero and negative widths become 1, so a pen is never thinner than one unit.
  pen->width = width < 1 ? 1 : width;
  pen->color = color;
  return Register(std::move(pen));
}

HBRUSH MakeBrush(COLORREF color, bool hollow) {
  auto brush = std::make_shared<BrushObject>();
  brush->color = color;
  brush->hollow = hollow;
  return Register(std::move(brush));
}

HFONT MakeFont(const LOGFONT& logFont) {
  std::shared_ptr<const gfx::Font> font = FontFor(logFont);
  // No handle is made without a kit font, which keeps FontObject::font non-null for everyone who
  // draws with it.
  if (!font) return nullptr;
  auto object = std::make_shared<FontObject>();
  object->logFont = logFont;
  object->font = std::move(font);
  return Register(std::move(object));
}

LOGFONT FaceFont(const char* face, int height, int weight) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  // Copies at most 31 characters into the zeroed structure, so the last byte stays zero and the
  // name is always terminated.
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

// One table serves both GetSysColor and GetSysColorBrush, so a colour and its brush agree. An
// index not listed answers black.
COLORREF SysColor(int index) {
  switch (index) {
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(192, 192, 192);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(192, 192, 192);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(0, 0, 0);
    case COLOR_3DLIGHT: return RGB(192, 192, 192);
    default: return RGB(0, 0, 0);
  }
}

}  // namespace

GdiObject::~GdiObject() = default;

// The reference is copied while the lock is held, so a DeleteObject on another thread cannot
// destroy the object between the lookup and the return.
std::shared_ptr<GdiObject> Share(HGDIOBJ handle) {
  if (!handle) return nullptr;
  Handles& h = GetHandles();
  std::lock_guard<std::mutex> lock(h.mutex);
  auto it = h.live.find(handle);
  return it == h.live.end() ? nullptr : it->second;
}

// Lets objects built elsewhere join the same table. A null object gives a null handle, not an
// entry.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) { return object ? Register(std::move(object)) : nullptr; }

std::shared_ptr<const gfx::Font> FontFor(const LOGFONT& logFont) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const gfx::Font>> fonts;
  gfx::FontSpec spec;
  // The length is bounded by strnlen because a caller's face name may fill all 32 bytes without a
  // terminator. An empty name falls back to the default face.
  spec.face = logFont.lfFaceName[0] ? std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName))
                                    : std::string("MS Sans Serif");
  spec.height = logFont.lfHeight;
  spec.weight = logFont.lfWeight > 0 ? static_cast<int>(logFont.lfWeight) : gfx::kNormalWeight;
  spec.italic = logFont.lfItalic != 0;
  char suffix[32];
  // Weight counts only as bold (600 and up) or not. MS Sans Serif at height -11, weight 400 and
  // upright gives the key "ms sans serif/-11/nr"; weight 500 shares that entry and gets whichever
  // font was created first.
  std::snprintf(suffix, sizeof suffix, "/%d/%c%c", spec.height, spec.weight >= 600 ? 'b' : 'n', spec.italic ? 'i' : 'r');
  std::string key = spec.face;
  // Lower-casing makes face names match whatever their case; the cast to unsigned char is needed
  // because tolower is undefined for negative values.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  key.append(suffix);
  // Held through creation, so two threads asking for the same font cannot both build it.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = fonts[key];
  // A failed creation leaves the slot null, so the next request for this key tries again.
  if (!slot) slot = gfx::Font::Create(spec);
  return slot;
}

}  // namespace plat::ui

using plat::ui::BrushObject;
using plat::ui::FontObject;
using plat::ui::GdiObject;
using plat::ui::PenObject;

// --- Handles ---------------------------------------------------------------------------------

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return plat::ui::MakePen(nPenStyle, nWidth, crColor); }

HBRUSH CreateSolidBrush(COLORREF crColor) { return plat::ui::MakeBrush(crColor, false); }

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) { return lpLogFont ? plat::ui::MakeFont(*lpLogFont) : nullptr; }

HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette) {
  if (!lpLogPalette || lpLogPalette->palNumEntries == 0) return nullptr;
  auto palette = std::make_shared<PaletteObject>();
  palette->entries = gfx::ToKitPalette(*lpLogPalette);
  // The count is capped at the size of the entries array, which lets the readers below index
  // entries by any value under count.
  palette->count = lpLogPalette->palNumEntries > gfx::kPaletteSize ? gfx::kPaletteSize : lpLogPalette->palNumEntries;
  return plat::ui::Register(std::move(palette));
}

// Answers FALSE for a null, stock or already deleted handle.
BOOL DeleteObject(HGDIOBJ hObject) {
  if (!hObject || hObject->stock) return FALSE;
  // Declared outside the locked block so that the last reference goes after the mutex is released.
  // The mutex is not recursive, so a destructor that came back to the table under the lock would
  // deadlock.
  std::shared_ptr<GdiObject> gone;
  auto& h = plat::ui::GetHandles();
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    auto it = h.live.find(hObject);
    if (it == h.live.end()) return FALSE;
    gone = std::move(it->second);
    h.live.erase(it);
  }
  return TRUE;  // the object goes when no context holds it any more
}

HGDIOBJ GetStockObject(int nIndex) {
  using namespace plat::ui;
  // Built once, on the first call, even with several threads calling. Indexes without an entry
  // stay null in the zero-initialised array.
  static const std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock = [] {
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> s{};
    s[WHITE_BRUSH] = MakeBrush(RGB(255, 255, 255), false);
    s[LTGRAY_BRUSH] = MakeBrush(RGB(192, 192, 192), false);
    s[GRAY_BRUSH] = MakeBrush(RGB(128, 128, 128), false);
    s[DKGRAY_BRUSH] = MakeBrush(RGB(64, 64, 64), false);
    s[BLACK_BRUSH] = MakeBrush(RGB(0, 0, 0), false);
    s[NULL_BRUSH] = MakeBrush(RGB(0, 0, 0), true);
    s[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255));
    s[BLACK_PEN] = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    s[NULL_PEN] = MakePen(PS_NULL, 1, RGB(0, 0, 0));
    s[SYSTEM_FONT] = MakeFont(FaceFont("MS Sans Serif", 16, FW_BOLD));
    s[DEFAULT_GUI_FONT] = MakeFont(FaceFont("MS Sans Serif", -11, FW_NORMAL));
    LOGPALETTE system{};
    system.palVersion = gfx::kLogPaletteVersion;
    system.palNumEntries = gfx::kPaletteSize;
    for (int i = 0; i < gfx::kPaletteSize; ++i) {
      const gfx::PaletteEntry& e = StaticColors()[i];
      system.palPalEntry[i] = PALETTEENTRY{e.red, e.green, e.blue, 0};
    }
    s[DEFAULT_PALETTE] = ::CreatePalette(&system);
    for (HGDIOBJ object : s) {
      // The makers register ordinary objects; this flag is what makes DeleteObject refuse them. A
      // font that could not be created is null here and is skipped.
      if (object) object->stock = true;
    }
    return s;
  }();
  return nIndex >= 0 && nIndex < static_cast<int>(stock.size()) ? stock[static_cast<std::size_t>(nIndex)] : nullptr;
}

COLORREF GetSysColor(int nIndex) { return plat::ui::SysColor(nIndex); }

HBRUSH GetSysColorBrush(int nIndex) {
  static std::mutex mutex;
  static std::map<int, HBRUSH> brushes;
  std::lock_guard<std::mutex> lock(mutex);
  // A reference into the map, so the brush made below is kept for later calls with the same index.
  // That makes repeated calls return the same handle, and the stock flag stops a caller from
  // deleting it.
  HBRUSH& brush = brushes[nIndex];
  if (!brush) {
    brush = plat::ui::MakeBrush(plat::ui::SysColor(nIndex), false);
    brush->stock = true;
  }
  return brush;
}

// --- Wrappers --------------------------------------------------------------------------------

CGdiObject::~CGdiObject() {
  // Wrappers made by WrapperFor belong to the drawing object and must not delete it in turn.
  if (m_owned) DeleteObject();
}

// Needs a live handle, since it reads the wrapper straight from it. The lock keeps two threads
// from making two wrappers, and `make` runs under it, so it must not register or look up handles.
CGdiObject* CGdiObject::WrapperFor(HGDIOBJ handle, CGdiObject* (*make)()) {
  if (!handle) return nullptr;
  auto& h = plat::ui::GetHandles();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (!handle->wrapper) {
    handle->wrapper.reset(make());
    handle->wrapper->m_hObject = handle;
    handle->wrapper->m_owned = false;
  }
  return handle->wrapper.get();
}

// Refuses a null handle, and refuses to replace one already held, which would otherwise lose its
// owner.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // The member is cleared first because the call below may destroy this very object: a wrapper
  // from FromHandle dies with its drawing object. Nothing here touches a member after that.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
  if (m_hObject) return FALSE;
  // Stored like an owned handle; the destructor's delete does nothing to it because the object is
  // flagged stock.
  m_hObject = GetStockObject(nIndex);
  return m_hObject != nullptr;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CPen* CPen::FromHandle(HPEN hPen) {
  // The first caller's lambda fixes the wrapper's class, so the downcast holds only while each
  // kind of handle goes through its own FromHandle.
  return static_cast<CPen*>(WrapperFor(hPen, [] { return static_cast<CGdiObject*>(new CPen); }));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
  return static_cast<CBrush*>(WrapperFor(hBrush, [] { return static_cast<CGdiObject*>(new CBrush); }));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  // For now lfHeight carries tenths of a point; CreatePointFontIndirect turns it into pixels.
  LOGFONT lf = plat::ui::FaceFont(lpszFaceName ? lpszFaceName : "", nPointSize, FW_NORMAL);
  lf.lfCharSet = DEFAULT_CHARSET;
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (!lpLogFont) return FALSE;
  LOGFONT lf = *lpLogFont;
  int perInch = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 0;
  // Without a context, or with one that reports no resolution, the desktop's setting is used, and
  // 96 when there is no desktop.
  if (perInch <= 0) {
    plat::ui::Desktop* d = plat::ui::Desktop::Get();
    perInch = d ? d->Config().logPixelsY : 96;
  }
  // There are 720 tenths of a point in an inch. At 96 pixels per inch, 80 (8 points) gives 10.67,
  // rounded to 11 and stored as -11, a character height. The sign of the input makes no
  // difference.
  lf.lfHeight = -std::abs(MulDiv(perInch, lf.lfHeight, 720));
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
  // The cast is unchecked, so the handle attached to a CFont must be that of a font.
  auto* font = static_cast<FontObject*>(m_hObject);
  if (!font || !pLogFont) return 0;
  *pLogFont = font->logFont;
  return static_cast<int>(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT hFont) {
  return static_cast<CFont*>(WrapperFor(hFont, [] { return static_cast<CGdiObject*>(new CFont); }));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

int CPalette::GetEntryCount() const {
  auto* palette = static_cast<PaletteObject*>(m_hObject);
  return palette ? palette->count : 0;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* out) const {
  auto* palette = static_cast<PaletteObject*>(m_hObject);
  if (!palette || !out) return 0;
  UINT copied = 0;
  // Stops at the palette's end or the caller's limit, whichever is first: with 16 entries, start
  // 10 and 10 wanted, 6 are copied. A start past the end copies none.
  for (UINT i = nStartIndex; i < static_cast<UINT>(palette->count) && copied < nNumEntries; ++i, ++copied) {
    const gfx::PaletteEntry& e = palette->entries[i];
    out[copied] = PALETTEENTRY{e.red, e.green, e.blue, 0};
  }
  return copied;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const {
  auto* palette = static_cast<PaletteObject*>(m_hObject);
  // An absent or empty palette answers 0, which a caller can't tell from a match at index 0.
  if (!palette || palette->count == 0) return 0;
  return static_cast<UINT>(gfx::NearestIndex(palette->entries.data(), palette->count, GetRValue(crColor),
                                             GetGValue(crColor), GetBValue(crColor)));
}

CPalette* CPalette::FromHandle(HPALETTE hPalette) {
  return static_cast<CPalette*>(WrapperFor(hPalette, [] { return static_cast<CGdiObject*>(new CPalette); }));
}
