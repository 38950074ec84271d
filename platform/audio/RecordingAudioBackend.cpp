#include "platform/audio/RecordingAudioBackend.h"

namespace plat {

std::vector<std::string> RecordingAudioBackend::Events() const {
  std::lock_guard lock(m_mutex);
  return m_events;
}

void RecordingAudioBackend::ClearEvents() {
  std::lock_guard lock(m_mutex);
  m_events.clear();
}

void RecordingAudioBackend::Record(std::string event) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

bool RecordingAudioBackend::PlayEffect(const void*, std::size_t size) {
  Record("effect " + std::to_string(size));
  return true;
}

bool RecordingAudioBackend::OpenMusic(MciDeviceId device, const std::string& path) {
  if (m_failNextOpen) {
    m_failNextOpen = false;
    return false;
  }
  Record("open " + std::to_string(device) + " " + path);
  return true;
}

bool RecordingAudioBackend::PlayMusic(MciDeviceId device) {
  Record("play " + std::to_string(device));
  return true;
}

void RecordingAudioBackend::StopMusic(MciDeviceId device) { Record("stop " + std::to_string(device)); }

void RecordingAudioBackend::CloseMusic(MciDeviceId device) { Record("close " + std::to_string(device)); }

}  // namespace plat
