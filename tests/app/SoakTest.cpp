// A seeded soak of the whole client against the test world: random clicks on the desktop and its
// controls, keys and text for the notices, spells of lost datagrams, hostile requests from the
// world, Exit and log in again, the world stopped and started again. The player acts only through
// input events, which the user-interface thread takes in; what it draws comes from one seed, so a
// run can be repeated. DM_SOAK_SEED sets the seed (else one is drawn), DM_SOAK_SECONDS the length
// (60 by default); both are printed. The sanitizers say whether it held.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/NoticeRecords.h"
#include "panels/PanelResource.h"
#include "platform/ui/MessageBox.h"
#include "screen/CGameScreen.h"
#include "widgets/COptionListCtrl.h"
#include "tests/app/ProgramFixture.h"
#include "tests/world/AttackRequests.h"
#include "tests/world/SabotageRequests.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace apptest {

namespace {

std::uint64_t SoakSeed() {
  if (const char* text = std::getenv("DM_SOAK_SEED")) return std::strtoull(text, nullptr, 10);
  return std::random_device()();
}

int SoakSeconds() {
  const char* text = std::getenv("DM_SOAK_SECONDS");
  const int seconds = text ? std::atoi(text) : 60;
  return seconds > 0 ? seconds : 60;
}

using Clock = std::chrono::steady_clock;

class SoakTest : public ProgramTest {
 protected:
  SoakTest() : m_seed(SoakSeed()), m_random(m_seed), m_boxes(m_seed ^ 0x5EEDu) {}

  // The test world on a port of its own that a restarted world takes again.
  void StartSoakWorld(std::uint16_t port) {
    testworld::TestWorldOptions options;
    options.port = port;
    options.seed = static_cast<std::uint32_t>(m_seed);
    m_world = std::make_unique<testworld::TestWorld>(testworld::DefaultWorld(), options);
    ASSERT_TRUE(m_world->Start());
    m_port = m_world->Port();
  }

  int Pick(int high) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(high + 1)); }
  void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Boxes are answered with one of their own buttons, drawn from a seed of their own: they come
  // when the program shows them, not when the player acts.
  void AnswerBoxesAtRandom() {
    ui.SetMessageBoxAnswer([this](const plat::ui::MessageBoxCall& call) {
      std::lock_guard<std::mutex> lock(m_boxMutex);
      const int draw = static_cast<int>(m_boxes() % 3);
      switch (call.type & 0x0F) {
        case MB_OKCANCEL: return draw == 0 ? IDCANCEL : IDOK;
        case MB_YESNO: return draw == 0 ? IDNO : IDYES;
        case MB_YESNOCANCEL: return draw == 0 ? IDNO : draw == 1 ? IDCANCEL : IDYES;
        default: return IDOK;
      }
    });
  }

  // Screen rectangles of the visible, enabled windows without children: the controls a click
  // can reach, the map among them.
  std::vector<CRect> Controls() {
    std::vector<CRect> rects;
    OnUi([&] {
      ui.Find([&](CWnd* w) {
        if (w->IsWindowVisible() && w->IsWindowEnabled() && !w->GetWindow(GW_CHILD)) {
          CRect r;
          w->GetWindowRect(r);
          if (r.Width() > 0 && r.Height() > 0) rects.push_back(r);
        }
        return false;
      });
      return true;
    });
    return rects;
  }
  bool AtWorldEntry() {
    return OnUi([this] {
      CGameScreen* screen = app.GetGameScreen();
      return screen && screen->GetCurrentNoticeType() == NT_WORLD_ENTRY && ui.FindById(IDC_GAME_NAME);
    });
  }

  // ---- What the player does ----

  void ClickAnywhere() {
    const CRect desktop(0, 0, 640, 480);
    ui.Click(Pick(desktop.Width() - 1), Pick(desktop.Height() - 1), Pick(5) == 0 ? 1 : 0);
  }
  void ClickControl() {
    const std::vector<CRect> rects = Controls();
    if (rects.empty()) return;
    const CRect& r = rects[m_random() % rects.size()];
    ui.Click(r.left + Pick(r.Width() - 1), r.top + Pick(r.Height() - 1), Pick(7) == 0 ? 1 : 0);
  }
  void PressKeys() {
    static const UINT kKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_SPACE, VK_BACK, VK_LEFT, VK_RIGHT,
                                 VK_UP,     VK_DOWN,   VK_HOME, VK_END,  '1',     '0',     'A'};
    for (int n = 1 + Pick(3); n > 0; --n) ui.PressKey(kKeys[m_random() % std::size(kKeys)]);
    if (Pick(2) == 0) ui.Type(std::to_string(Pick(2000) - 100).c_str());
  }
  // The world-entry panel filled in by clicks and keys, and the guest's account sent.
  void LogInByKeys() {
    // The panel's own controls: other dialogs made meanwhile may use the same ids.
    auto centre = [this](UINT id) {
      CPoint point(-1, -1);
      OnUi([&] {
        CWnd* name = ui.Find([](CWnd* w) { return w->GetDlgCtrlID() == IDC_GAME_NAME && w->IsWindowVisible(); });
        CWnd* w = name ? ui.FindById(id, name->GetParent()) : nullptr;
        if (!w) return false;
        point = dmtest::UiDriver::ScreenPoint(w);
        return true;
      });
      return point;
    };
    const auto typeInto = [&](UINT id, const char* text) {
      const CPoint at = centre(id);
      if (at.x < 0) return;
      ui.Click(at.x, at.y);
      ui.PressKey(VK_END);
      ui.Type(std::string(24, '\b').c_str());  // what an earlier log-in left
      ui.Type(text);
    };
    typeInto(IDC_GAME_NAME, "Guest");
    typeInto(IDC_PASSWORD, "guest");
    for (UINT id : {IDC_CONTINUE, static_cast<UINT>(IDOK)}) {
      const CPoint at = centre(id);
      if (at.x >= 0) ui.Click(at.x, at.y);
    }
  }
  // Exit from the global command pane, as a click on its last button.
  void ClickExit() {
    CPoint at(-1, -1);
    OnUi([&] {
      CGameScreen* screen = app.GetGameScreen();
      if (!screen) return false;
      COptionListCtrl& pane = screen->GetPane(CGameScreen::PANE_GLOBAL);
      if (!::IsWindow(&pane) || !pane.IsWindowVisible() || pane.GetColumns() <= 0) return false;
      CRect r;
      pane.GetWindowRect(r);
      constexpr int kExitIndex = 7, kCell = 40;
      at = CPoint(r.left + (kExitIndex % pane.GetColumns()) * kCell + kCell / 2,
                  r.top + (kExitIndex / pane.GetColumns()) * kCell + kCell / 2);
      return true;
    });
    if (at.x >= 0) ui.Click(at.x, at.y);
  }
  void LossSpell() {
    plat::DatagramFaults faults;
    faults.loss = 0.2 + Pick(70) / 100.0;
    faults.duplicate = Pick(10) / 100.0;
    faults.reorder = Pick(10) / 100.0;
    const auto direction = Pick(1) ? plat::FaultDirection::Inbound : plat::FaultDirection::Outbound;
    m_world->SetFaults(direction, faults);
    Pause(500 + Pick(3000));
    m_world->SetFaults(direction, plat::DatagramFaults());
  }
  // What a broken or hostile world might send: garbage of any code, a battle message that lists
  // one of our cells many times, a later attack round on the home cell, results nobody asked for.
  void HostileRequest() {
    using namespace testworld;
    const CellAddr home = CellAddr::FromGlobal(6 * kBlockCells, 6 * kBlockCells);
    const CellAddr next = CellAddr::FromGlobal(home.X() + 1, home.Y());
    std::vector<std::uint8_t> request;
    switch (Pick(4)) {
      case 0:
        request.push_back(static_cast<std::uint8_t>(0x0D + Pick(0x3B)));
        for (int n = Pick(40); n > 0; --n) request.push_back(static_cast<std::uint8_t>(m_random()));
        break;
      case 1:
        request = EncodeBattleMessage({next, 0x01, 7, 3, {{home, 9}, {home, 9}, {home, 9}}, "Arvenia"});
        break;
      case 2:
        request = EncodeAttackOrder({home, 0x01, 7, 10, {{next, 0, {9, 9, 9}}}, {}, "Arvenia"});
        break;
      case 3:
        request = EncodeSabotageOutcome({7, 1, {1, 1, 1, 1}, {{5, 0, 64000000}}});
        break;
      default:
        request = EncodeOffer({0x3E, 7, 1, 2, {{5, 0, 64000000}}, "Back"});
        break;
    }
    m_world->SendRequest(request, Pick(1) == 0);
  }
  void RestartWorld() {
    m_world->Stop();
    m_world.reset();
    Pause(200 + Pick(3000));
    StartSoakWorld(m_port);
  }

  std::uint64_t m_seed;
  std::mt19937_64 m_random;
  std::mutex m_boxMutex;
  std::mt19937_64 m_boxes;
  std::unique_ptr<testworld::TestWorld> m_world;
  std::uint16_t m_port = 0;
};

}  // namespace

