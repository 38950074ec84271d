/*
 * Turns each backend call into text entries that tests read back as copies, all lists being
 * guarded by one mutex. Effects are identified by hashing their bytes, tunes by the path
 * remembered when their device was opened.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <cstdio>

namespace plat {

std::uint64_t RecordingAudioBackend::EffectHash(const void* wave, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;
  const auto* bytes = static_cast<const std::uint8_t*>(wave);
  // Unsigned arithmetic wraps modulo 2^64. With size 0 nothing is read and the starting value is
  // returned.
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

std::vector<std::string> RecordingAudioBackend::Events() const {
  std::lock_guard lock(m_mutex);
  return m_events;
}

// Effect names and device paths survive, so an open device can still be played and listed
// afterwards.
void RecordingAudioBackend::ClearEvents() {
  std::lock_guard lock(m_mutex);
  m_events.clear();
  m_effects.clear();
  m_tunes.clear();
}

void RecordingAudioBackend::NameEffect(std::uint64_t hash, const std::string& name) {
  std::lock_guard lock(m_mutex);
  m_effectNames[hash] = name;
}

std::vector<std::string> RecordingAudioBackend::Effects() const {
  std::lock_guard lock(m_mutex);
  return m_effects;
}

std::vector<std::string> RecordingAudioBackend::Tunes() const {
  std::lock_guard lock(m_mutex);
  return m_tunes;
}

void RecordingAudioBackend::Record(std::string event) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

bool RecordingAudioBackend::PlayEffect(const void* wave, std::size_t size) {
  const std::uint64_t hash = EffectHash(wave, size);
  std::lock_guard lock(m_mutex);
  auto named = m_effectNames.find(hash);
  std::string name;
  if (named != m_effectNames.end()) {
    name = named->second;
  } else {
    // "#", 16 digits and the terminator take 18 of the 24 bytes; hash 0xab gives
    // "#00000000000000ab".
    char text[24];
    std::snprintf(text, sizeof text, "#%016llx", static_cast<unsigned long long>(hash));
    name = text;
  }
  m_effects.push_back(name);
  // Appended directly, as Record would lock the mutex already held here.
  m_events.push_back("effect " + name);
  return true;
}

bool RecordingAudioBackend::OpenMusic(MciDeviceId device, const std::string& path) {
  if (m_failNextOpen) {
    m_failNextOpen = false;
    return false;
  }
  std::lock_guard lock(m_mutex);
  m_devicePaths[device] = path;
  m_events.push_back("open " + std::to_string(device) + " " + path);
  return true;
}

bool RecordingAudioBackend::PlayMusic(MciDeviceId device) {
  std::lock_guard lock(m_mutex);
  std::string tune = m_devicePaths[device];
  // "music/town.mid" becomes "town.mid", then "town". Without a separator npos + 1 wraps to 0 and
  // keeps the whole name; without a dot nothing is cut.
  tune = tune.substr(tune.find_last_of("/\\") + 1);
  m_tunes.push_back(tune.substr(0, tune.rfind('.')));
  m_events.push_back("play " + std::to_string(device));
  return true;
}

void RecordingAudioBackend::StopMusic(MciDeviceId device) { Record("stop " + std::to_string(device)); }

void RecordingAudioBackend::CloseMusic(MciDeviceId device) { Record("close " + std::to_string(device)); }

}  // namespace plat
