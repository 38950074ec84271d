#pragma once
// The scalar types, handles and colour macros of the window layer, in the shape the system's
// window classes are written against.
#include <cstdint>

#include "platform/gfx/Color.h"
#include "platform/gfx/Palette.h"

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using TCHAR = char;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using POSITION = void*;  // an opaque place in a list walked with GetFirst.../GetNext...

#ifndef _T
#define _T(x) x
#endif

class CWnd;
using HWND = CWnd*;  // a window is its own handle

namespace plat::ui {
struct DeviceContext;
struct GdiObject;
struct PenObject;
struct BrushObject;
struct FontObject;
struct BitmapObject;
struct CursorImage;
struct ResourceBlock;
}  // namespace plat::ui

using HDC = plat::ui::DeviceContext*;
using HGDIOBJ = plat::ui::GdiObject*;
using HPEN = plat::ui::PenObject*;
using HBRUSH = plat::ui::BrushObject*;
using HFONT = plat::ui::FontObject*;
using HBITMAP = plat::ui::BitmapObject*;
using HCURSOR = const plat::ui::CursorImage*;
using HICON = const plat::ui::CursorImage*;
using HRSRC = const plat::ui::ResourceBlock*;
using HGLOBAL = const void*;
using HINSTANCE = void*;

// Colours (RGB, PALETTERGB, PALETTEINDEX) come from the graphics kit. On a palette display a
// plain RGB value maps to the nearest of the twenty static colours, PALETTERGB to the nearest
// entry of the whole palette, and PALETTEINDEX names an entry.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
  return static_cast<WPARAM>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates packed in a message's LPARAM.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp))); }

constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = (denominator > 0 ? denominator : -denominator) / 2;
  const long long rounded = ((product < 0) != (denominator < 0)) ? product - half : product + half;
  return static_cast<int>(rounded / denominator);
}

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
// A resource or class id carried where a name is expected.
inline LPCTSTR MAKEINTRESOURCE(int id) { return reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(LPCTSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
