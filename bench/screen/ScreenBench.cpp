// The news ticker and the busy indicator running together on the game screen, started as the
// application starts it (headless): frames each draws per second, and the CPU time the
// user-interface thread spends meanwhile, its message loop running as in the game.
//   bench_screen [seconds]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "model/CCollectableString.h"
#include "widgets/CBusyIndicator.h"
#include "widgets/CNewsTickerWnd.h"
#include "tests/screen/fixture/GameScreenFixture.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  screentest::GameScreenFixture f;
  CGameScreen& screen = f.Screen();
  const char* lines[] = {"Farmers in the north report a bumper harvest", "A caravan reached the capital",
                         "Scouts sighted a rival nation", "The market reopens at dawn"};
  for (const char* line : lines) {
    const CCollectableString text(line);
    screen.GetNewsTicker()->AddMessage(&text, PALETTERGB(0, 255, 0), -1, nullptr, nullptr);
  }
  for (int reason : {1, 4, 9}) screen.BeginBusy(reason);
  f.Pump();

  const unsigned tickerBefore = screen.GetNewsTicker()->GetFramesDrawn();
  const unsigned busyBefore = screen.GetBusyIndicator()->GetFramesDrawn();
  const double cpuBefore = ThreadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    PostQuitMessage(0);
  });
  // The game's own loop: waits for messages, handles them and paints.
  while (f.app.PumpMessage()) {
  }
  stopper.join();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ThreadCpuMs() - cpuBefore;
  const unsigned ticker = screen.GetNewsTicker()->GetFramesDrawn() - tickerBefore;
  const unsigned busy = screen.GetBusyIndicator()->GetFramesDrawn() - busyBefore;
  std::printf("over %.1f s: ticker %.1f frames/s, busy indicator %.1f frames/s, user-interface thread %.3f ms CPU/s\n",
              wall, ticker / wall, busy / wall, cpu / wall);
  screen.HideBusy();
  screen.GetNewsTicker()->Clear();
  return 0;
}
