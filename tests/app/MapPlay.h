#pragma once
// The whole client against the test world, played on the map: clicks on cells, the cell
// commands as the command pane gives them, notices answered in the dialog pane, and what reached
// the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <numeric>
#include <optional>
#include <string>
#include <thread>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "model/CStatisticSource.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "panels/PanelResource.h"
#include "screen/CClockBarWnd.h"
#include "screen/CFramedLabelWnd.h"
#include "screen/CGamePanelWnd.h"
#include "screen/CGameScreen.h"
#include "widgets/CNewsTickerWnd.h"
#include "widgets/CPopupListCtrl.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/Capture.h"
#include "tests/support/ControlDriver.h"
#include "tests/world/ClientRequests.h"
#include "tests/world/Protocol.h"

namespace apptest {

// A cell at an offset from the guest's home cell.
inline CCellAddress Near(int dx, int dy) {
  constexpr int kHome = 6 * testworld::kBlockCells;
  return CCellAddress(kHome + dx, kHome + dy);
}
inline testworld::CellAddr WorldAddr(const CCellAddress& cell) {
  return testworld::CellAddr{static_cast<std::uint8_t>(cell.m_a), static_cast<std::uint8_t>(cell.m_b),
                             static_cast<std::uint8_t>(cell.m_c), static_cast<std::uint8_t>(cell.m_d)};
}

class MapPlayTest : public ProgramTest {
 protected:
  CellManager& View() { return *app.GetCellManager(); }
  CNation& Nation() { return *app.GetNation(); }
  CGameScreen& Screen() { return *app.GetGameScreen(); }
  int Points() { return Nation().GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }

