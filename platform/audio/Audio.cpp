/*
 * Keeps one process-wide table of open music devices and forwards effect and music calls to a
 * replaceable backend, the SDL one by default. Each free function at the end goes to the single
 * layer object. A call checks the device id, then drives the backend under one mutex. A finished
 * tune comes back through the handler attached to the backend, which looks up the window last
 * given to play and passes it to the poster under a second mutex. Where both mutexes are held, the
 * device one is taken first.
 */
#include "platform/audio/Audio.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/sys/Files.h"

namespace plat {
namespace {

// The open devices. Calls into the backend are made under m_mutex; the notice path from the
// audio thread takes only m_notifyMutex, which is never held while calling the backend, so the
// backend's own audio lock and ours cannot deadlock.
class MciLayer {
 public:
  static MciLayer& Instance() {
    static MciLayer layer;
    return layer;
  }

  void SetPoster(MciNotifyPoster poster) {
    std::lock_guard notifyLock(m_notifyMutex);
    m_poster = std::move(poster);
  }

  void SetBackend(AudioBackend* backend) {
    std::lock_guard lock(m_mutex);
    // Devices must be closed before m_backend changes, since Backend() still answers the one that
    // opened them. With no device open, no default is created here.
    for (const auto& [device, path] : m_devices) Backend().CloseMusic(device);
    m_devices.clear();
    {
      std::lock_guard notifyLock(m_notifyMutex);
      m_notifyWindows.clear();
    }
    m_backend = backend;
    if (m_backend) Attach(*m_backend);
  }

  bool PlayWave(const void* wave, std::size_t size) {
    std::lock_guard lock(m_mutex);
    return wave && size > 0 && Backend().PlayEffect(wave, size);
  }

  MciError Open(const char* path, MciDeviceId* device) {
    if (!path || !device) return MCIERR_FILE_NOT_FOUND;
    std::lock_guard lock(m_mutex);
    // Paths are compared as plain text, so "a.mid" and "./a.mid" count as two devices.
    for (const auto& [id, openPath] : m_devices) {
      if (openPath == path) return MCIERR_DEVICE_OPEN;
    }
    if (!FileExists(path)) return MCIERR_FILE_NOT_FOUND;
    // A failed open still uses up its id: if 1 fails, the next success gets 2. The caller's
    // variable is written on success only.
    MciDeviceId id = m_nextId++;
    if (!Backend().OpenMusic(id, path)) return MCIERR_INVALID_FILE;
    m_devices[id] = path;
    *device = id;
    return 0;
  }

  MciError Play(MciDeviceId device, void* window) {
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device)) return MCIERR_INVALID_DEVICE_ID;
    {
      // The window is stored before playing starts, because a tune may end at once and its notice
      // must find it.
      std::lock_guard notifyLock(m_notifyMutex);
      m_notifyWindows[device] = window;
    }
    return Backend().PlayMusic(device) ? 0 : MCIERR_INVALID_FILE;
  }

  MciError Stop(MciDeviceId device) {
    std::lock_guard lock(m_mutex);
    if (!m_devices.contains(device)) return MCIERR_INVALID_DEVICE_ID;
    Backend().StopMusic(device);
    return 0;
  }

  MciError Close(MciDeviceId device) {
    std::lock_guard lock(m_mutex);
    if (m_devices.erase(device) == 0) return MCIERR_INVALID_DEVICE_ID;
    Backend().CloseMusic(device);
    std::lock_guard notifyLock(m_notifyMutex);
    m_notifyWindows.erase(device);
    return 0;
  }

 private:
  // Callers hold m_mutex, which guards the lazy creation. The default stays alive while another
  // backend replaces it and serves again after a null.
  AudioBackend& Backend() {
    if (m_backend) return *m_backend;
    if (!m_default) {
      m_default = std::make_unique<SdlAudioBackend>();
      Attach(*m_default);
    }
    return *m_default;
  }

  void Attach(AudioBackend& backend) {
    backend.SetFinishedHandler([this](MciDeviceId device) { Notify(device); });
  }

  void Notify(MciDeviceId device) {
    // The poster runs with this mutex held, so it must not call back into playing, closing or
    // setting the poster.
    std::lock_guard notifyLock(m_notifyMutex);
    auto it = m_notifyWindows.find(device);
    if (it == m_notifyWindows.end() || !it->second || !m_poster) return;
    m_poster(it->second, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(device));
  }

  std::mutex m_mutex;
  std::map<MciDeviceId, std::string> m_devices;
  // Not reset when the backend changes, so an old id does not name a new device.
  MciDeviceId m_nextId = 1;
  AudioBackend* m_backend = nullptr;
  std::unique_ptr<AudioBackend> m_default;

  std::mutex m_notifyMutex;
  std::map<MciDeviceId, void*> m_notifyWindows;
  MciNotifyPoster m_poster;
};

}  // namespace

void SetMciNotifyPoster(MciNotifyPoster poster) { MciLayer::Instance().SetPoster(std::move(poster)); }
bool PlayWaveFromMemory(const void* wave, std::size_t size) { return MciLayer::Instance().PlayWave(wave, size); }
MciError MciOpenSequencer(const char* path, MciDeviceId* device) { return MciLayer::Instance().Open(path, device); }
MciError MciPlay(MciDeviceId device, void* notifyWindow) { return MciLayer::Instance().Play(device, notifyWindow); }
MciError MciStop(MciDeviceId device) { return MciLayer::Instance().Stop(device); }
MciError MciClose(MciDeviceId device) { return MciLayer::Instance().Close(device); }
void SetAudioBackend(AudioBackend* backend) { MciLayer::Instance().SetBackend(backend); }

}  // namespace plat
