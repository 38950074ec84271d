/*
 * Builds the 256-colour table from a handful of anchors and levels, and shares one copy of it with
 * all callers. Build fills the system colours at both ends, then the fixed colours, the ramps and
 * the cube between them. The positions come from the constants and Shade in the header, so the
 * drawing code and this table agree on what an index means.
 */
#include "assets/art/Palette.h"

namespace art {
namespace {

struct RampAnchors {
  Rgb dark, mid, light;
};

// Dark, middle and light anchors of each ramp, in the order of Ramp. No anchor is pure black, so
// icons that go into masked image lists keep every pixel.
constexpr RampAnchors kRamps[] = {
    {{10, 28, 70}, {26, 72, 140}, {110, 170, 220}},       // Ocean
    {{16, 70, 90}, {40, 130, 150}, {150, 215, 215}},      // Shallows
    {{30, 64, 18}, {86, 140, 44}, {186, 222, 110}},       // Grass
    {{10, 38, 18}, {30, 92, 40}, {110, 170, 84}},         // Forest
    {{58, 50, 22}, {130, 120, 58}, {214, 204, 136}},      // Olive
    {{40, 36, 38}, {110, 102, 98}, {204, 200, 194}},      // Rock
    {{110, 130, 164}, {190, 208, 228}, {252, 252, 255}},  // Snow
    {{120, 78, 34}, {212, 166, 88}, {252, 232, 172}},     // Sand
    {{150, 118, 68}, {224, 198, 140}, {255, 248, 218}},   // Beach
    {{60, 68, 60}, {132, 140, 120}, {214, 218, 204}},     // Lichen
    {{26, 38, 24}, {72, 88, 46}, {156, 164, 104}},        // Bog
    {{50, 34, 20}, {106, 78, 44}, {176, 140, 92}},        // Soil
    {{70, 30, 16}, {162, 84, 48}, {236, 164, 112}},       // Clay
    {{40, 24, 12}, {102, 64, 34}, {186, 134, 82}},        // Leather
    {{58, 34, 10}, {164, 112, 40}, {252, 218, 134}},      // Bronze
    {{20, 30, 50}, {72, 102, 142}, {184, 212, 242}},      // Steel
    {{8, 36, 20}, {32, 94, 52}, {124, 196, 134}},         // Moss
    {{16, 16, 20}, {112, 112, 120}, {224, 224, 230}},     // Stone
    {{64, 8, 8}, {186, 32, 24}, {255, 146, 124}},         // Red
    {{92, 60, 4}, {224, 172, 22}, {255, 246, 156}},       // Gold
    {{14, 20, 82}, {52, 82, 204}, {166, 194, 255}},       // Blue
    {{40, 16, 62}, {112, 62, 164}, {214, 174, 244}},      // Purple
    {{92, 52, 30}, {194, 134, 92}, {252, 214, 176}},      // Skin
    {{4, 60, 70}, {40, 172, 182}, {176, 252, 252}},       // Cyan
};
// Catches a ramp added to the enum without a row here, or the reverse; it cannot notice two rows
// in the wrong order.
static_assert(sizeof(kRamps) / sizeof(kRamps[0]) == static_cast<int>(Ramp::Count));

constexpr Rgb kSystem[20] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},     {128, 0, 128},   {0, 128, 128},
    {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
    {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// The arithmetic runs in int, so b may be smaller than a; the division truncates toward zero.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, int num, int den) {
  return static_cast<std::uint8_t>(a + (b - a) * num / den);
}

Rgb Mix(Rgb a, Rgb b, int num, int den) {
  return {Mix(a.r, b.r, num, den), Mix(a.g, b.g, num, den), Mix(a.b, b.b, num, den)};
}

PaletteTable Build() {
  PaletteTable table{};
  for (int i = 0; i < 10; ++i) table[i] = kSystem[i];
  for (int i = 0; i < 10; ++i) table[246 + i] = kSystem[10 + i];
  table[kKey] = {255, 0, 160};
  const Rgb story = {186, 173, 250};
  // The fade adds a fifth of each channel (rounded down) per step.
  for (int step = 1; step <= 4; ++step) {
    // With red 186 a step adds 186 / 5 = 37, giving 37, 74, 111 and 148 before the full colour at
    // kStoryText.
    table[kStoryFade1 + step - 1] = {static_cast<std::uint8_t>(step * (story.r / 5)),
                                     static_cast<std::uint8_t>(step * (story.g / 5)),
                                     static_cast<std::uint8_t>(step * (story.b / 5))};
  }
  table[kStoryText] = story;
  table[kOrange] = {255, 128, 0};
  table[kGaugeBlue] = {0, 0, 240};
  for (int r = 0; r < static_cast<int>(Ramp::Count); ++r) {
    const RampAnchors& a = kRamps[r];
    for (int s = 0; s < kRampSteps; ++s) {
      // Step 4 is exactly the middle anchor and step 7 the light one, so the lower part divides by
      // 4 and the upper by 3. Ocean's red runs 10, 14, 18, 22, 26, 54, 82, 110.
      Rgb c = s < 4 ? Mix(a.dark, a.mid, s, 4) : Mix(a.mid, a.light, s - 4, 3);
      table[Shade(static_cast<Ramp>(r), s)] = c;
    }
  }
  const std::uint8_t reds[] = {40, 110, 180, 250}, levels[] = {40, 140, 240};
  // Blue varies fastest and red slowest, so a colour sits at red * 9 + green * 3 + blue.
  // kGameYellow relies on this order: 3 * 9 + 2 * 3 = 33 lands on (250, 240, 40).
  int entry = kFirstCubeEntry;
  for (std::uint8_t r : reds)
    for (std::uint8_t g : levels)
      for (std::uint8_t b : levels) table[entry++] = {r, g, b};
  return table;
}

// 24 ramps of 8 steps after entry 18 end at 209, so the cube starts at 210 and its 36 colours stop
// just short of the upper system colours.
static_assert(kFirstCubeEntry + 36 == 246, "the game's colours end at entry 245");

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const PaletteTable& GamePalette() {
  static const PaletteTable table = Build();
  return table;
}

}  // namespace art
