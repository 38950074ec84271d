/*
 * Draws text on a canvas from glyph bitmaps stored as strings. The public functions walk the text
 * byte by byte and hand each character to DrawGlyph, which looks up its rows and sets only the lit
 * pixels, leaving the background as it was. Shadowed and stacked text are built from repeated
 * DrawText calls with shifted positions.
 */
#include "assets/art/PixelFont.h"

#include <array>

namespace art {
namespace {

struct Glyph {
  char c;
  // The rows follow each other without a separator, so the pixel at (row, col) is character row *
  // 5 + col. Each string needs 35 characters, because drawing reads up to index 6 * 5 + 4 = 34.
  const char* rows;  // 7 rows of 5 characters, '#' set
};

// clang-format off
constexpr Glyph kGlyphs[] = {
  {'A', " ### #   ##   #######   ##   ##   #"},
  {'B', "#### #   ##   ##### #   ##   ##### "},
  {'C', " ### #   ##    #    #    #   # ### "},
  {'D', "#### #   ##   ##   ##   ##   ##### "},
  {'E', "######    #    #### #    #    #####"},
  {'F', "######    #    #### #    #    #    "},
  {'G', " ### #   ##    # ####   ##   # ####"},
  {'H', "#   ##   ##   #######   ##   ##   #"},
  {'I', " ###   #    #    #    #    #   ### "},
  {'J', "  ###   #    #    #    # #  #  ##  "},
  {'K', "#   ##  # # #  ##   # #  #  # #   #"},
  {'L', "#    #    #    #    #    #    #####"},
  {'M', "#   ### ### # ## # ##   ##   ##   #"},
  {'N', "#   ###  ## # ##  ###   ##   ##   #"},
  {'O', " ### #   ##   ##   ##   ##   # ### "},
  {'P', "#### #   ##   ##### #    #    #    "},
  {'Q', " ### #   ##   ##   ## # ##  #  ## #"},
  {'R', "#### #   ##   ##### # #  #  # #   #"},
  {'S', " #####    #     ###     #    ##### "},
  {'T', "#####  #    #    #    #    #    #  "},
  {'U', "#   ##   ##   ##   ##   ##   # ### "},
  {'V', "#   ##   ##   ##   ##   # # #   #  "},
  {'W', "#   ##   ##   ## # ## # ## # # # # "},
  {'X', "#   ##   # # #   #   # # #   ##   #"},
  {'Y', "#   ##   # # #   #    #    #    #  "},
  {'Z', "#####    #   #   #   #   #    #####"},
  {'a', "           ###     # #####   # ####"},
  {'b', "#    #    #### #   ##   ##   ##### "},
  {'c', "           #####    #    #     ####"},
  {'d', "    #    # #####   ##   ##   # ####"},
  {'e', "           ### #   #######     ####"},
  {'f', "  ##  #    #   ####  #    #    #   "},
  {'g', "      #####   ##   # ####    # ### "},
  {'h', "#    #    #### #   ##   ##   ##   #"},
  {'i', "  #        ##    #    #    #   ### "},
  {'j', "   #        ##    #    # #  #  ##  "},
  {'k', "#    #    #  # # #  ##   # #  #  # "},
  {'l', " ##    #    #    #    #    #   ### "},
  {'m', "          ## # # # ## # ## # ##   #"},
  {'n', "          #### #   ##   ##   ##   #"},
  {'o', "           ### #   ##   ##   # ### "},
  {'p', "     #### #   ##   ##### #    #    "},
  {'q', "      #####   ##   # ####    #    #"},
  {'r', "          # ## ##  ##    #    #    "},
  {'s', "           #####     ###     ##### "},
  {'t', " #    #   ####  #    #    #  #  ## "},
  {'u', "          #   ##   ##   ##   # ####"},
  {'v', "          #   ##   ##   # # #   #  "},
  {'w', "          #   ##   ## # ## # # # # "},
  {'x', "          #   # # #   #   # # #   #"},
  {'y', "     #   ##   ##   # ####    # ### "},
  {'z', "          #####   #   #   #   #####"},
  {'0', " ### #   ##  ### # ###  ##   # ### "},
  {'1', "  #   ##    #    #    #    #   ### "},
  {'2', " ### #   #    #   #   #   #   #####"},
  {'3', "####     #    # ###     #    ##### "},
  {'4', "   #   ##  # # #  # #####   #    # "},
  {'5', "######    ####     #    ##   # ### "},
  {'6', " ### #    #    #### #   ##   # ### "},
  {'7', "#####    #   #   #   #    #    #   "},
  {'8', " ### #   ##   # ### #   ##   # ### "},
  {'9', " ### #   ##   # ####    #    # ### "},
  {' ', "                                   "},
  {'.', "                          ##   ##  "},
  {',', "                     ##    #   #   "},
  {'-', "               #####               "},
  {'_', "                              #####"},
  {':', "      ##   ##        ##   ##       "},
  {'/', "    #    #   #   #   #   #    #    "},
  {'(', "   #   #   #    #    #     #     # "},
  {')', " #     #     #    #    #   #   #   "},
  {'+', "       #    #  #####  #    #       "},
  {'!', "  #    #    #    #    #         #  "},
  {'?', " ### #   #    #   #   #         #  "},
  {'%', "##   ##  #   #   #   #   #  ##   ##"},
  {'\'', "  #    #   #                       "},
  {'#', " # #  # # ##### # # ##### # #  # # "},
};
// clang-format on

const char* FindRows(char c) {
  // The match is exact, so upper and lower case are separate glyphs. A space has an entry of its
  // own; without it, gaps between words would come out as boxes.
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g.rows;
  }
  return nullptr;
}

// A character without a glyph gets the outline of the whole 5 x 7 cell, which keeps the spacing
// and makes the gap in the font visible. A character encoded in several bytes shows one box per
// byte.
void DrawGlyph(Canvas& canvas, int x, int y, char c, std::uint8_t colour) {
  const char* rows = FindRows(c);
  for (int row = 0; row < kGlyphHeight; ++row) {
    for (int col = 0; col < kGlyphWidth; ++col) {
      bool on = rows ? rows[row * kGlyphWidth + col] == '#' : (row == 0 || row == 6 || col == 0 || col == 4);
      if (on) canvas.Set(x + col, y + row, colour);
    }
  }
}

}  // namespace

