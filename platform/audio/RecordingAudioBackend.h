#pragma once
// A backend for tests: plays nothing, lists every effect, open, play, stop and close, and lets the
// test end a tune as if it had played to its end. Effects are named by a hash of their bytes, so
// a test can tell which sound played.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace plat {

class RecordingAudioBackend final : public AudioBackend {
 public:
  // FNV-1a over the bytes of a WAV image.
  static std::uint64_t EffectHash(const void* wave, std::size_t size);

  // Entries read "effect <name>" (the name given to the effect's hash, else "#" and the hash in
  // hexadecimal), "open <device> <path>", "play <device>", "stop <device>", "close <device>".
  std::vector<std::string> Events() const;
  void ClearEvents();
  // Effects whose bytes hash to `hash` are listed as `name`.
  void NameEffect(std::uint64_t hash, const std::string& name);
  // The names of the effects played, and the file names (without folder and extension) of the
  // tunes played, in order.
  std::vector<std::string> Effects() const;
  std::vector<std::string> Tunes() const;
  // Makes the next OpenMusic fail, as for a file that is no MIDI.
  void FailNextOpen() { m_failNextOpen = true; }
  // Ends the tune of `device` as if it had played through: the completion notice is posted.
  void FinishMusic(MciDeviceId device) { ReportFinished(device); }

  bool PlayEffect(const void* wave, std::size_t size) override;
  bool OpenMusic(MciDeviceId device, const std::string& path) override;
  bool PlayMusic(MciDeviceId device) override;
  void StopMusic(MciDeviceId device) override;
  void CloseMusic(MciDeviceId device) override;

 private:
  void Record(std::string event);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_events;
  std::vector<std::string> m_effects;
  std::vector<std::string> m_tunes;
  std::map<std::uint64_t, std::string> m_effectNames;
  std::map<MciDeviceId, std::string> m_devicePaths;
  bool m_failNextOpen = false;
};

}  // namespace plat
