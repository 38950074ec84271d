/*
 * Plays wave effects and MIDI tunes through SDL_mixer and reports when a tune runs out. The
 * constructor either opens the device or undoes its steps and leaves m_open false, which makes
 * PlayEffect, OpenMusic and PlayMusic succeed silently. The loaded effect and the tunes are owned
 * here, and m_playing, shared with SDL_mixer's hook, holds the device whose end is still to be
 * reported.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

#include "platform/sys/Files.h"

namespace plat {
namespace {

constexpr int kEffectChannel = 0;
// The General MIDI soundfont of Debian's timgm6mb-soundfont package.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_mixer's finished hook takes no argument: the one backend with the device open answers it.
std::atomic<SdlAudioBackend*> g_active{nullptr};

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugOutput((std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently\n").c_str());
    return;
  }
  Mix_Init(MIX_INIT_MID);
  Mix_SetSoundFonts(kSoundFont);
  // A buffer of 1024 frames at 22050 Hz lasts about 46 ms.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    DebugOutput(
        (std::string("Audio: cannot open the sound device (") + Mix_GetError() + "), playing silently\n").c_str());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m_open = true;
  Mix_AllocateChannels(1);
  g_active = this;
  Mix_HookMusicFinished(&SdlAudioBackend::OnMusicFinished);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!m_open) return;
  HaltMusic();
  Mix_HookMusicFinished(nullptr);
  g_active = nullptr;
  Mix_HaltChannel(-1);
  if (m_effect) Mix_FreeChunk(m_effect);
  for (auto& [device, music] : m_music) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::PlayingEffects() const { return m_open ? Mix_Playing(-1) : 0; }

bool SdlAudioBackend::PlayEffect(const void* wave, std::size_t size) {
  if (!m_open) return true;
  SDL_RWops* source = SDL_RWFromConstMem(wave, static_cast<int>(size));
  // The 1 makes SDL_mixer close the source, even on failure. Loading comes before the halt, so a
  // wave that cannot be decoded leaves the old effect playing.
  Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
  if (!chunk) return false;
  Mix_HaltChannel(kEffectChannel);
  if (m_effect) Mix_FreeChunk(m_effect);
  m_effect = chunk;
  return Mix_PlayChannel(kEffectChannel, chunk, 0) >= 0;
}

bool SdlAudioBackend::OpenMusic(MciDeviceId device, const std::string& path) {
  if (!m_open) return true;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (!music) return false;
  m_music[device] = music;
  return true;
}

bool SdlAudioBackend::PlayMusic(MciDeviceId device) {
  if (!m_open) {
    ReportFinished(device);
    return true;
  }
  auto it = m_music.find(device);
  if (it == m_music.end()) return false;
  HaltMusic();
  // Set before the start, because the hook may run as soon as the tune plays; a failed start takes
  // it back.
  m_playing = device;
  if (Mix_PlayMusic(it->second, 0) == 0) return true;
  m_playing = 0;
  return false;
}

void SdlAudioBackend::StopMusic(MciDeviceId device) {
  if (m_open && m_playing == device) HaltMusic();
}

void SdlAudioBackend::CloseMusic(MciDeviceId device) {
  StopMusic(device);
  auto it = m_music.find(device);
  if (it == m_music.end()) return;
  Mix_FreeMusic(it->second);
  m_music.erase(it);
}

void SdlAudioBackend::HaltMusic() {
  m_playing = 0;
  Mix_HaltMusic();
}

void SdlAudioBackend::OnMusicFinished() {
  SdlAudioBackend* self = g_active;
  if (!self) return;
  // The exchange reads and clears the id in one step, so an end is reported once; 0 means a
  // deliberate halt.
  MciDeviceId device = self->m_playing.exchange(0);
  if (device) self->ReportFinished(device);
}

}  // namespace plat
