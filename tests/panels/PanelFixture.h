#pragma once
// What the tests of single notices share: a desktop showing the game palette, a window standing
// for the dialog pane, a clock whose sleeps pass at once, and a host that shows one notice in
// the pane the way the game screen does (panel height, events routed to the notice, the result
// handed on once the notice is answered) and writes down every answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/CNotice.h"
#include "panels/CPanelEventSink.h"
#include "panels/CTabbedNotice.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinApp.h"
#include "screen/CFileCache.h"
#include "model/CScreenServices.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/InstantClock.h"
#include "tests/support/UiDriver.h"

class CWorldLink;

namespace paneltest {

// Shows one notice in a pane and routes the panel events to it.
class NoticeHost : public CPanelEventSink {
 public:
  NoticeHost();
  ~NoticeHost() override;

  // Builds the notice's panel in the pane (the notice is owned from now on).
  void Show(CNotice* notice, CWnd* pane);
  // Destroys the panel and deletes the notice, as closing does.
  void Close();
  CNotice* Notice() const { return m_notice.get(); }

  bool OnPanelEvent(CWnd* pane, const PanelEvent* event, int reserved) override;
  void OnPaneChanged(CWnd*) override {}

  // Called with each result of an answered notice; closes the notice unless it says false.
  std::function<bool(void* result)> onAnswer;
  // Every event's answer from the notice ("true"/"false") and every answer ("answer").
  std::vector<std::string> calls;

 private:
  std::unique_ptr<CNotice> m_notice;
  CWnd* m_pane = nullptr;
};

// One page notice in a sheet of its own, as a tabbed notice shows each of its pages.
class COnePageNotice : public CTabbedNotice {
 public:
  explicit COnePageNotice(std::function<CNotice*()> make) : CTabbedNotice(0), m_make(std::move(make)) {}
  ~COnePageNotice() override;
  SIZE* GetPanelSize(SIZE* out) override;

 protected:
  void CreatePages(CNotice* pages[]) override { pages[0] = m_make(); }
  int GetPageCount() override { return 1; }
  const CString* GetTabNames() override;

 private:
  std::function<CNotice*()> m_make;
};

// A window of the pane's size under a popup host at (0, 0).
class CPaneWnd : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* pDC) override;
};

// Records GoToCell calls; loads pictures from the data folder.
class RecordingServices : public CScreenServices {
 public:
  explicit RecordingServices(CFileCache& cache) : m_cache(cache) {}
  void ShowError(const char* text) override { errors.push_back(text ? text : ""); }
  void ShowErrorWithCode(const char*, int) override {}
  void ShowResultCode(int) override {}
  void SetStatusText(const char* text, bool) override { statuses.push_back(text ? text : ""); }
  void LoadImages(CImage* out[], const char* const names[], int count) override {
    for (int i = 0; i < count; ++i) out[i] = LoadRequiredImage(names[i], false);
  }
  CImage* GetSkinImage(int) override { return nullptr; }
  CImage* LoadRequiredImage(const char* name, bool required) override;
  void GoToCell(const CCellAddress& cell, int flag) override;

  std::vector<std::string> goTo;
  std::vector<std::string> errors;
  std::vector<std::string> statuses;

 private:
  CFileCache& m_cache;
};

class PanelTest : public ::testing::Test {
 protected:
  PanelTest();
  ~PanelTest() override;

  // Shows the notice in the pane and answers a driver on its panel.
  dmtest::ControlDriver Show(CNotice* notice);
  CWnd* Panel() const;
  // The text of a window (a control of the panel by id).
  CString Text(int id) const;

  dmtest::UiDriver ui;
  CWinApp app{"Driftmantle"};  // hands keys to the dialogs as the program's loop does
  dmtest::InstantClock clock;
  dmtest::ClockScope clockScope{clock};
  CPalette palette;
  CFileCache cache;
  RecordingServices services{cache};
  CWnd host;
  CPaneWnd pane;
  NoticeHost noticeHost;
};

std::string DataFolder();

// Replaces the world link's contact list (nation id, name), as a contacts request does.
void SetContacts(CWorldLink& link, const std::vector<std::pair<int, std::string>>& contacts);

}  // namespace paneltest
