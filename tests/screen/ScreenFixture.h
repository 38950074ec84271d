#pragma once
// What the tests of the screen's drawn windows share: a desktop showing the game palette, the
// data folder's pictures through a file cache, the screen's picture services as far as the
// widgets use them, a host window, a clock whose sleeps pass at once, and an owner that writes
// down what a list tells it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Palette.h"
#include "model/CStatisticSource.h"
#include "platform/ui/CGdiObject.h"
#include "screen/CFileCache.h"
#include "model/CScreenListener.h"
#include "model/CScreenServices.h"
#include "tests/support/Capture.h"
#include "tests/support/InstantClock.h"
#include "tests/support/UiDriver.h"

namespace screentest {

std::string DataFolder();
// The game's palette as the palette resource holds it.
LOGPALETTE GameLogPalette();
// The palette index of a colour in the game palette.
int IndexOf(COLORREF colour);
// The terrain table as the server sends it: 1 Plains (food 4, scrap 2, settling 10), 2 Hills
// (2, 6, 20), 3 Marsh (1, 0, 2) and 4 Ice (0, 0, 40); the largest figures are 4, 6 and 40.
std::vector<unsigned char> TerrainTable();

// Loads pictures through the cache the way the screen does; a required picture that is
// missing is counted.
class TestServices : public CScreenServices {
 public:
  explicit TestServices(CFileCache& cache) : m_cache(cache) {}
  void ShowError(const char*) override {}
  void ShowErrorWithCode(const char*, int) override {}
  void ShowResultCode(int) override {}
  void SetStatusText(const char*, bool) override {}
  void LoadImages(CImage* out[], const char* const names[], int count) override;
  // The scroll arrows, 20..25; null for the other numbers.
  CImage* GetSkinImage(int index) override;
  CImage* LoadRequiredImage(const char* name, bool required) override;
  void GoToCell(const CCellAddress&, int) override {}

  std::vector<std::string> m_missingRequired;

 private:
  CFileCache& m_cache;
};

// The same, writing down every status text, errors marked "error: ".
class StatusServices : public TestServices {
 public:
  using TestServices::TestServices;
  void SetStatusText(const char* text, bool isError) override {
    m_texts.push_back(std::string(isError ? "error: " : "") + text);
  }
  std::vector<std::string> m_texts;
};

// "hover <value>" and "command <value> <argument>", in order.
class RecordingListener : public CScreenListener {
 public:
  void OnCommandHover(int command) override { m_calls.push_back("hover " + std::to_string(command)); }
  void OnCommand(int command, int argument) override {
    m_calls.push_back("command " + std::to_string(command) + " " + std::to_string(argument));
  }
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }
  std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

  std::vector<std::string> m_calls;
};

// Statistics as a test sets them (0 when not set); names are "stat <id>". Read from any thread.
class ScriptedSource : public CStatisticSource {
 public:
  void Set(int id, int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[id] = value;
  }
  int GetStatistic(int id) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto at = m_values.find(id);
    return at == m_values.end() ? 0 : at->second;
  }
  int GetStatisticOf(int id, int) override { return GetStatistic(id); }
  CString GetStatisticName(int id) override { return CString(("stat " + std::to_string(id)).c_str()); }
  CString GetStatisticNameOf(int id, int) override { return GetStatisticName(id); }

 private:
  std::mutex m_mutex;
  std::map<int, int> m_values;
};

// A top-level window without background that holds the widgets under test, at (0, 0).
class CHostWnd : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();
  ~ScreenTest() override;

  // The window's client area as it shows on the desktop.
  dmtest::Capture CaptureClient(CWnd* w);
  int PixelAt(CWnd* w, int x, int y);
  // A picture file of solid `colour` (a palette index) in the test's folder, loaded through
  // the cache under `name`; the corners are index `key` when it is given (a transparent key).
  CImage* SolidPicture(const std::string& name, int width, int height, int colour, int key = -1);
  // Pointer moves in the host's client coordinates.
  void MoveTo(CWnd* w, CPoint client);

  dmtest::UiDriver ui;
  dmtest::InstantClock clock;
  dmtest::ClockScope clockScope{clock};
  CPalette palette;
  CFileCache cache;
  TestServices services{cache};
  CFileCache localCache{"./", ""};  // pictures the tests write
  CHostWnd host;
};

}  // namespace screentest
