#pragma once
// The game palette, made once by the main frame from the palette resource: the logical
// palette, the kit's 256 entries made from it, and the window layer's palette object.
#include "platform/gfx/Palette.h"

// Copies version, count (at most 256) and entries; fills the kit entries; keeps the handle.
void SetGamePalette(const LOGPALETTE* palette, HPALETTE handle);
const LOGPALETTE& GetGameLogPalette();
const gfx::PaletteEntry* GetKitPalette();
// Null until the main frame has made the palette.
HPALETTE GetGamePalette();
