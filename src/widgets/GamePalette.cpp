/*
 * Keeps one program-wide palette in three forms that SetGamePalette replaces together. The getters
 * give out references and pointers into that store, so a later set changes what earlier callers
 * see.
 */
#include "widgets/GamePalette.h"

namespace {

struct GamePaletteStore {
  LOGPALETTE logical{};
  gfx::Palette kit{};
  HPALETTE handle = nullptr;
};

GamePaletteStore& Store() {
  static GamePaletteStore store;
  return store;
}

}  // namespace

void SetGamePalette(const LOGPALETTE* palette, HPALETTE handle) {
  GamePaletteStore& store = Store();
  // Clearing first leaves the entries past the new count zero, so a shorter palette keeps no
  // colours from a longer one.
  store.logical = LOGPALETTE{};
  store.logical.palVersion = palette->palVersion;
  store.logical.palNumEntries = palette->palNumEntries < gfx::kPaletteSize ? palette->palNumEntries
                                                                            : static_cast<std::uint16_t>(gfx::kPaletteSize);
  for (int i = 0; i < store.logical.palNumEntries; ++i) store.logical.palPalEntry[i] = palette->palPalEntry[i];
  store.kit = gfx::ToKitPalette(store.logical);
  store.handle = handle;
}

const LOGPALETTE& GetGameLogPalette() { return Store().logical; }

const gfx::PaletteEntry* GetKitPalette() { return Store().kit.data(); }

HPALETTE GetGamePalette() { return Store().handle; }