// The last character has no spacing column after it, so two characters take 2 * 6 - 1 = 11 pixels.
// Empty text is handled apart, since the formula would give -1.
int TextWidth(std::string_view text) { return text.empty() ? 0 : static_cast<int>(text.size()) * kGlyphAdvance - 1; }

// Here x is the left edge and y the top row of the first glyph; nothing wraps to a new line.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t colour) {
  for (char c : text) {
    DrawGlyph(canvas, x, y, c, colour);
    x += kGlyphAdvance;
  }
}

void DrawShadowText(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t colour, std::uint8_t shadow) {
  // The shadow goes first so that the letters cover it wherever the two overlap.
  DrawText(canvas, x + 1, y + 1, text, shadow);
  DrawText(canvas, x, y, text, colour);
}

// Each letter moves down 8 rows: 7 for the glyph and one gap row, into which the bottom row of its
// shadow falls. The next letter therefore never paints over a shadow.
void DrawStackedText(Canvas& canvas, int centreX, int y, std::string_view text, std::uint8_t colour,
                     std::uint8_t shadow) {
  for (char c : text) {
    char one[1] = {c};
    // Half of the width 5 truncates to 2, which puts the glyph's middle column exactly on centreX.
    // The view carries its length, so the single character needs no terminator.
    DrawShadowText(canvas, centreX - kGlyphWidth / 2, y, std::string_view(one, 1), colour, shadow);
    y += kGlyphHeight + 1;
  }
}

}  // namespace art
