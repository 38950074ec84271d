#pragma once
// Colour values as the drawing code passes them: 0x00bbggrr for an RGB colour, with the top
// byte 0x02 for a colour that is matched to the nearest palette entry and 0x01 for a palette
// index in the low 16 bits.
#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(int index) { return 0x01000000u | (index & 0xFFFF); }

constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
