/*
 * Builds a font by choosing a file for the requested face, scaling it with FreeType and rendering
 * all 256 character bytes at once. Create does this under one lock and closes the FreeType face
 * before it returns, so the finished font holds only its own copies of metrics and pixels.
 * Measuring text afterwards is plain addition of stored advances and needs neither FreeType nor
 * the lock.
 */
#include "platform/gfx/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <cmath>
#include <mutex>

#include "platform/gfx/KitError.h"

namespace gfx {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Unicode of the Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80..0x9F have the same number in Unicode, so only that block needs the table:
// 0x80 becomes 0x20AC, while 0xE9 stays 0xE9.
unsigned CodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

// "MS Sans Serif" takes the condensed face: at 8 points its letters measure 6 x 13 pixels of
// dialog base units, the measure the game's dialogs and panes were laid out in (the full-width
// face measures 7 and overflows every template by a sixth).
std::string FileFor(const FontSpec& spec) {
  const bool serif = ::strcasecmp(spec.face.c_str(), "Times New Roman") == 0;
  const bool condensed = ::strcasecmp(spec.face.c_str(), "MS Sans Serif") == 0;
  const bool bold = spec.weight >= 600;
  std::string name = serif ? "DejaVuSerif" : condensed ? "DejaVuSansCondensed" : "DejaVuSans";
  if (bold && spec.italic) {
    name += serif ? "-BoldItalic" : "-BoldOblique";
  } else if (bold) {
    name += "-Bold";
  } else if (spec.italic) {
    name += serif ? "-Italic" : "-Oblique";
  }
  return kFontFolder + name + ".ttf";
}

// FreeType's library is not safe for concurrent use; fonts are made one at a time.
std::mutex& FreeTypeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Initialised on the first call only; a failure is remembered as null, and every later Create then
// fails too.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
  }();
  return library;
}

// Rounds 26.6 fixed point, 64 units to the pixel, to the nearest pixel: 100 units (1.56 pixels)
// give 132 >> 6 = 2.
int Pixels(FT_Pos value26_6) { return static_cast<int>((value26_6 + 32) >> 6); }

Glyph Render(FT_Face face, unsigned char c) {
  Glyph g;
  const unsigned code = CodePoint(c);
  // A byte with no character, or one that fails to load, gives an empty glyph: zero advance, so it
  // takes no room in a text, and null runs.
  if (code == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bits = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bits.width);
  g.rows = static_cast<int>(bits.rows);
  g.advance = Pixels(slot->advance.x);
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* row = bits.buffer + y * bits.pitch;
    for (int x = 0; x < g.width; ++x) {
      // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 reads
      // byte 1 with mask 0x20. Other bitmaps are read as a byte per pixel and cut at half
      // coverage.
      const bool on = bits.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
      g.coverage[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
    }
  }
  // The runs remember the address of the coverage buffer. Moving the glyph into the font keeps
  // that buffer, whereas a copied glyph would have a new one and share runs that name the old.
  g.runs = std::make_shared<const OpaqueRuns>(g.coverage.data(), g.width, g.rows, g.width, std::uint8_t{0});
  return g;
}

}  // namespace

int PointsToHeight(int points) {
  // Negative because it asks for a character height: 8 points give 8 * 96 / 72 = 10.67, rounded to
  // -11.
  return -static_cast<int>(std::lround(points * static_cast<double>(kLogicalPixelsPerInch) / 72.0));
}

std::shared_ptr<const Font> Font::Create(const FontSpec& spec) {
  std::lock_guard<std::mutex> guard(FreeTypeMutex());
  std::shared_ptr<Font> font(new Font());
  font->m_spec = spec;
  font->m_file = FileFor(spec);
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), font->m_file.c_str(), 0, &face) != 0) {
    SetLastError(kErrFontNotFound);
    return nullptr;
  }
  const int height = spec.height == 0 ? PointsToHeight(8) : spec.height;
  FT_Size_RequestRec request{};
  request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
  // FreeType takes sizes in 1/64 pixel, so 11 pixels are passed as 704.
  request.height = static_cast<FT_Long>(height < 0 ? -height : height) << 6;
  if (FT_Request_Size(face, &request) != 0) {
    FT_Done_Face(face);
    SetLastError(kErrFontNotFound);
    return nullptr;
  }

  const FT_Size_Metrics& sm = face->size->metrics;
  TextMetrics& m = font->m_metrics;
  // Ascent and descent from the unrounded scale, so that a cell height asked for is the height made.
  m.ascent = Pixels(FT_MulFix(face->ascender, sm.y_scale));
  // For a cell height the descent is whatever the ascent leaves, so rounding cannot alter the sum:
  // 16 with an ascent of 13 gives 3. The face's descender is negative below the baseline, hence
  // the sign change.
  m.descent = height > 0 ? height - m.ascent : Pixels(FT_MulFix(-face->descender, sm.y_scale));
  m.height = m.ascent + m.descent;
  const FT_Long lineGap = face->height - (face->ascender - face->descender);
  m.externalLeading = lineGap > 0 ? Pixels(FT_MulFix(lineGap, sm.y_scale)) : 0;
  for (int c = 0; c < 256; ++c) {
    font->m_glyphs[c] = Render(face, static_cast<unsigned char>(c));
    if (font->m_glyphs[c].advance > m.maxCharWidth) m.maxCharWidth = font->m_glyphs[c].advance;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // Without a usable average in the OS/2 table, the advance of 'x' stands in, which is why the
  // glyphs are rendered first.
  m.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Pixels(FT_MulFix(os2->xAvgCharWidth, sm.x_scale))
                                                 : font->m_glyphs['x'].advance;
  FT_Done_Face(face);
  return font;
}

Size Font::TextExtent(const char* text, int length) const {
  Size size{0, m_metrics.height};
  for (int i = 0; i < length; ++i) size.cx += Advance(static_cast<unsigned char>(text[i]));
  return size;
}

}  // namespace gfx
