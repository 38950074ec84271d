/*
 * Supplies the screen tests with a palette, pictures and a host window. One palette runs through
 * it all: it is installed as the game palette, written into generated bitmaps and used by IndexOf,
 * so colours, pictures and captured pixels can be compared as indexes. Pictures come from the
 * cache behind TestServices, or from files that SolidPicture writes and loads again. TerrainTable
 * stands apart and builds a small binary table in memory.
 */
#include "tests/screen/ScreenFixture.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "assets/art/Palette.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DesktopSurface.h"
#include "widgets/CImage.h"
#include "widgets/GamePalette.h"

namespace screentest {

std::string DataFolder() { return DM_DATA_DIR; }

LOGPALETTE GameLogPalette() {
  LOGPALETTE log{};
  log.palVersion = gfx::kLogPaletteVersion;
  log.palNumEntries = gfx::kPaletteSize;
  const art::PaletteTable& table = art::GamePalette();
  // The structure is returned by value, so its entry array must itself have room for kPaletteSize
  // colours.
  for (int i = 0; i < gfx::kPaletteSize; ++i) log.palPalEntry[i] = PALETTEENTRY{table[i].r, table[i].g, table[i].b, 0};
  return log;
}

std::vector<unsigned char> TerrainTable() {
  struct Terrain {
    const char* name;
    const char* description;
    int food, cost, scrap;
  };
  const Terrain terrains[] = {
      {"Plains", "Open grassland where farmers thrive and settling is cheap.", 4, 10, 2},
      {"Hills", "Rolling hills with scrap in the ground.", 2, 20, 6},
      {"Marsh", "Wet lowland.", 1, 2, 0},
      {"Ice", "A frozen waste.", 0, 40, 0},
  };
  std::vector<unsigned char> b = {0x24, 0, 4};
  // Writes one length byte and then the characters without a closing zero, so a text can have at
  // most 255 characters.
  auto text = [&b](const char* s) {
    b.push_back(static_cast<unsigned char>(std::strlen(s)));
    b.insert(b.end(), s, s + std::strlen(s));
  };
  int id = 1;
  for (const Terrain& t : terrains) {
    b.push_back(static_cast<unsigned char>(id++));
    text(t.name);
    text(t.description);
    text(t.name);
    // Each number takes one byte and must lie in 0 to 255. The Marsh record is 1 + 6 + 13 + 6 + 8
    // = 34 bytes long and ends in 0, 0, 0, 1, 1, 2, 0, 0.
    for (int v : {0, 0, 0, t.food, 1, t.cost, t.scrap, 0}) b.push_back(static_cast<unsigned char>(v));
  }
  return b;
}

int IndexOf(COLORREF colour) { return gfx::ColorToIndex(gfx::ToKitPalette(GameLogPalette()), colour); }

void TestServices::LoadImages(CImage* out[], const char* const names[], int count) {
  // A picture that fails to load leaves nullptr in its place and is not noted as missing.
  for (int i = 0; i < count; ++i) out[i] = LoadRequiredImage(names[i], false);
}

CImage* TestServices::GetSkinImage(int index) {
  static const char* const kArrows[] = {"uparnorm", "upardepr", "uparhilt", "dnarnorm", "dnardepr", "dnarhilt"};
  // Indexes 20 to 25 map to the six names in order, so 22 gives "uparhilt".
  if (index < 20 || index > 25) return nullptr;
  return LoadRequiredImage(kArrows[index - 20], true);
}

CImage* TestServices::LoadRequiredImage(const char* name, bool required) {
  CImage* picture = nullptr;
  // Zero means success. On failure the caller gets nullptr either way, but only a required name is
  // recorded.
  if (m_cache.FindOrLoadImage(name, &picture) != 0) {
    if (required) m_missingRequired.push_back(name);
    return nullptr;
  }
  picture->SetRequired(required);
  return picture;
}

ScreenTest::ScreenTest() : cache((DataFolder() + "/").c_str(), "localhost") {
  const LOGPALETTE log = GameLogPalette();
  palette.CreatePalette(&log);
  SetGamePalette(&log, palette);
  host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
}

ScreenTest::~ScreenTest() {
  // Members of a derived fixture are already destroyed here. The host goes while the palette is
  // still installed, and the game palette then gives up the handle before the palette member is
  // destroyed.
  host.DestroyWindow();
  const LOGPALETTE log = GameLogPalette();
  SetGamePalette(&log, nullptr);
}

dmtest::Capture ScreenTest::CaptureClient(CWnd* w) { return ui.CaptureClient(w); }

int ScreenTest::PixelAt(CWnd* w, int x, int y) { return ui.PixelAt(w, x, y); }

CImage* ScreenTest::SolidPicture(const std::string& name, int width, int height, int colour, int key) {
  std::filesystem::create_directories("Images");
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, static_cast<std::uint8_t>(colour));
  if (key >= 0) {
    // Only the four corner pixels take the key: 0, 6, 42 and 48 in a 7 x 7 picture. A negative key
    // leaves one plain colour.
    for (int at : {0, width - 1, (height - 1) * width, height * width - 1}) pixels[at] = static_cast<std::uint8_t>(key);
  }
  gfx::WriteBmp("Images/" + name + ".bmp", width, height, pixels.data(), width, gfx::ToKitPalette(GameLogPalette()));
  CImage* picture = nullptr;
  localCache.FindOrLoadImage(name.c_str(), &picture);
  return picture;
}

void ScreenTest::MoveTo(CWnd* w, CPoint client) {
  w->ClientToScreen(&client);
  ui.MoveTo(client.x, client.y);
  // The move is handled before this returns, so a caller can check reports, capture or pixels at
  // once.
  ui.PumpUntilIdle();
}

}  // namespace screentest
