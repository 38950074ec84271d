#pragma once
// The one desktop of the process: its size and device facts, the window tree's root and lock,
// the message queue of the user-interface thread, the input state (capture, focus, active
// window, keys, pointer) and the backend that shows it.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/ui/CRect.h"
#include "platform/ui/WinConst.h"

class CWnd;

namespace plat::ui {

class Backend;
class MessageQueue;
class DesktopSurface;

// Facts about the display. Tests inject their own; the defaults are an 800 x 600 palette
// display of 8 bits at 96 logical pixels per inch.
struct DesktopConfig {
  DesktopConfig();
  // The programs' desktop: the defaults at 640 x 480, or the size DM_DESKTOP_SIZE gives
  // ("WIDTHxHEIGHT").
  static DesktopConfig FromEnvironment();
  static constexpr int kProgramWidth = 640;
  static constexpr int kProgramHeight = 480;
  void SetSize(int width, int height);

  int width = 800;
  int height = 600;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int bitsPixel = 8;
  int planes = 1;
  int numColors = 20;
  int sizePalette = 256;
  int numReserved = 20;
  int rasterCaps = RC_PALETTE | RC_BITBLT;
  int metrics[SM_CMETRICS] = {};
};

// One piece of raw input, in desktop pixels.
struct InputEvent {
  enum class Kind {
    MouseMove,
    ButtonDown,
    ButtonUp,
    KeyDown,
    KeyUp,
    Char,
    AppActivate,    // the real window gained (value 1) or lost (0) the input focus
    CloseRequest,   // the real window's close button, or the program asked to end (a signal)
    AppMinimized,   // the real window was minimized (value 1) or restored (0)
  };
  Kind kind = Kind::MouseMove;
  int x = 0;
  int y = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  UINT value = 0;  // virtual key, character, or the flag of the kinds above
};

class Desktop {
 public:
  // Starts the desktop on the calling thread, which becomes the user-interface thread. The
  // backend (not owned) may be null: no input, nothing shown.
  static void Start(const DesktopConfig& config, Backend* backend);
  // Destroys every remaining window and ends the desktop; on the user-interface thread.
  static void Stop();
  // The running desktop, or null.
  static Desktop* Get();

  const DesktopConfig& Config() const { return m_config; }
  std::recursive_mutex& Mutex() { return m_mutex; }
  CWnd* Root() { return m_root.get(); }
  MessageQueue& Queue() { return *m_queue; }
  DesktopSurface& Surface() { return *m_surface; }
  Backend* GetBackend() { return m_backend; }
  bool IsUiThread() const { return std::this_thread::get_id() == m_uiThread; }
  DWORD UiThreadId() const { return m_uiThreadId; }

  // Thread-safe: queues raw input for the user-interface thread.
  void PostInput(const InputEvent& event);

  // Input state, kept on the user-interface thread.
  CWnd* m_capture = nullptr;
  CWnd* m_focus = nullptr;
  CWnd* m_active = nullptr;
  bool m_appActive = true;
  CPoint m_cursorPos;
  HCURSOR m_cursor = nullptr;
  BYTE m_keys[256] = {};

  // Serial numbers of windows, never reused in the process (not even by a later desktop); the
  // tree's generation, raised by every change that moves pixels of a window.
  static std::uint64_t NextSerial();
  std::atomic<std::uint64_t> m_generation{1};
  // Windows with something to paint (a hint that saves walking the tree).
  std::atomic<bool> m_paintHint{false};
  // Live windows: address to serial.
  std::unordered_map<const CWnd*, std::uint64_t> m_live;

  ~Desktop();

 private:
  Desktop(const DesktopConfig& config, Backend* backend);

  DesktopConfig m_config;
  std::recursive_mutex m_mutex;
  std::unique_ptr<CWnd> m_root;
  std::unique_ptr<MessageQueue> m_queue;
  std::unique_ptr<DesktopSurface> m_surface;
  Backend* m_backend;
  std::thread::id m_uiThread;
  DWORD m_uiThreadId;
};

}  // namespace plat::ui
