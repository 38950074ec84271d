/*
 * Reads every .wav file in the folder's Sound directory and hands the hash of its bytes, with its
 * name, to a recording backend. An effect is thus matched by content, and files with equal bytes
 * share one entry.
 */
#include "tests/support/SoundNames.h"

#include <strings.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace dmtest {

std::map<std::uint64_t, std::string> EffectNamesOf(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  std::map<std::uint64_t, std::string> names;
  std::error_code error;
  // With an error code passed in, a folder that cannot be opened gives an empty range and so an
  // empty map.
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(dataFolder) / "Sound", error)) {
    const fs::path& path = entry.path();
    if (::strcasecmp(path.extension().c_str(), ".wav") != 0) continue;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    names[plat::RecordingAudioBackend::EffectHash(bytes.data(), bytes.size())] = path.stem().string();
  }
  return names;
}

void NameEffects(plat::RecordingAudioBackend& backend, const std::string& dataFolder) {
  for (const auto& [hash, name] : EffectNamesOf(dataFolder)) backend.NameEffect(hash, name);
}

}  // namespace dmtest