TEST_F(SoakTest, RandomPlayAgainstTheTestWorldEndsCleanly) {
  const int seconds = SoakSeconds();
  std::printf("soak: seed %llu, %d s (DM_SOAK_SEED, DM_SOAK_SECONDS)\n", static_cast<unsigned long long>(m_seed),
              seconds);
  std::fflush(stdout);
  StartSoakWorld(0);
  WriteSetting("Init", "HostName", "127.0.0.1");
  WriteSetting("Init", "HostPort", std::to_string(m_port));
  WriteSetting("Init", "RootDir", DM_DATA_DIR);
  AnswerBoxesAtRandom();
  const int threadsBefore = ThreadCount();  // the world's among them
  int steps = 0, logIns = 0, restarts = 0;
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(LogIn("Guest", "guest"));
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end && !ui.QuitPosted()) {
      ++steps;
      if (AtWorldEntry() && Pick(2) > 0) {
        LogInByKeys();
        ++logIns;
        Pause(1000 + Pick(2000));
        continue;
      }
      const int draw = Pick(99);
      if (draw < 35) {
        ClickControl();
      } else if (draw < 55) {
        ClickAnywhere();
      } else if (draw < 80) {
        PressKeys();
      } else if (draw < 88) {
        HostileRequest();
      } else if (draw < 95) {
        LossSpell();
      } else if (draw < 97) {
        RestartWorld();
        ++restarts;
      } else if (draw < 99) {
        ClickExit();
      } else {
        Pause(Pick(1500));
      }
      Pause(Pick(120));
    }
  });
  std::printf("soak: seed %llu, %d steps, %d log-ins by keys, %d restarts of the world\n",
              static_cast<unsigned long long>(m_seed), steps, logIns, restarts);
  EXPECT_EQ(0, code) << "seed " << m_seed;
  EXPECT_EQ(threadsBefore, ThreadCount()) << "every thread of the client ended; seed " << m_seed;
  m_world->Stop();
}

}  // namespace apptest
