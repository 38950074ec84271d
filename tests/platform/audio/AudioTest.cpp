/*
 * Drives the platform's music and wave-effect calls and checks what the game would see: result
 * codes, completion notices and the sound itself. The first group of tests puts a recording
 * backend behind the plat functions, so each accepted call turns up as a text event and a tune
 * ends just when the test says so. The second group runs the SDL backend under a driver named in
 * an environment variable, which has to be set before the backend is constructed. Backend and
 * notice poster are process-wide, so each fixture or log that installs one also takes it out
 * again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"

namespace fs = std::filesystem;

namespace {

// The arguments of one posted notice, in the poster's order. For a finished tune wParam holds the
// outcome and lParam the device id.
struct Notice {
  void* window;
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Collects the completion notices posted to windows.
class NoticeLog {
 public:
  // The poster keeps a pointer to this object, so the log must stay where it is and outlive any
  // posting; the destructor unhooks it for that reason.
  NoticeLog() {
    plat::SetMciNotifyPoster([this](void* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
      // The lock lets a backend post from a thread of its own while the test calls Take.
      std::lock_guard lock(m_mutex);
      m_notices.push_back({w, m, wp, lp});
    });
  }
  ~NoticeLog() { plat::SetMciNotifyPoster(nullptr); }
  std::vector<Notice> Take() {
    std::lock_guard lock(m_mutex);
    // Swapping in an empty vector means each Take answers just the notices since the one before.
    return std::exchange(m_notices, {});
  }

 private:
  std::mutex m_mutex;
  std::vector<Notice> m_notices;
};

// A file that can't be opened gives an empty vector and no error, so a wrong path shows up later
// as a failed play.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string DataFile(const char* name) { return std::string(DM_DATA_DIR) + "/Sound/" + name; }

class RecordedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    m_folder = fs::temp_directory_path() / ("dm_audio_" + std::to_string(::getpid()));
    fs::create_directories(m_folder);
    // Four bytes are enough here: the recording backend opens these files without needing a
    // playable tune.
    for (const char* name : {"a.mid", "b.mid"}) std::ofstream(m_folder / name) << "MThd";
    plat::SetAudioBackend(&m_backend);
  }
  void TearDown() override {
    // Detached first, because the backend is a member of the fixture and is destroyed soon after
    // this.
    plat::SetAudioBackend(nullptr);
    fs::remove_all(m_folder);
  }
  std::string File(const char* name) const { return (m_folder / name).string(); }

  fs::path m_folder;
  plat::RecordingAudioBackend m_backend;
  NoticeLog m_notices;
  // Only its address matters: it stands for a window handle that the notice must bring back
  // unchanged.
  int m_window = 0;
};

TEST_F(RecordedAudio, TuneThatEndsPostsSuccessWithItsDeviceAndStaysOpenUntilClosed) {
  plat::MciDeviceId device = 0;
  ASSERT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &device), 0u);
  ASSERT_GT(device, 0u);
  ASSERT_EQ(plat::MciPlay(device, &m_window), 0u);
  // Ends the tune by hand, so the notice can be checked without waiting.
  m_backend.FinishMusic(device);

  std::vector<Notice> notices = m_notices.Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, &m_window);
  EXPECT_EQ(notices[0].message, plat::MM_MCINOTIFY);
  EXPECT_EQ(notices[0].wParam, plat::MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(notices[0].lParam, static_cast<std::intptr_t>(device));

  // The device is the game's to close; until then it plays again.
  EXPECT_EQ(plat::MciPlay(device, &m_window), 0u);
  EXPECT_EQ(plat::MciClose(device), 0u);
  std::string id = std::to_string(device);
  EXPECT_EQ(m_backend.Events(),
            (std::vector<std::string>{"open " + id + " " + File("a.mid"), "play " + id, "play " + id, "close " + id}));
  // One entry for each play, named by the file without folder or extension: two plays of a.mid
  // give "a" twice.
  EXPECT_EQ(m_backend.Tunes(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(RecordedAudio, ClosedDeviceIsGoneAndTheFileOpensAgainAsANewDevice) {
  plat::MciDeviceId first = 0, second = 0;
  ASSERT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &first), 0u);
  ASSERT_EQ(plat::MciClose(first), 0u);
  EXPECT_EQ(plat::MciPlay(first, &m_window), plat::MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(plat::MciClose(first), plat::MCIERR_INVALID_DEVICE_ID);

  ASSERT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &second), 0u);
  // A fresh id keeps a stale one from reaching the newly opened tune.
  EXPECT_NE(second, first);
  EXPECT_EQ(plat::MciPlay(second, &m_window), 0u);
  // A late end of the closed device reaches no window.
  m_backend.FinishMusic(first);
  EXPECT_TRUE(m_notices.Take().empty());
}

TEST_F(RecordedAudio, OpenFailures) {
  // 77 is a marker: if a refused open wrote to the caller's variable, the check below would see it
  // change.
  plat::MciDeviceId device = 0, again = 77;
  EXPECT_EQ(plat::MciOpenSequencer(File("missing.mid").c_str(), &device), plat::MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(plat::MciOpenSequencer(nullptr, &device), plat::MCIERR_FILE_NOT_FOUND);

  ASSERT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &device), 0u);
  EXPECT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &again), plat::MCIERR_DEVICE_OPEN);
  EXPECT_EQ(again, 77u) << "a refused open leaves the caller's device alone";

  // b.mid exists and isn't open yet, so the error can come only from the backend's refusal, not
  // from the two earlier causes.
  m_backend.FailNextOpen();
  EXPECT_EQ(plat::MciOpenSequencer(File("b.mid").c_str(), &again), plat::MCIERR_INVALID_FILE);
  EXPECT_EQ(plat::MciStop(again), plat::MCIERR_INVALID_DEVICE_ID);
}

TEST_F(RecordedAudio, StopAndCloseOfAPlayingTunePostNothing) {
  plat::MciDeviceId device = 0;
  ASSERT_EQ(plat::MciOpenSequencer(File("a.mid").c_str(), &device), 0u);
  // The play names a window, so a notice would have somewhere to go; an interrupted tune must
  // still not count as finished.
  ASSERT_EQ(plat::MciPlay(device, &m_window), 0u);
  EXPECT_EQ(plat::MciStop(device), 0u);
  EXPECT_EQ(plat::MciClose(device), 0u);
  EXPECT_TRUE(m_notices.Take().empty());
  EXPECT_EQ(m_backend.Events().back(), "close " + std::to_string(device));
}

TEST_F(RecordedAudio, EffectsNeedData) {
  const std::uint8_t wave[] = {'R', 'I', 'F', 'F'};
  EXPECT_FALSE(plat::PlayWaveFromMemory(nullptr, 10));
  EXPECT_FALSE(plat::PlayWaveFromMemory(wave, 0));
  EXPECT_TRUE(plat::PlayWaveFromMemory(wave, sizeof wave));
  // Room for '#', sixteen hexadecimal digits and the closing zero, 18 bytes in all.
  char hash[24];
  std::snprintf(hash, sizeof hash, "#%016llx",
                static_cast<unsigned long long>(plat::RecordingAudioBackend::EffectHash(wave, sizeof wave)));
  // A single event shows that the two refused calls never got as far as the backend.
  EXPECT_EQ(m_backend.Events(), std::vector<std::string>{std::string("effect ") + hash});
  // A name applies to effects played from now on; the one already recorded keeps its hash.
  m_backend.NameEffect(plat::RecordingAudioBackend::EffectHash(wave, sizeof wave), "Riff");
  EXPECT_TRUE(plat::PlayWaveFromMemory(wave, sizeof wave));
  EXPECT_EQ(m_backend.Effects(), (std::vector<std::string>{hash, "Riff"}));
}

// The SDL backend under a chosen SDL audio driver.
class SdlAudio : public ::testing::Test {
 protected:
  void UseDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }
  void TearDown() override {
    plat::SetAudioBackend(nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }
};

TEST_F(SdlAudio, WithoutASoundDeviceEverythingPlaysSilentlyAfterOneLogLine) {
  UseDriver("dm-no-such-driver");
  NoticeLog notices;
  // Capture starts before the backend exists, so a line logged by its constructor is counted too.
  testing::internal::CaptureStderr();
  {
    plat::SdlAudioBackend backend;
    plat::SetAudioBackend(&backend);
    EXPECT_TRUE(backend.IsSilent());
    std::vector<char> wave = ReadFile(DataFile("Explore.wav"));
    EXPECT_TRUE(plat::PlayWaveFromMemory(wave.data(), wave.size()));
    EXPECT_TRUE(plat::PlayWaveFromMemory(wave.data(), wave.size()));
    plat::MciDeviceId device = 0;
    int window = 0;
    ASSERT_EQ(plat::MciOpenSequencer(DataFile("Back1.mid").c_str(), &device), 0u);
    ASSERT_EQ(plat::MciPlay(device, &window), 0u);
    // A silent tune is over at once, so the game moves on to its next one.
    std::vector<Notice> done = notices.Take();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].lParam, static_cast<std::intptr_t>(device));
    EXPECT_EQ(plat::MciClose(device), 0u);
    // The backend dies at the end of this block, so the pointer to it must be gone by then.
    plat::SetAudioBackend(nullptr);
  }
  std::string log = testing::internal::GetCapturedStderr();
  // Two effects and a tune were played, yet the log may hold exactly one line.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("silently"), std::string::npos) << log;
}

TEST_F(SdlAudio, NewEffectCutsThePreviousOne) {
  UseDriver("dummy");
  plat::SdlAudioBackend backend;
  ASSERT_FALSE(backend.IsSilent());
  // The longer effect goes first: it would still be sounding when the short one starts, so a count
  // of 1 means it was cut.
  std::vector<char> longer = ReadFile(DataFile("GoalReached.wav")), shorter = ReadFile(DataFile("Error.wav"));
  ASSERT_TRUE(backend.PlayEffect(longer.data(), longer.size()));
  ASSERT_TRUE(backend.PlayEffect(shorter.data(), shorter.size()));
  EXPECT_EQ(backend.PlayingEffects(), 1);
  const char notWave[] = "not a wave file at all";
  EXPECT_FALSE(backend.PlayEffect(notWave, sizeof notWave));
}

// Runs the SDL backend on the disk driver for `ms` and answers the largest sample it wrote.
template <typename Fn>
int LoudestSample(int ms, Fn play) {
  // The disk driver writes raw samples to this file instead of a sound card.
  fs::path out = fs::temp_directory_path() / ("dm_audio_disk_" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    // The inner block destroys the backend, and so closes its output, before the file is read.
    plat::SdlAudioBackend backend;
    // -1 is below any threshold the callers use, so a backend without a device fails their checks.
    if (backend.IsSilent()) return -1;
    play(backend);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::vector<char> raw = ReadFile(out.string());
  fs::remove(out);
  int loudest = 0;
  // Two bytes a sample; the bound leaves out an odd byte at the end.
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    auto sample =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) | (static_cast<std::uint8_t>(raw[i + 1]) << 8));
    // Widened to int before abs, since 32768, the size of the lowest sample, doesn't fit in 16
    // bits.
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  return loudest;
}

TEST_F(SdlAudio, EffectAndTuneReachTheSoundDevice) {
  std::vector<char> wave = ReadFile(DataFile("Explore.wav"));
  // ASSERT_TRUE leaves only the lambda when it fails; LoudestSample still waits and reads the
  // file.
  EXPECT_GT(LoudestSample(400, [&](plat::SdlAudioBackend& b) { ASSERT_TRUE(b.PlayEffect(wave.data(), wave.size())); }),
            1000);
  EXPECT_GT(LoudestSample(1500,
                          [&](plat::SdlAudioBackend& b) {
                            // Here the test talks to the backend directly and picks device id 1
                            // itself, with no MciOpenSequencer to hand one out.
                            ASSERT_TRUE(b.OpenMusic(1, DataFile("Back1.mid")));
                            ASSERT_TRUE(b.PlayMusic(1));
                          }),
            1000);
}

}  // namespace
