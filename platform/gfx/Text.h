#pragma once
// Text into 8-bit contexts: a line at a point, and formatted text in a rectangle (lines broken
// between words, tabs expanded, '&' marking the underlined character, aligned and clipped).
#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Rect.h"

// Formatting flags of DrawText.
enum : unsigned {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
};

namespace gfx {

struct TextStyle {
  int textColor = 0;        // palette index of the glyphs
  int backgroundColor = 0;  // palette index behind them when opaque
  bool opaque = false;
};

// Draws the characters with the top-left of their cell at (x, y); answers their width.
int TextOut(Context& context, const Font& font, int x, int y, const char* text, int length, const TextStyle& style);

// Lays the text out in `rect` as the flags say and draws it, or with DT_CALCRECT only measures
// it: the rectangle then ends at the widest line and the last line (context may be null). Answers
// the height of the text, or with DT_VCENTER the distance from the rectangle's top to its end.
// A negative length means up to the terminating zero.
int DrawText(Context* context, const Font& font, const char* text, int length, Rect& rect, unsigned format,
             const TextStyle& style);

}  // namespace gfx
