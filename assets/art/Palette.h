#pragma once
// The game palette: entries 0-9 and 246-255 are the twenty system colours, 10-245 the game's own
// colours in which every picture is drawn: a transparency key, the fixed colours the screen asks
// for by value, eight-step ramps of the materials the art is made of, and a coarse colour cube so
// that any colour the server names for a terrain finds a near entry.
#include <array>
#include <cstdint>

namespace art {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using PaletteTable = std::array<Rgb, 256>;

const PaletteTable& GamePalette();

// System colours used by the art.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kDarkRed = 1;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kYellow = 251;

// The key of every transparently drawn picture: its corners hold it and no visible pixel does.
constexpr std::uint8_t kKey = 10;
// Story text and the four steps by which it fades in from black.
constexpr std::uint8_t kStoryFade1 = 11;
constexpr std::uint8_t kStoryText = 15;
constexpr std::uint8_t kOrange = 16;
constexpr std::uint8_t kGaugeBlue = 17;

enum class Ramp : std::uint8_t {
  Ocean,
  Shallows,
  Grass,
  Forest,
  Olive,
  Rock,
  Snow,
  Sand,
  Beach,
  Lichen,
  Bog,
  Soil,
  Clay,
  Leather,
  Bronze,
  Steel,
  Moss,
  Stone,
  Red,
  Gold,
  Blue,
  Purple,
  Skin,
  Cyan,
  Count
};
constexpr int kRampSteps = 8;
constexpr std::uint8_t kFirstRampEntry = 18;
constexpr std::uint8_t kFirstCubeEntry = kFirstRampEntry + static_cast<int>(Ramp::Count) * kRampSteps;

// Step 0 (darkest) .. 7 (lightest) of a ramp; steps outside are clamped.
constexpr std::uint8_t Shade(Ramp ramp, int step) {
  step = step < 0 ? 0 : (step >= kRampSteps ? kRampSteps - 1 : step);
  return static_cast<std::uint8_t>(kFirstRampEntry + static_cast<int>(ramp) * kRampSteps + step);
}

// White and yellow among the game's own colours (pictures keep to entries 10..245).
constexpr std::uint8_t kGameWhite = Shade(Ramp::Snow, 7);
constexpr std::uint8_t kGameYellow = kFirstCubeEntry + 3 * 9 + 2 * 3;  // (250, 240, 40) of the cube

}  // namespace art
