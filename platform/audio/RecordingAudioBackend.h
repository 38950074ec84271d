#pragma once
// A backend for tests: plays nothing, lists every effect, open, play, stop and close, and lets the
// test end a tune as if it had played to its end.
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace plat {

class RecordingAudioBackend final : public AudioBackend {
 public:
  // Entries read "effect <bytes>", "open <device> <path>", "play <device>", "stop <device>",
  // "close <device>".
  std::vector<std::string> Events() const;
  void ClearEvents();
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
  bool m_failNextOpen = false;
};

}  // namespace plat
