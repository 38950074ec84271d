#pragma once
// The strip of the game screen in which short news messages scroll from right to left, each in
// its own colour, one after the other in a ring. A message lives for a number of seconds (or for
// ever) and may carry a record of its sink: clicking it removes it and hands the record back
// through the sink's OnEvent; a message that expires or is cleared hands it back through
// ReleaseEvent. A thread of the ticker's own moves the text.
//
// Threads: messages are added from any thread; the ticker's thread expires and draws them; mouse
// input and sizing run on the user-interface thread. The ticker lock guards the messages and the
// positions and is taken before the graphics lock; sinks are called without it.
#include <atomic>

#include "model/CCollectableString.h"
#include "model/CNewsTicker.h"
#include "platform/coll/RWOrdered.h"
#include "runtime/CSignal.h"
#include "runtime/CWorkerThread.h"
#include "widgets/CCanvasWnd.h"

class CEventSink;
class CFont;

// One message of the ticker; owned by it.
class CTickerMessage : public RWCollectable {
 public:
  CTickerMessage(const CCollectableString* text, COLORREF colour, CEventSink* sink, void* record,
                 int remainingSteps);

  CCollectableString m_text;
  COLORREF m_colour;
  CEventSink* m_sink;
  void* m_record;
  int m_remainingSteps;  // -1: never expires
  int m_pixelWidth = 0;  // measured when first drawn
};

class CNewsTickerWnd : public CCanvasWnd, public CWorkerThread, public CNewsTicker {
 public:
  static constexpr int kMessageGap = 20;  // between two messages
  static constexpr int kRingGap = 100;    // after the last message, before the first again
  static constexpr int kHandCursor = 147;

  // Milliseconds and pixels per step of the thread. No window yet.
  explicit CNewsTickerWnd(int interval = 100, int step = 5);
  // Stops the thread and deletes the messages without calling their sinks.
  ~CNewsTickerWnd() override;

  // The window, a visible child with an own device context; the owner places it and then starts
  // the thread.
  BOOL Create(CWnd* parent);
  // Appends a message (the text is copied) that lives `seconds`, -1 for ever; from any thread.
  void AddMessage(const CCollectableString* text, COLORREF colour, int seconds, CEventSink* sink,
                  void* record) override;
  // Hands every record back to its sink and empties the strip.
  virtual void Clear();
  void StopThread();
  // The font of the text, or null for the context's own.
  void SetTickerFont(CFont* font) { m_font = font; }
  // Frames drawn since the ticker was made, for the frame rate.
  unsigned GetFramesDrawn() const { return m_framesDrawn.load(); }

  void Run() override;

  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;
  void OnCaptureChanged(CWnd* pWnd) override;
  void OnDestroy() override;

 protected:
  // One step of the thread: lowers every lifetime and hands back the messages that ran out.
  void ExpireMessages();
  // Draws the ring into the off-screen picture, copies it to the window and moves it on.
  void Render();
  // Takes message `index` out of the list (the caller holds the lock); the index of the message
  // that follows it, -1 when the list is now empty.
  int RemoveAt(int index);
  // The clickable message whose text spans x, or -1.
  int HitTest(int x);
  int MessageCount();
  int FirstIndex();
  int FirstX();
  bool IsHovered();

 private:
  CTickerMessage* MessageAt(int index) const;
  // Releases each record to its sink and deletes the messages; no lock held.
  static void ReleaseAll(RWOrdered& messages);
  // Deletes every message without telling its sink.
  void DeleteMessages();

  CLock m_lock;
  CSignal m_signal;
  int m_width = 0;
  int m_height = 0;
  int m_firstIndex = -1;
  int m_firstX = 0;
  int m_interval;
  int m_step;
  bool m_hovered = false;
  bool m_captured = false;
  bool m_frameDrawn = false;
  RWOrdered m_messages{5};
  CFont* m_font = nullptr;
  std::atomic<unsigned> m_framesDrawn{0};
};
