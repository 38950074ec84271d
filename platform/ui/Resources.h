#pragma once
// Resources compiled into the program (bitmaps, the palette, cursors, icons; strings live in
// platform/sys/StringTable.h), found by type and id. Types and names are numbers made with
// MAKEINTRESOURCE or texts such as "PALETTE"; texts compare without regard to case.
//
// Formats: a bitmap is a Windows bitmap file; a cursor or an icon is an 8-bit bitmap file whose
// file header's first reserved word holds the hot spot (x + 256 * y) and whose second reserved
// word holds the palette index that is transparent.
#include <cstddef>

#include "platform/ui/WinDefs.h"

// Made where they are used: the programs register their resources from a global's constructor,
// before any variable of this header would have been set (they would all read as type 0).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_STRING MAKEINTRESOURCE(6)

namespace plat::ui {

struct ResourceBlock {
  const void* data;
  std::size_t size;
};

// Adds a resource; `data` must stay valid for the life of the process (a static array). A
// later registration of the same type and name replaces the earlier.
void RegisterResource(LPCTSTR type, LPCTSTR name, const void* data, std::size_t size);

}  // namespace plat::ui

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
// Null when there is no such resource.
HRSRC FindResource(HINSTANCE hModule, LPCTSTR lpName, LPCTSTR lpType);
HGLOBAL LoadResource(HINSTANCE hModule, HRSRC hResInfo);
const void* LockResource(HGLOBAL hResData);
DWORD SizeofResource(HINSTANCE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);
