#pragma once
// Sound through SDL2_mixer: effects on one mixer channel (so a new one cuts the old), MIDI music
// through FluidSynth with a General MIDI soundfont. When the sound device cannot be opened the
// backend is silent: effects are accepted and dropped, tunes end as soon as they start.
#include <atomic>
#include <map>
#include <string>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace plat {

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool IsSilent() const { return !m_open; }
  // Mixer channels that play an effect now.
  int PlayingEffects() const;

  bool PlayEffect(const void* wave, std::size_t size) override;
  bool OpenMusic(MciDeviceId device, const std::string& path) override;
  bool PlayMusic(MciDeviceId device) override;
  void StopMusic(MciDeviceId device) override;
  void CloseMusic(MciDeviceId device) override;

 private:
  static void OnMusicFinished();
  void HaltMusic();

  bool m_open = false;
  Mix_Chunk* m_effect = nullptr;
  std::map<MciDeviceId, Mix_Music*> m_music;
  // The device whose tune plays; cleared before a deliberate halt so that only a tune that ends
  // by itself is reported.
  std::atomic<MciDeviceId> m_playing{0};
};

}  // namespace plat