  // Logs in as the guest and holds the simulation once its first cycle has run, so that points,
  // people and caravans change only by what the test does.
  bool Enter() {
    if (!LogIn("Guest", "guest")) return false;
    if (!ui.WaitOnUiThread([&] { return Nation().IsStatusValid() != 0; }, 15000)) return false;
    // The view is centred on the home cell by a request of its own, which may come after the
    // start-up data.
    for (int i = 0; i < 200 && !Clickable(Near(0, 0)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return OnUi([&] {
      Nation().SuspendSimulation();
      return true;
    });
  }
  // The start settles in an order of its own: the world's centre of view centres the map on the
  // part of it that the log-in panel leaves free at that moment, before or after the panel goes,
  // and the map takes the mouse only once the wait for the start-up data has ended. Once all
  // of that has happened the map is centred on home again, as the go-to list does, so that
  // clicks and screen captures find it the same either way.
  bool CentreOnHome() {
    const CCellAddress home = Near(0, 0);
    const bool settled = ui.WaitOnUiThread([&] {
      CPoint point;
      View().CellToScreen(home, 2, point);
      CRect client;
      View().GetClientRect(client);
      if (!client.PtInRect(point) || Screen().GetCurrentNoticeType() != 0) return false;
      View().ClientToScreen(&point);
      return CWnd::WindowFromPoint(point) == &View();
    }, 15000);
    return settled && OnUi([&] {
      View().GoToCell(home, false);
      return true;
    });
  }
  CPoint CellCentre(const CCellAddress& cell) {
    CPoint point;
    OnUi([&] {
      View().CellToScreen(cell, 2, point);
      return true;
    });
    return point;
  }
  // Scrolls the map until the cell lies in the part of it that no pane covers, then clicks it.
  void ClickCell(const CCellAddress& cell) {
    for (int step = 0; step < 12 && !Clickable(cell); ++step) {
      const CPoint point = CellCentre(cell);
      CRect client;
      OnUi([&] {
        View().GetClientRect(client);
        return true;
      });
      if (point.y > client.Height() / 3) {
        Command(CDriftmantleApp::CMD_SCROLL_DOWN);
      } else if (point.y < 0) {
        Command(CDriftmantleApp::CMD_SCROLL_UP);
      } else if (point.x > client.Width() * 2 / 3) {
        Command(CDriftmantleApp::CMD_SCROLL_RIGHT);
      } else {
        Command(CDriftmantleApp::CMD_SCROLL_LEFT);
      }
    }
    EXPECT_TRUE(Clickable(cell)) << cell.Format().str();
    ui.Click(&View(), CellCentre(cell));
  }
  // The click's input is handled after this returns: waits until the cell is selected.
  bool Selected(const CCellAddress& cell) {
    return ui.WaitOnUiThread([&] { return CellManager::FindInList(View().GetSelection(), cell) >= 0; }, 5000);
  }
  // Whether a click on the cell's centre reaches the map (no pane lies over it).
  bool Clickable(const CCellAddress& cell) {
    return OnUi([&] {
      CPoint point;
      View().CellToScreen(cell, 2, point);
      CRect client;
      View().GetClientRect(client);
      if (!client.PtInRect(point)) return false;
      View().ClientToScreen(&point);
      return CWnd::WindowFromPoint(point) == &View();
    });
  }
  // A command of the cell command pane, as a click on its button gives it.
  void CellCommand(int command) {
    OnUi([&] {
      View().OnCommand(command, 0);
      return true;
    });
  }
  int State(const CCellAddress& cell) {
    int state = 0;
    OnUi([&] {
      state = View().GetCellState(cell);
      return true;
    });
    return state;
  }
  std::optional<std::array<int, CCell::kProfessions>> People(const CCellAddress& cell) {
    CLockScope world(WorldLock);
    const CCell* record = Nation().FindCell(cell);
    if (!record) return std::nullopt;
    std::array<int, CCell::kProfessions> people{};
    for (int p = 0; p < CCell::kProfessions; ++p) people[static_cast<size_t>(p)] = record->m_people[p];
    return people;
  }
  std::uint16_t WorldOwner(const CCellAddress& cell) {
    std::uint16_t owner = 0xFFFF;
    world.WithWorld([&](testworld::WorldDescription& w) {
      if (const testworld::MapCell* found = w.FindCell(WorldAddr(cell))) owner = found->owner;
    });
    return owner;
  }
  // The first free, settleable cell next to the home cell.
  std::optional<CCellAddress> FreeNeighbour() {
    std::optional<CCellAddress> free;
    OnUi([&] {
      RWOrdered list;
      if (View().FindFreeNeighbours(Near(0, 0), 1, 0, list, 1) == 1) {
        const auto* cell = static_cast<CCellAddress*>(list.first());
        free = CCellAddress(cell->m_a, cell->m_b, cell->m_c, cell->m_d);
      }
      list.clearAndDestroy();
      return true;
    });
    return free;
  }
  bool WaitForRequests(std::uint8_t code, int count) {
    return ui.WaitOnUiThread([&] { return world.Record().Count(code) >= count; }, 10000);
  }
  // Waits for the notice of `type` to stand in the dialog pane with its first button.
  dmtest::ControlDriver WaitForNotice(int type) {
    EXPECT_TRUE(ui.WaitOnUiThread(
        [&] { return Screen().GetCurrentNoticeType() == type && ui.FindById(IDOK, &Screen().GetDialogPane()); }, 10000))
        << "notice " << type;
    return dmtest::ControlDriver(ui, &Screen().GetDialogPane());
  }
  // Types the text into the notice's field and answers with the notice's first button.
  void AnswerWithText(int type, int field, const char* text) {
    dmtest::ControlDriver notice = WaitForNotice(type);
    notice.TypeInto(field, text);
    notice.Click(IDOK);
  }
  bool WaitForNoNotice() {
    return ui.WaitOnUiThread([&] { return Screen().GetCurrentNoticeType() == 0; }, 10000);
  }
  // The whole screen as it stands still: the clock, the news ticker and the graphs, which move
  // with time, are blanked.
  dmtest::Capture StillScreen() {
    ui.WaitUntilPainted();
    dmtest::Capture capture = ui.CaptureDesktop();
    OnUi([&] {
      CWnd* moving[] = {Screen().GetClockBar(), Screen().GetNewsTicker(), &Screen().GetTopPanel()};
      for (CWnd* w : moving) {
        if (!w || !w->GetSafeHwnd()) continue;
        CRect r;
        w->GetWindowRect(r);
        r &= CRect(0, 0, capture.width, capture.height);
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) capture.indices[static_cast<size_t>(y) * capture.width + x] = 0;
        }
      }
      return true;
    });
    return capture;
  }
  // Waits for the status line to begin with the text.
  bool StatusShows(const std::string& start) {
    return ui.WaitOnUiThread([&] { return StatusText().rfind(start, 0) == 0; }, 5000);
  }
  // The guest's next status upload as the world has it.
  std::optional<testworld::StatusUpload> NextUpload() {
    const int before = world.Record().Count(testworld::NR_NATION_STATUS);
    OnUi([&] { return app.GetWorldLink()->SendNationStatus(1) == 0; });
    if (!WaitForRequests(testworld::NR_NATION_STATUS, before + 1)) return std::nullopt;
    return world.LastUpload();
  }
};

}  // namespace apptest
