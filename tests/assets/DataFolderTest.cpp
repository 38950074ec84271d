// The data folder as the game loads it: every picture the screen, the map and the panels ask for
// by name, every sound of the sound table, and the scenarios file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/art/Catalogue.h"
#include "assets/art/Palette.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Files.h"

namespace {

// Compares the finished data folder with tables of what it must hold. Pictures go from the two
// expected lists through Find and the graphics kit's loader into CheckPicture, which judges size,
// colour table, key and colours used. Sounds are read as raw bytes and taken apart by hand, with
// Le for the little-endian WAV fields and Be for the big-endian MIDI ones. The last test runs the
// generator into a temporary folder and compares its output with the folder byte by byte.
std::uint8_t Pixel(const gfx::Bitmap& bmp, int x, int y) { return bmp.Row(y)[x]; }

// Rows are joined without their padding, so element 0 is the top-left pixel and the counts made on
// the result cover visible pixels only.
std::vector<std::uint8_t> AllPixels(const gfx::Bitmap& bmp) {
  std::vector<std::uint8_t> all;
  for (int y = 0; y < bmp.height; ++y) all.insert(all.end(), bmp.Row(y), bmp.Row(y) + bmp.width);
  return all;
}

// Starts at the highest byte and shifts down to the lowest: 22 56 00 00 (hex) gives 0x5622, which
// is 22050. It does no bounds check, so the caller makes sure the bytes exist.
std::uint32_t Le(const std::vector<std::uint8_t>& d, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<size_t>(i)];
  return v;
}

struct Expected {
  std::string name;
  int width, height;
  bool transparent;
};

// Picture names as the game asks for them, with their sizes and how they are drawn.
std::vector<Expected> FixedPictures() {
  // Sizes are those of whole strips: CmdsGlobal is eight cells of 40 by three rows of 40, and
  // landstrip is 64 shore pieces of 56 by 48.
  std::vector<Expected> list = {
      {"TileBrown1", 64, 64, false},  {"TileClay", 64, 64, false},   {"BusyTiles", 96, 12, false},
      {"CmdsGlobal", 320, 120, true}, {"CmdsDir", 160, 48, true},    {"CmdsCell", 560, 120, true},
      {"caravan", 32, 32, true},      {"food", 16, 16, true},        {"Money", 16, 16, true},
      {"science", 16, 16, true},      {"resource", 16, 16, true},    {"item", 16, 16, true},
      {"PopCenters", 32, 32, true},   {"ProfCenters", 32, 32, true}, {"Clock", 40, 60, true},
      {"Scrap", 16, 16, true},        {"Diplomacy", 16, 16, true},   {"People", 16, 16, true},
      {"CmdsAnimate", 24, 138, true}, {"CmdsStatus", 36, 84, true},  {"CellObjects", 72, 12, true},
      {"PopGauges", 96, 16, true},    {"landstrip", 3584, 48, true},
  };
  for (const char* arrow : {"uparnorm", "upardepr", "uparhilt", "dnarnorm", "dnardepr", "dnarhilt"})
    list.push_back({arrow, 7, 7, true});
  // Each set has four edges 5 pixels thick and four 5 by 5 corners, eight pictures in all. They
  // are opaque, so the key may not occur in them.
  for (const char* set : {"Pane", "Cell", "Msg"}) {
    list.push_back({std::string("BorderLeft") + set, 5, 16, false});
    list.push_back({std::string("BorderTop") + set, 16, 5, false});
    list.push_back({std::string("BorderRight") + set, 5, 16, false});
    list.push_back({std::string("BorderBottom") + set, 16, 5, false});
    for (const char* corner : {"CornerLT", "CornerRT", "CornerRB", "CornerLB"})
      list.push_back({corner + std::string(set), 5, 5, false});
  }
  // Money and Scrap also stand in the list above, and Food differs from food only in case; their
  // files are simply checked twice.
  for (const char* flow : {"ProfFarmer", "FoodProduction", "Food", "ProfMiner", "Scrap", "ProfProducer", "Money",
                           "ScrapConversion", "ResPtProduction", "ScrapProduction"}) {
    list.push_back({flow, 16, 16, true});
  }
  // Pairs of neighbouring sides, such as 12 or 16, are absent because routes make no such sharp
  // turn.
  for (const char* route :
       {"path01", "path02", "path03", "path04", "path05", "path06", "path10", "path13", "path14", "path15",
        "path20", "path24", "path25", "path26", "path30", "path31", "path35", "path36", "path40", "path41",
        "path42", "path46", "path50", "path51", "path52", "path53", "path60", "path62", "path63", "path64"}) {
    list.push_back({route, 57, 49, true});
  }
  for (const char* advice :
       {"AdviceSci", "AdviceRes", "AdviceReduction", "AdvicePop", "AdviceIncrease", "AdviceEpidemic", "AdviceRiot",
        "AdviceFestival", "AdviceProf", "AdviceCells", "AdviceCellTerr", "AdviceCellStat"}) {
    list.push_back({advice, 48, 40, true});
  }
  return list;
}

