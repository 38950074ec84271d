#pragma once
// Fonts for 8-bit contexts: monochrome glyphs (no smoothing) rendered once, when the font is
// made, from the DejaVu files that stand in for the faces the system asks for. A font is
// immutable once made, so any thread may draw with it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/OpaqueRuns.h"

namespace gfx {

constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;
constexpr int kLogicalPixelsPerInch = 96;

struct FontSpec {
  // "MS Sans Serif": DejaVu Sans Condensed; "Times New Roman": DejaVu Serif; others: DejaVu Sans.
  std::string face;
  // Pixels: negative for the character (em) height, positive for the cell height (ascent plus
  // descent); 0 gives the default of 8 points.
  int height = 0;
  int weight = kNormalWeight;  // 600 and above use the bold file
  bool italic = false;
};

// The height of a font of `points` at 96 logical pixels per inch (a character height).
int PointsToHeight(int points);

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// One character's monochrome picture; `left` and `top` place it from the pen position on the
// baseline (top counts upwards).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // rows x width, 1 where the glyph is drawn
  std::shared_ptr<const OpaqueRuns> runs;  // the drawn pixels as runs, row by row
};

class Font {
 public:
  // Null (last error kErrFontNotFound) when the face's file cannot be read.
  static std::shared_ptr<const Font> Create(const FontSpec& spec);

  const FontSpec& Spec() const { return m_spec; }
  const std::string& File() const { return m_file; }
  const TextMetrics& Metrics() const { return m_metrics; }
  // The glyph of a character byte (texts are Windows-1252).
  const Glyph& GlyphOf(unsigned char c) const { return m_glyphs[c]; }
  int Advance(unsigned char c) const { return m_glyphs[c].advance; }
  // Width of the characters side by side, and the font's height.
  Size TextExtent(const char* text, int length) const;

 private:
  Font() = default;

  FontSpec m_spec;
  std::string m_file;
  TextMetrics m_metrics;
  std::array<Glyph, 256> m_glyphs;
};

}  // namespace gfx
