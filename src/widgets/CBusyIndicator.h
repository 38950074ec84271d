#pragma once
// Shows that the client waits for something: a small animation from a picture strip and, beside
// it, the caption of one of the busy reasons that are active, in turn. Up to five reasons at
// once, each counted, so a reason begun twice needs two ends. Not a window: a thread of its own
// draws straight into a pane of the screen every 100 ms while a reason is active and sleeps
// otherwise.
//
// Threads: reasons are added and removed on the user-interface thread, the indicator's thread
// draws. The slot lock is taken before the graphics lock, which is taken before the paint lock.
#include <atomic>

#include "model/CCollectableString.h"
#include "runtime/CSignal.h"
#include "runtime/CWorkerThread.h"

class CDC;
class CFont;
class CImage;
class CWnd;
namespace gfx {
class Context;
}

class CBusyIndicator : public CWorkerThread {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kStepMs = 100;
  static constexpr int kCaptionGap = 5;
  // Caption switches fall on the frames whose index is a multiple of this.
  static constexpr int kCaptionEvery = 5;

  // Draws into `target` at (x, y) with the strip's `frameCount` frames side by side; the caption
  // follows at x + frame width + 5, y - 1. Without a strip nothing is ever drawn.
  CBusyIndicator(CWnd* target, CImage* strip, CFont* font, int frameCount, int x, int y, CLock* paintLock);
  // Stops the thread before the contexts go.
  ~CBusyIndicator() override;

  void AddReason(int reason, const char* text);
  void RemoveReason(int reason);
  // Frees the first occupied slot whatever its count.
  void ClearFirst();
  bool IsBusy();
  void StopThread();

  void Run() override;

  // The reason of a slot (0 when free) and its count, for the screen's tests.
  int GetReason(int slot);
  int GetUseCount(int slot);
  // Frames drawn since the indicator was made, for the frame rate.
  unsigned GetFramesDrawn() const { return m_framesDrawn.load(); }

 protected:
  // One step of the thread: the next frame and, every few frames, the next caption; idle, the
  // indicator's area is given back to its window.
  void Draw(bool idle);
  // The caption shown last.
  CString GetCaption();
  int GetFrameIndex();

 private:
  struct Slot {
    int reason = 0;
    int useCount = 0;
    CCollectableString text;
  };

  void FreeSlot(Slot& slot);
  void DrawCaption(CDC* dc);

  CLock m_lock;
  CSignal m_signal;
  Slot m_slots[kSlots];
  CLock* m_paintLock;
  CWnd* m_target;
  CImage* m_strip;
  CFont* m_font;
  int m_frameCount;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_x;
  int m_y;
  int m_captionX;
  int m_captionY;
  int m_frameIndex = 0;
  int m_captionSlot = 0;
  int m_captionWidth = 0;
  int m_captionHeight = 0;
  CString m_caption;
  gfx::Context* m_frameContext = nullptr;
  gfx::Context* m_windowContext = nullptr;
  std::atomic<unsigned> m_framesDrawn{0};
};