// The test world's own pictures: terrains fill a whole cell, professions and items a list cell.
std::vector<Expected> WorldPictures() {
  std::vector<Expected> list;
  // Running up to Count brings a newly added terrain under the check without a change here.
  for (int t = 0; t < static_cast<int>(art::Terrain::Count); ++t)
    list.push_back({art::TerrainOf(static_cast<art::Terrain>(t)).picture, 57, 49, true});
  for (const art::NamedPicture& p : art::ProfessionPictures()) list.push_back({p.picture, 32, 32, true});
  for (const art::NamedPicture& p : art::ItemPictures()) list.push_back({p.picture, 32, 32, true});
  return list;
}

std::optional<std::string> Find(const std::string& folder, const std::string& base, const char* extension) {
  // The path comes back empty when no file matches; the lookup does not depend on the case of the
  // name.
  return plat::ResolvePath(std::string(DM_DATA_DIR) + "/" + folder + "/" + base + "." + extension);
}

void CheckPicture(const Expected& e) {
  SCOPED_TRACE(e.name);
  std::optional<std::string> path = Find("Images", e.name, "bmp");
  // An ASSERT in this helper leaves only the helper, so the calling loop goes on to the next
  // picture and one run reports every bad file.
  ASSERT_TRUE(path.has_value()) << "missing";
  // Loaded by the graphics kit: anything but an uncompressed 8-bit bitmap fails here.
  std::unique_ptr<gfx::Bitmap> bmp = gfx::LoadBmp(*path);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->bitsPerPixel, 8);
  // The size must hold before going on, because the corner checks below use the expected width and
  // height as coordinates.
  ASSERT_EQ(bmp->width, e.width);
  ASSERT_EQ(bmp->height, e.height);
  const art::PaletteTable& palette = art::GamePalette();
  for (size_t i = 0; i < 256; ++i) {
    const gfx::PaletteEntry& entry = bmp->palette[i];
    // Everything after this works on indexes alone, which is sound only if an index means the same
    // colour in each file as in the game's palette.
    ASSERT_EQ((art::Rgb{entry.red, entry.green, entry.blue}), palette[i]) << "colour table entry " << i;
  }
  std::vector<std::uint8_t> pixels = AllPixels(*bmp);
  if (e.transparent) {
    // The top-left pixel is the key (the low byte of the first pixel word); the other corners
    // hold it too, whichever way a reader takes the rows.
    EXPECT_EQ(pixels[0], art::kKey);
    EXPECT_EQ(Pixel(*bmp, e.width - 1, 0), art::kKey);
    EXPECT_EQ(Pixel(*bmp, 0, e.height - 1), art::kKey);
    EXPECT_EQ(Pixel(*bmp, e.width - 1, e.height - 1), art::kKey);
    // Matching corners would also pass for a picture made of nothing but the key, so at least one
    // other pixel is required.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), art::kKey), static_cast<long>(pixels.size()))
        << "nothing visible";
  } else {
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), art::kKey), 0) << "an opaque picture shows the key";
  }
  for (std::uint8_t index : pixels) {
    // Entries 0 to 9 and 246 to 255 are the system colours, which pictures may not use; the key is
    // let through wherever it lies.
    ASSERT_TRUE(index == art::kKey || (index >= 10 && index <= 245))
        << "drawn outside the game's colours: " << int{index};
  }
}

TEST(DataFolder, EveryPictureTheGameAsksForLoadsWithItsSizeAndKey) {
  for (const Expected& e : FixedPictures()) CheckPicture(e);
  for (const Expected& e : WorldPictures()) CheckPicture(e);
}

