/*
 * Loads and plays sounds in two ways, chosen by the end of the path: effects are read whole into
 * m_wave, tunes are held open as a sequencer device. g_playingMusic names the tune that plays;
 * Play sets it, and Stop clears it and closes the device. A completion notice leads to Stop as
 * well, so a finished tune is opened again from its kept path at the next Play.
 */
#include "screen/CSoundClip.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "net/ResultCodes.h"
#include "platform/audio/Audio.h"
#include "runtime/LogWriter.h"

namespace {

std::atomic<CSoundClip*> g_playingMusic{nullptr};
std::atomic<CWnd*> g_notifyWindow{nullptr};

// Compares the last three letters in either case: "TUNE.MID" is a tune, "tune.midi" ends in "idi"
// and is read as an effect.
bool EndsWithMid(const CString& path) {
  const int length = path.GetLength();
  return length >= 3 && path.Right(3).CompareNoCase("mid") == 0;
}

}  // namespace

CSoundClip::~CSoundClip() {
  if (m_music && !m_closed && m_device != -1) Stop();
}

CSoundClip* CSoundClip::GetPlayingMusic() { return g_playingMusic.load(); }

void CSoundClip::SetNotifyWindow(CWnd* window) { g_notifyWindow = window; }

void CSoundClip::OnMusicNotify(int status, int device) {
  CSoundClip* playing = g_playingMusic.load();
  if (status != static_cast<int>(plat::MCI_NOTIFY_SUCCESSFUL) || !playing || playing->m_device != device) return;
  playing->Stop();
}

int CSoundClip::Load(const char* path) {
  // A later path is ignored, which lets Play pass null to open a closed tune again.
  if (m_path.IsEmpty() && path) m_path = path;
  m_music = EndsWithMid(m_path);
  return m_music ? LoadMusic() : LoadEffect();
}

int CSoundClip::LoadMusic() {
  plat::MciDeviceId device = 0;
  const plat::MciError error = plat::MciOpenSequencer(m_path.c_str(), &device);
  if (error == plat::MCIERR_DEVICE_OPEN) {
    m_closed = false;
    return RC_NONE;
  }
  if (error != 0) {
    // The flag is shared with Play and not reset, so a clip logs one failure at most.
    if (!m_errorReported) WriteLog("Unable to open MIDI file: %s, error: %u", m_path.c_str(), error);
    m_errorReported = true;
    return RC_CANNOT_OPEN_FILE;
  }
  m_device = static_cast<int>(device);
  m_closed = false;
  return RC_NONE;
}

int CSoundClip::LoadEffect() {
  std::FILE* file = std::fopen(m_path.c_str(), "rb");
  if (!file) return RC_CANNOT_OPEN_FILE;
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (length < 0) {
    std::fclose(file);
    return RC_CANNOT_READ_FILE;
  }
  try {
    m_wave.assign(static_cast<std::size_t>(length), 0);
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    m_wave.clear();
    return RC_OUT_OF_MEMORY;
  }
  const std::size_t read = std::fread(m_wave.data(), 1, m_wave.size(), file);
  std::fclose(file);
  if (read != m_wave.size()) return RC_CANNOT_READ_FILE;
  // Set after a complete read; a first load that fails leaves it 0, and Play then does nothing. An
  // empty file loads successfully but is silent for the same reason.
  m_waveSize = m_wave.size();
  m_closed = false;
  return RC_NONE;
}

void CSoundClip::Play() {
  m_started = plat::TickCount();
  if (!m_music) {
    if (m_waveSize > 0) plat::PlayWaveFromMemory(m_wave.data(), m_waveSize);
    return;
  }
  if (m_closed && Load(nullptr) != RC_NONE) return;
  // One tune at a time: the one that plays stops before this one starts.
  CSoundClip* playing = g_playingMusic.load();
  if (playing && playing != this) playing->Stop();
  const plat::MciError error = plat::MciPlay(static_cast<plat::MciDeviceId>(m_device), g_notifyWindow.load());
  if (error == 0) {
    g_playingMusic = this;
    return;
  }
  if (!m_errorReported) WriteLog("Unable to play MIDI file ID: %d, error: %u", m_soundNumber, error);
  m_errorReported = true;
}

void CSoundClip::Stop() {
  if (m_device != -1) plat::MciClose(static_cast<plat::MciDeviceId>(m_device));
  m_device = -1;
  CSoundClip* self = this;
  // Clears the pointer if it names this clip and leaves another clip's tune in place. The exchange
  // writes the value it found into its first argument on a mismatch, hence the local copy.
  g_playingMusic.compare_exchange_strong(self, nullptr);
  m_closed = true;
}
