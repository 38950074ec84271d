#pragma once
// A sound of the game: an effect played from its WAV image in memory, or a tune played through
// the music sequencer, which notifies a window when the tune has played to its end. One tune
// plays at a time.
//
// Clips are loaded and played on the user-interface thread; any thread may ask whether a tune
// plays.
#include <cstdint>
#include <vector>

#include "model/ClassIds.h"
#include "platform/sys/CString.h"
#include "platform/sys/Clock.h"

class CWnd;

class CSoundClip : public RWCollectable {
 public:
  CSoundClip() = default;
  // An open tune is stopped and its device closed.
  ~CSoundClip() override;
  CSoundClip(const CSoundClip&) = delete;
  CSoundClip& operator=(const CSoundClip&) = delete;

  RWClassID isA() const override { return CID_SOUND_CLIP; }

  // Keeps the path (the first one given) and loads it: a ".mid" file opens as a tune, any other
  // file is read into memory. 0 when loaded, 1 no memory, 2 the file cannot be opened, 3 it
  // could not be read whole.
  int Load(const char* path);
  // Plays the effect, or the tune from its start (a closed tune is loaded again first, and the
  // tune that plays now is stopped).
  void Play();
  // Closes the tune's device; a closed tune loads again before it plays.
  void Stop();

  bool IsMusic() const { return m_music; }
  bool IsClosed() const { return m_closed; }
  int GetDevice() const { return m_device; }
  int GetSoundNumber() const { return m_soundNumber; }
  void SetSoundNumber(int number) { m_soundNumber = number; }
  plat::Tick GetStarted() const { return m_started; }

  // The tune that plays, null when none.
  static CSoundClip* GetPlayingMusic();
  // The window that receives the completion notice of every tune.
  static void SetNotifyWindow(CWnd* window);
  // The completion notice: when it reports a tune that played to its end on the device of the
  // tune that plays, that tune is stopped and closed. A late notice of another device, one
  // stopped before, changes nothing.
  static void OnMusicNotify(int status, int device);

 private:
  int LoadMusic();
  int LoadEffect();

  CString m_path;
  bool m_music = false;
  bool m_closed = false;
  bool m_errorReported = false;
  int m_device = -1;
  std::size_t m_waveSize = 0;
  std::vector<std::uint8_t> m_wave;
  plat::Tick m_started = 0;
  int m_soundNumber = -1;
};