TEST(DataFolder, StripsHoldWholeCellsInThreeRows) {
  struct Strip {
    const char* name;
    int cellWidth, cellHeight, cells;
  };
  // Width is cell width times cells, and height three cell heights: CmdsCell comes to 14 * 40 =
  // 560 by 3 * 40 = 120.
  const Strip strips[] = {{"CmdsGlobal", 40, 40, 8},  {"CmdsCell", 40, 40, 14},  {"CmdsDir", 16, 16, 10},
                          {"CmdsAnimate", 12, 46, 2}, {"CmdsStatus", 12, 28, 3}, {"Clock", 20, 20, 2}};
  for (const Strip& s : strips) {
    SCOPED_TRACE(s.name);
    std::unique_ptr<gfx::Bitmap> loaded = gfx::LoadBmp(*Find("Images", s.name, "bmp"));
    ASSERT_NE(loaded, nullptr);
    const gfx::Bitmap& bmp = *loaded;
    ASSERT_EQ(bmp.width, s.cellWidth * s.cells);
    ASSERT_EQ(bmp.height, s.cellHeight * 3);
    // Each cell's own corners are the key, so no neighbour's colour bleeds into a transparent put,
    // and the three states of a cell differ.
    for (int row = 0; row < 3; ++row) {
      for (int i = 0; i < s.cells; ++i) {
        EXPECT_EQ(Pixel(bmp, i * s.cellWidth, row * s.cellHeight), art::kKey);
        // The far corner of a cell is one pixel before the next cell begins: in CmdsDir, cell 1
        // spans x from 16 to 31.
        EXPECT_EQ(Pixel(bmp, (i + 1) * s.cellWidth - 1, (row + 1) * s.cellHeight - 1), art::kKey);
      }
    }
    for (int i = 0; i < s.cells; ++i) {
      // Copies one cell out of the strip for comparison. Row 0 is the normal state, row 1 the
      // highlight and row 2 the pressed state; the last two are compared with the first but not
      // with each other.
      auto cell = [&](int row) {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < s.cellHeight; ++y)
          for (int x = 0; x < s.cellWidth; ++x)
            pixels.push_back(Pixel(bmp, i * s.cellWidth + x, row * s.cellHeight + y));
        return pixels;
      };
      EXPECT_NE(cell(0), cell(1)) << "highlight of cell " << i;
      EXPECT_NE(cell(0), cell(2)) << "pressed cell " << i;
    }
  }
}

TEST(DataFolder, NamesDifferingOnlyInCaseReachOneFile) {
  // Both spellings must resolve to the same path, even where the file system itself tells upper
  // from lower case.
  EXPECT_EQ(Find("Images", "Food", "bmp"), Find("Images", "food", "bmp"));
  EXPECT_TRUE(Find("Images", "MONEY", "bmp").has_value());
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened yields an empty vector, which the size checks of the sound tests
  // then reject.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The most significant byte comes first: 07 A1 20 (hex) gives 500000.
std::uint32_t Be(const std::vector<std::uint8_t>& d, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<size_t>(i)];
  return v;
}

// Names from the sound table, with their first two characters dropped.
const char* const kEffects[] = {"Explore",     "Error",        "NewMessage",   "FoundRes",   "TradeResult",
                                "CellClaimed", "CellAttacked", "Discovery",    "Warning",    "Praise",
                                "BuiltItem",   "CaravanStop",  "WhooshLow",    "Teletype",   "WhooshIn",
                                "WhooshOut",   "Spy",          "CaravanStart", "GoalReached"};
const char* const kTunes[] = {"Intro", "Back1", "Back2", "Back3", "Story", "Back4", "Back5", "Back6", "Back7"};

TEST(DataFolder, EffectsAreShortAudibleMonoPcm) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    std::optional<std::string> path = Find("Sound", name, "wav");
    ASSERT_TRUE(path.has_value());
    std::vector<std::uint8_t> d = ReadBytes(*path);
    // 44 bytes are the RIFF header of 12, the format chunk of 24 and the data chunk's header of 8,
    // so the fixed offsets below stay in range.
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
    EXPECT_EQ(Le(d, 4, 4), d.size() - 8);
    EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(d, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(d, 22, 2), 1u);  // mono
    EXPECT_EQ(Le(d, 24, 4), 22050u);
    EXPECT_EQ(Le(d, 34, 2), 16u);
    std::uint32_t bytes = Le(d, 40, 4);
    // Holds only if the samples start at byte 44 and run to the end of the file, with no further
    // chunk before or after them.
    ASSERT_EQ(bytes + 44, d.size());
    // Two bytes make a sample, so the limits allow about 4410 to 66150 bytes of sound.
    double seconds = bytes / 2 / 22050.0;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.5);
    int loudest = 0;
    // Le returns an unsigned value, and the cast to 16 bits restores the sign: 0xFFFF becomes -1.
    // Widening to int before abs lets -32768 become 32768.
    for (size_t i = 44; i + 1 < d.size(); i += 2)
      loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(Le(d, i, 2)))));
    EXPECT_GT(loudest, 8000);
  }
}

