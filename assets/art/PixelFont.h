#pragma once
// The art's own lettering: a 5 x 7 pixel font with one column of spacing, for button labels and
// the labels of the contact sheet. Characters it lacks draw as a box.
#include <cstdint>
#include <string_view>

#include "assets/art/Canvas.h"

namespace art {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

int TextWidth(std::string_view text);
void DrawText(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t colour);
// Text with a one-pixel shadow to the lower right, so it reads on any face.
void DrawShadowText(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t colour, std::uint8_t shadow);
// Letters stacked top to bottom, centred on column `centreX`.
void DrawStackedText(Canvas& canvas, int centreX, int y, std::string_view text, std::uint8_t colour,
                     std::uint8_t shadow);

}  // namespace art
