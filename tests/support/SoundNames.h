#pragma once
// The data folder's sound effects by the hash of their bytes, so a recording audio backend
// lists "Error" for Sound/Error.wav whichever way the game loaded it.
#include <cstdint>
#include <map>
#include <string>

#include "platform/audio/RecordingAudioBackend.h"

namespace dmtest {

// Each Sound/*.wav of the folder: hash to file name without extension.
std::map<std::uint64_t, std::string> EffectNamesOf(const std::string& dataFolder);
// Names every effect of the folder in the backend.
void NameEffects(plat::RecordingAudioBackend& backend, const std::string& dataFolder);

}  // namespace dmtest