// Walks a format-0 file and answers its length in seconds, or -1 when it is malformed.
double MidiSeconds(const std::vector<std::uint8_t>& d) {
  // 22 bytes are the 14-byte file header and the 8-byte track header, which the reads below need.
  if (d.size() < 22 || std::string(d.begin(), d.begin() + 4) != "MThd" || Be(d, 4, 4) != 6) return -1;
  if (Be(d, 8, 2) != 0 || Be(d, 10, 2) != 1) return -1;
  // Ticks per quarter note, kept as a double so that the divisions below do not truncate.
  double division = Be(d, 12, 2);
  if (std::string(d.begin() + 14, d.begin() + 18) != "MTrk" || 22 + Be(d, 18, 4) != d.size()) return -1;
  size_t at = 22;
  // Until a tempo event says otherwise, MIDI plays 120 quarter notes a minute, half a second each.
  double seconds = 0, secondsPerTick = 0.5 / division;
  // Each start of a note adds one and each release takes one away, so a note left sounding at the
  // end makes the file malformed.
  unsigned notesOn = 0;
  std::uint8_t status = 0;
  while (at < d.size()) {
    std::uint32_t delta = 0;
    do {
      // Each byte carries seven bits, and a set high bit means another follows: 81 48 (hex) gives
      // 1 * 128 + 72 = 200 ticks.
      delta = (delta << 7) | (d[at] & 0x7F);
    } while (d[at++] & 0x80);
    seconds += delta * secondsPerTick;
    if (d[at] == 0xFF) {
      std::uint8_t type = d[at + 1];
      std::uint8_t length = d[at + 2];
      // The event holds microseconds per quarter note. Its own delta was added above at the old
      // tempo, so the new one counts only for later events.
      if (type == 0x51) secondsPerTick = Be(d, at + 3, 3) / 1e6 / division;
      at += 3 + length;
      // The end-of-track event must be the last thing in the file.
      if (type == 0x2F) return at == d.size() && notesOn == 0 ? seconds : -1;
      continue;
    }
    // A byte without the high bit is already data: the previous status then still applies, and the
    // position stays put.
    if (d[at] & 0x80) status = d[at++];
    int kind = status >> 4;
    if (kind == 0x9 && d[at + 1] > 0) ++notesOn;
    // A note-on with velocity 0 counts as a release, as MIDI defines it.
    if (kind == 0x8 || (kind == 0x9 && d[at + 1] == 0)) --notesOn;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    at += (kind == 0xC || kind == 0xD) ? 1 : 2;
  }
  // The data ran out without an end-of-track event.
  return -1;
}

TEST(DataFolder, TunesAreWholeMidiFilesOfPlayingLength) {
  for (const char* name : kTunes) {
    SCOPED_TRACE(name);
    std::optional<std::string> path = Find("Sound", name, "mid");
    ASSERT_TRUE(path.has_value());
    double seconds = MidiSeconds(ReadBytes(*path));
    // The -1 of a malformed file fails here as well.
    EXPECT_GE(seconds, 30);
    EXPECT_LE(seconds, 120);
  }
}

TEST(DataFolder, ScenariosFileIsOneLineOfNamesAndNumbers) {
  std::optional<std::string> path = plat::ResolvePath(std::string(DM_DATA_DIR) + "/Default.dms");
  ASSERT_TRUE(path.has_value());
  std::vector<std::uint8_t> d = ReadBytes(*path);
  std::string text(d.begin(), d.end());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Each name is tied to its number by ~ and entries are parted by /, the separators
  // ParseScenarios splits at.
  EXPECT_EQ(text, "Green Valley~1/Island Kingdoms~2/Iron Age~3");
}

TEST(DataFolder, GeneratorWritesTheSameBytesAgain) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  std::filesystem::path again = std::filesystem::temp_directory_path() / ("dm_data_" + std::to_string(::getpid()));
  std::string table = (again / "table.cpp").string();
  std::string command = std::string("\"") + DM_GENERATOR + "\" \"" + (again / "data").string() + "\" \"" + table + "\"";
  // Going on after a failed run would walk a folder that may not exist, and the directory iterator
  // throws on that.
  ASSERT_EQ(std::system(command.c_str()), 0);
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(again / "data")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string relative = std::filesystem::relative(entry.path(), again / "data").string();
    EXPECT_EQ(ReadBytes(entry.path().string()), ReadBytes(std::string(DM_DATA_DIR) + "/" + relative)) << relative;
  }
  EXPECT_EQ(ReadBytes(table), ReadBytes(DM_RESOURCE_TABLE));
  // Pictures, effects, tunes and the scenarios file. The loop starts from the newly written files,
  // so this count is what notices one that was not written.
  EXPECT_EQ(files, 133u + 19u + 9u + 1u);
  std::filesystem::remove_all(again);
}

}  // namespace
