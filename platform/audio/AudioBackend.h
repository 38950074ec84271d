#pragma once
// What the audio layer needs of a sound output: effects, and music devices by id.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/audio/Audio.h"

namespace plat {

class AudioBackend {
 public:
  // Reports a tune that played to its end (not one that was stopped); may run on any thread.
  using FinishedHandler = std::function<void(MciDeviceId device)>;

  virtual ~AudioBackend() = default;

  // Cuts the effect that plays and starts this one. False when the data is no playable WAV.
  virtual bool PlayEffect(const void* wave, std::size_t size) = 0;
  // Prepares `path` for playing as `device`. False when the file cannot be read as MIDI.
  virtual bool OpenMusic(MciDeviceId device, const std::string& path) = 0;
  // Plays `device` from its start, ending any other tune that plays (without a report).
  virtual bool PlayMusic(MciDeviceId device) = 0;
  virtual void StopMusic(MciDeviceId device) = 0;
  virtual void CloseMusic(MciDeviceId device) = 0;

  void SetFinishedHandler(FinishedHandler handler) { m_finished = std::move(handler); }

 protected:
  void ReportFinished(MciDeviceId device) const {
    if (m_finished) m_finished(device);
  }

 private:
  FinishedHandler m_finished;
};

}  // namespace plat
