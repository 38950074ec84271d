#include "platform/ui/Desktop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/Audio.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

std::atomic<Desktop*> g_desktop{nullptr};

// The audio layer's completion notice, posted to the window that asked for it; a notice for a
// window that is gone is dropped. Runs on the audio thread.
void PostMusicNotice(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  Desktop* d = g_desktop.load();
  if (!d) return;
  MSG msg{static_cast<CWnd*>(window), message, wParam, lParam, plat::TickCount(), {}};
  std::uint64_t serial = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    auto it = d->m_live.find(static_cast<const CWnd*>(window));
    if (it == d->m_live.end()) return;
    serial = it->second;
    msg.pt = d->m_cursorPos;
  }
  d->Queue().Post(msg, serial);
}

}  // namespace

DesktopConfig::DesktopConfig() {
  metrics[SM_CXSCREEN] = width;
  metrics[SM_CYSCREEN] = height;
  metrics[SM_CXVSCROLL] = 16;
  metrics[SM_CYHSCROLL] = 16;
  metrics[SM_CYVSCROLL] = 16;
  metrics[SM_CXHSCROLL] = 16;
  metrics[SM_CYVTHUMB] = 16;
  metrics[SM_CXHTHUMB] = 16;
  metrics[SM_CYCAPTION] = 19;
  metrics[SM_CXBORDER] = 1;
  metrics[SM_CYBORDER] = 1;
  metrics[SM_CXDLGFRAME] = 3;
  metrics[SM_CYDLGFRAME] = 3;
  metrics[SM_CXICON] = 32;
  metrics[SM_CYICON] = 32;
  metrics[SM_CXCURSOR] = 32;
  metrics[SM_CYCURSOR] = 32;
  metrics[SM_CXFRAME] = 4;
  metrics[SM_CYFRAME] = 4;
  metrics[SM_CXSIZE] = 18;
  metrics[SM_CYSIZE] = 18;
  metrics[SM_CXEDGE] = 2;
  metrics[SM_CYEDGE] = 2;
  metrics[SM_CXSMICON] = 16;
  metrics[SM_CYSMICON] = 16;
  metrics[SM_CYSMCAPTION] = 15;
  metrics[SM_CXSMSIZE] = 12;
  metrics[SM_CYSMSIZE] = 14;
}

void DesktopConfig::SetSize(int w, int h) {
  width = w;
  height = h;
  metrics[SM_CXSCREEN] = w;
  metrics[SM_CYSCREEN] = h;
}

DesktopConfig DesktopConfig::FromEnvironment() {
  DesktopConfig config;
  // The programs' screens are 640 x 480: the desktop is no larger, so nothing sits beside
  // them and the backend scales them up to the display.
  config.SetSize(kProgramWidth, kProgramHeight);
  const char* size = std::getenv("DM_DESKTOP_SIZE");
  int w = 0, h = 0;
  if (size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 200 && w <= 4096 && h <= 4096) {
    config.SetSize(w, h);
  }
  return config;
}

Desktop::Desktop(const DesktopConfig& config, Backend* backend)
    : m_config(config),
      m_root(std::make_unique<CWnd>()),
      m_queue(std::make_unique<MessageQueue>(*this)),
      m_surface(std::make_unique<DesktopSurface>(config.width, config.height)),
      m_backend(backend),
      m_uiThread(std::this_thread::get_id()),
      m_uiThreadId(::GetCurrentThreadId()) {}

Desktop::~Desktop() = default;

void Desktop::Start(const DesktopConfig& config, Backend* backend) {
  if (g_desktop.load()) return;
  auto* desktop = new Desktop(config, backend);
  g_desktop = desktop;
  WindowTree::InitRoot(desktop->m_root.get(), config.width, config.height);
  // What other threads draw must reach a loop that sleeps until its next event.
  desktop->m_surface->SetDirtyNotice([desktop] { desktop->m_queue->Wake(); });
  if (backend) backend->Attach(*desktop);
  plat::SetMciNotifyPoster(PostMusicNotice);
}

void Desktop::Stop() {
  Desktop* desktop = g_desktop.load();
  if (!desktop) return;
  // Once this returns no notice is on its way to the desktop that goes.
  plat::SetMciNotifyPoster(nullptr);
  CWnd* root = desktop->Root();
  // Front to back, so owned windows usually go before their owners.
  while (!WindowTree::Children(root).empty()) {
    CWnd* top = WindowTree::Children(root).back();
    if (!top->DestroyWindow()) WindowTree::Children(root).pop_back();
  }
  desktop->m_queue->Shutdown();
  if (desktop->m_backend) desktop->m_backend->Detach();
  WindowTree::Unregister(root);
  root->m_hWnd = nullptr;
  g_desktop = nullptr;
  delete desktop;
}

Desktop* Desktop::Get() { return g_desktop.load(); }

std::uint64_t Desktop::NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void Desktop::PostInput(const InputEvent& event) { m_queue->PostInput(event); }

}  // namespace plat::ui
