/*
 * Checks a cache that finds pictures and sounds by name under a root folder, loads them once and
 * keeps them until Clear, and then checks the sound clips it hands out. Each test writes small
 * files into a temporary root, or uses the data folder, and deletes or replaces them to tell a
 * kept object from a fresh load. A recording audio backend stands in for the sound device and
 * lists what was opened, closed and played. Lookups return 0 on success, 26 for a missing picture
 * and 10 for a missing sound.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/gfx/Bitmap.h"
#include "screen/CFileCache.h"
#include "widgets/CImage.h"
#include "screen/CSoundClip.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/support/SoundNames.h"
#include "tests/support/UiDriver.h"

namespace fs = std::filesystem;

namespace {

// A root folder of the test's own with Images/ and Sound/.
class FileCache : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folders. The
  // folder is removed first in case an earlier run with the same id left one behind.
  FileCache() : root(fs::temp_directory_path() / ("dm_cache_" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "Images");
    fs::create_directories(root / "Sound");
    plat::SetAudioBackend(&backend);
  }
  ~FileCache() override {
    // The backend is a member and is destroyed after this body, so the global pointer to it has to
    // be dropped here. A test's cache is a local and already gone, which means its clips could
    // still reach the backend.
    plat::SetAudioBackend(nullptr);
    fs::remove_all(root);
  }

  void Picture(const fs::path& relative, int width = 3) {
    fs::create_directories((root / relative).parent_path());
    // Two rows of one palette index. The width is what tells one test picture from another after
    // loading.
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * 2, 7);
    ASSERT_TRUE(gfx::WriteBmp((root / relative).string(), width, 2, pixels.data(), width, gfx::Palette{}));
  }
  // Just the four-letter tag that begins a MIDI file. The temporary stream closes at the end of
  // the statement, so the file is complete when the helper returns.
  void Tune(const char* name) { std::ofstream(root / "Sound" / name) << "MThd"; }
  std::string RootFolder() const { return root.string() + "/"; }
  static std::string Log() {
    // The log lies in the working directory and not under the test's root, so tests that search it
    // delete it first. A missing log gives an empty string.
    std::ifstream in("DMLog.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root;
  plat::RecordingAudioBackend backend;
};

TEST_F(FileCache, APictureIsLoadedOnceAndKeptUnderTheNameAsAsked) {
  Picture("Images/Money.bmp");
  CFileCache cache(RootFolder().c_str(), "localhost");
  CImage* money = nullptr;
  CImage* again = nullptr;
  CImage* gif = nullptr;
  ASSERT_EQ(0, cache.FindOrLoadImage("Money", &money));
  ASSERT_NE(nullptr, money);
  EXPECT_EQ(3, money->GetWidth());
  fs::remove(root / "Images/Money.bmp");
  EXPECT_EQ(0, cache.FindOrLoadImage("Money", &again)) << "kept: the file is not read again";
  EXPECT_EQ(money, again);

  // The new file is 5 wide and the kept picture 3, so the width shows that the second name caused
  // a load of its own.
  Picture("Images/Money.bmp", 5);
  EXPECT_EQ(0, cache.FindOrLoadImage("Money.gif", &gif)) << "cut at the dot, loaded from Money.bmp";
  EXPECT_NE(money, gif) << "a second entry under the second name";
  EXPECT_EQ(5, gif->GetWidth());

  Picture("Images/Plan.dat", 4);
  CImage* plan = nullptr;
  EXPECT_EQ(0, cache.FindOrLoadImage("Plan", &plan, "dat")) << "the caller's extension";
  EXPECT_EQ(4, plan->GetWidth());
}

TEST_F(FileCache, MissingPicturesAreNotKeptAndAreLookedForAgain) {
  CFileCache cache(RootFolder().c_str(), "localhost");
  // Starts as a non-null value that is never dereferenced, to show that a failed lookup sets the
  // result to null.
  CImage* picture = reinterpret_cast<CImage*>(1);
  EXPECT_EQ(26, cache.FindOrLoadImage("Later", &picture));
  EXPECT_EQ(nullptr, picture);
  std::ofstream(root / "Images/Broken.bmp") << "no bitmap";
  EXPECT_EQ(26, cache.FindOrLoadImage("Broken", &picture)) << "there but not loadable";
  EXPECT_EQ(nullptr, picture);

  // The failed lookup of this name must not be remembered, or the file would stay missing after it
  // has appeared.
  Picture("Images/Later.bmp");
  EXPECT_EQ(0, cache.FindOrLoadImage("Later", &picture));
  EXPECT_NE(nullptr, picture);
}

TEST_F(FileCache, NamesOutsideTheSafeSetAreMissingAndNeverOpened) {
  // These pictures exist on disk, one in a subfolder and one above Images, so a 26 for their paths
  // comes from refusing the name and not from an absent file.
  Picture("Images/sub/Secret.bmp");
  Picture("Secret.bmp");
  Picture("Images/My_pic-1 a.bmp");
  CFileCache cache(RootFolder().c_str(), "localhost");
  CImage* picture = nullptr;
  for (const char* name : {"sub/Secret", "sub\\Secret", "..\\Secret", "../Secret", "", ".bmp", "Sec%ret", "Secret:"}) {
    EXPECT_EQ(26, cache.FindOrLoadImage(name, &picture)) << name;
    EXPECT_EQ(nullptr, picture) << name;
    EXPECT_FALSE(CFileCache::IsSafeName(name)) << name;
  }
  EXPECT_EQ(26, cache.FindOrLoadImage(nullptr, &picture));
  EXPECT_EQ(0, cache.FindOrLoadImage("My_pic-1 a", &picture)) << "letters, digits, space, '_' and '-'";
  EXPECT_EQ(0, cache.FindOrLoadImage("My_pic-1 a.g/f", &picture)) << "only the part before the dot names the file";

  CSoundClip* clip = nullptr;
  std::ofstream(root / "Sound/sub/Pop.wav") << "RIFF";
  EXPECT_EQ(10, cache.FindOrLoadSound("sub/Pop", &clip));
  EXPECT_EQ(nullptr, clip);
}

TEST_F(FileCache, FilesAreFoundWhateverTheCaseOfTheirNames) {
  // The fixture's Images folder is still empty, so fs::remove can delete it. The folder, the file
  // name and the extension then all differ in case from what the cache asks for.
  fs::remove(root / "Images");
  Picture("IMAGES/tileclay.BMP");
  CFileCache cache(RootFolder().c_str(), "localhost");
  CImage* picture = nullptr;
  EXPECT_EQ(0, cache.FindOrLoadImage("TileClay", &picture));
  EXPECT_NE(nullptr, picture);
}

TEST_F(FileCache, ClearKeepsRequiredPicturesAndDropsTheRestAndEverySound) {
  Picture("Images/Skin.bmp");
  Picture("Images/Terrain.bmp");
  std::ofstream(root / "Sound/Pop.wav") << "RIFF";
  CFileCache cache(RootFolder().c_str(), "localhost");
  CImage *skin = nullptr, *terrain = nullptr, *again = nullptr;
  CSoundClip* pop = nullptr;
  ASSERT_EQ(0, cache.FindOrLoadImage("Skin", &skin));
  ASSERT_EQ(0, cache.FindOrLoadImage("Terrain", &terrain));
  ASSERT_EQ(0, cache.FindOrLoadSound("Pop", &pop));
  skin->SetRequired(true);
  // With the files gone, a successful lookup after Clear can only come from memory. The pointers
  // to the dropped picture and sound are not used again.
  for (const char* gone : {"Images/Skin.bmp", "Images/Terrain.bmp", "Sound/Pop.wav"}) fs::remove(root / gone);
  cache.Clear();
  EXPECT_EQ(0, cache.FindOrLoadImage("Skin", &again));
  EXPECT_EQ(skin, again);
  EXPECT_EQ(26, cache.FindOrLoadImage("Terrain", &again)) << "dropped, so looked for on disk";
  EXPECT_EQ(10, cache.FindOrLoadSound("Pop", &pop));
}

TEST_F(FileCache, ASecondTuneStopsTheFirstAndALateNoticeOfTheFirstChangesNothing) {
  Tune("Back1.mid");
  Tune("Back2.mid");
  CFileCache cache(RootFolder().c_str(), "localhost");
  CSoundClip *first = nullptr, *second = nullptr;
  ASSERT_EQ(0, cache.FindOrLoadSound("Back1", &first, "mid"));
  ASSERT_EQ(0, cache.FindOrLoadSound("Back2", &second, "mid"));
  EXPECT_TRUE(first->IsMusic());
  // Remembered now, because the clip gets another device number when it is opened again further
  // down.
  const int firstDevice = first->GetDevice();
  first->SetSoundNumber(16);
  first->Play();
  EXPECT_EQ(first, CSoundClip::GetPlayingMusic());
  second->Play();
  EXPECT_EQ(second, CSoundClip::GetPlayingMusic());
  EXPECT_TRUE(first->IsClosed());
  const std::vector<std::string> events = backend.Events();
  ASSERT_GE(events.size(), 2u);
  // Starting the second tune adds the last event, so the one before it has to be the close of the
  // first tune's device.
  EXPECT_EQ("close " + std::to_string(firstDevice), events[events.size() - 2]) << "stopped before the second starts";
  EXPECT_EQ(std::vector<std::string>({"Back1", "Back2"}), backend.Tunes());

  // A notice ends the current tune only if it names that tune's device and reports success. The
  // first call has the wrong device, the second the wrong result, and the third meets both
  // conditions.
  CSoundClip::OnMusicNotify(static_cast<int>(plat::MCI_NOTIFY_SUCCESSFUL), firstDevice);
  CSoundClip::OnMusicNotify(0, second->GetDevice());
  EXPECT_EQ(second, CSoundClip::GetPlayingMusic()) << "another device, or not played to its end";
  CSoundClip::OnMusicNotify(static_cast<int>(plat::MCI_NOTIFY_SUCCESSFUL), second->GetDevice());
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic());
  EXPECT_TRUE(second->IsClosed());

  first->Play();
  EXPECT_FALSE(first->IsClosed()) << "opened again to play";
  EXPECT_NE(firstDevice, first->GetDevice());
  cache.Clear();
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic()) << "a clip that goes stops its tune";
  EXPECT_EQ("close", backend.Events().back().substr(0, 5));
}

TEST_F(FileCache, ATuneThatPlayedThroughReachesTheNotifyWindowAndStops) {
  // The window that receives the notices hands them on, as the map view's does.
  class CMusicWnd : public CWnd {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == plat::MM_MCINOTIFY) CSoundClip::OnMusicNotify(static_cast<int>(wParam), static_cast<int>(lParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
  };
  dmtest::UiDriver ui;
  CMusicWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "music", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  CSoundClip::SetNotifyWindow(&window);
  Tune("Story.mid");
  CFileCache cache(RootFolder().c_str(), "localhost");
  CSoundClip* story = nullptr;
  ASSERT_EQ(0, cache.FindOrLoadSound("Story", &story, "mid"));
  story->Play();
  // The backend's report that the tune has ended arrives as a window message, so nothing changes
  // until the messages are pumped.
  backend.FinishMusic(static_cast<plat::MciDeviceId>(story->GetDevice()));
  ui.PumpUntilIdle();
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic());
  EXPECT_TRUE(story->IsClosed());
  // The notify window is static state of the class, while this window is a local, so the pointer
  // is reset before the window goes.
  CSoundClip::SetNotifyWindow(nullptr);
}

TEST_F(FileCache, AnEffectPlaysFromMemoryAndTheRecorderNamesIt) {
  // Uses the data folder and not the temporary root, since the recorder is given its effect names
  // from the files there.
  dmtest::NameEffects(backend, screentest::DataFolder());
  CFileCache cache((screentest::DataFolder() + "/").c_str(), "localhost");
  CSoundClip *error = nullptr, *missing = nullptr;
  ASSERT_EQ(0, cache.FindOrLoadSound("Error", &error));
  EXPECT_FALSE(error->IsMusic());
  error->Play();
  error->Play();
  EXPECT_EQ(std::vector<std::string>({"Error", "Error"}), backend.Effects());
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic()) << "effects are no tune";
  std::remove("DMLog.txt");
  EXPECT_EQ(10, cache.FindOrLoadSound("Nothing", &missing));
  EXPECT_EQ(nullptr, missing);
  // A missing file is logged, once for each name however often it is asked for.
  EXPECT_EQ(10, cache.FindOrLoadSound("Nothing", &missing));
  // The expected path mixes both separators: the log shows the path as the cache puts it together.
  const std::string line = "Unable to find sound file: " + screentest::DataFolder() + "/Sound\\Nothing.wav";
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find(line)) << log;
  // The first and last places where the line occurs are the same, so it was written exactly once.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(FileCache, ClipLoadFailuresAreReportedOnceEach) {
  std::remove("DMLog.txt");
  CSoundClip effect;
  EXPECT_EQ(2, effect.Load((root / "Sound/none.wav").string().c_str()));

  Tune("Bad.mid");
  const std::string bad = (root / "Sound/Bad.mid").string();
  CSoundClip tune;
  // Makes a single open fail, so it is set again before the second attempt.
  backend.FailNextOpen();
  EXPECT_EQ(2, tune.Load(bad.c_str()));
  backend.FailNextOpen();
  EXPECT_EQ(2, tune.Load(nullptr));
  const std::string line = "Unable to open MIDI file: " + bad + ", error: " + std::to_string(plat::MCIERR_INVALID_FILE);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find(line));
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once per clip";

  // The same file open twice keeps its device.
  CSoundClip first, second;
  ASSERT_EQ(0, first.Load(bad.c_str()));
  // A return of 0 does not mean that the clip owns a device: the second clip loads but reports -1,
  // and the first one keeps the open device.
  EXPECT_EQ(0, second.Load(bad.c_str()));
  EXPECT_EQ(-1, second.GetDevice());
}

}  // namespace
