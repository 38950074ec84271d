#pragma once
// The game's sound effects, synthesised: 22,050 Hz, 16-bit mono PCM WAV files.
#include <functional>
#include <string>
#include <vector>

#include "assets/art/Encode.h"

namespace art {

constexpr int kSampleRate = 22050;

struct SoundSpec {
  std::string name;  // file base name in Sound/
  std::function<Bytes()> make;
};

// The 19 effects.
const std::vector<SoundSpec>& Effects();

// A WAV file image of mono samples in -1..1.
Bytes EncodeWav(const std::vector<double>& samples);

}  // namespace art
