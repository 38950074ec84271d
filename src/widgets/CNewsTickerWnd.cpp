/*
 * Scrolls a ring of messages by redrawing the strip off screen at each step and copying it to the
 * window. The list, the index of the leftmost message and its x position are shared by the adding
 * threads, the ticker's thread and mouse input, all under m_lock. A pass of the thread expires
 * messages, draws and sleeps; with nothing to show it waits on the signal instead. Expired,
 * cleared and clicked messages leave the list under the lock, and their sinks are called after it
 * is let go.
 */
#include "widgets/CNewsTickerWnd.h"

#include <cstdint>

#include "platform/gfx/Context.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"
#include "model/CEventSink.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/FramePictures.h"

CTickerMessage::CTickerMessage(const CCollectableString* text, COLORREF colour, CEventSink* sink, void* record,
                               int remainingSteps)
    : m_colour(colour), m_sink(sink), m_record(record), m_remainingSteps(remainingSteps) {
  if (text) m_text = *text;
}

CNewsTickerWnd::CNewsTickerWnd(int interval, int step) : CCanvasWnd(true), m_interval(interval), m_step(step) {}

CNewsTickerWnd::~CNewsTickerWnd() {
  // Here rather than in the base, so that this class's OnDestroy stops the thread.
  if (m_hWnd) DestroyWindow();
  // A ticker that never had a window gets no OnDestroy, so the thread and the messages are dealt
  // with here as well.
  StopThread();
  DeleteMessages();
}

BOOL CNewsTickerWnd::Create(CWnd* parent) { return CCanvasWnd::Create(parent, true); }

void CNewsTickerWnd::AddMessage(const CCollectableString* text, COLORREF colour, int seconds, CEventSink* sink,
                                void* record) {
  int steps = -1;
  // Seconds become steps of the thread: 10 seconds at an interval of 100 ms give 10 * 1000 / 100 =
  // 100. The product is 64 bits wide so it cannot overflow, and negative results become 0 so that
  // none is taken for the -1 that means for ever.
  if (seconds != -1) {
    const std::int64_t wide = static_cast<std::int64_t>(seconds) * 1000 / (m_interval > 0 ? m_interval : 1);
    steps = static_cast<int>(wide > INT32_MAX ? INT32_MAX : (wide < 0 ? 0 : wide));
  }
  {
    CLockScope lock(m_lock);
    m_messages.append(new CTickerMessage(text, colour, sink, record, steps));
    // An empty strip starts over at the right edge; a message added to a running ring joins its
    // end without moving the others.
    if (m_firstIndex == -1) {
      m_firstIndex = 0;
      m_firstX = m_width - 1;
    }
  }
  m_signal.Set();
}

void CNewsTickerWnd::Clear() {
  RWOrdered gone;
  {
    CLockScope lock(m_lock);
    gone = m_messages;
    m_messages.clear();
    m_firstIndex = -1;
  }
  ReleaseAll(gone);
  // With no first message left this draws just the black ground and the frame, which wipes the old
  // text.
  Render();
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

void CNewsTickerWnd::StopThread() {
  if (!m_thread) return;
  m_thread->Stop(0);
  // Wakes a thread that sits in Run's wait, which could otherwise last a full second.
  m_signal.Set();
  m_thread->Stop(1);
}

void CNewsTickerWnd::ReleaseAll(RWOrdered& messages) {
  for (size_t i = 0; i < messages.entries(); ++i) {
    auto* message = static_cast<CTickerMessage*>(messages.at(i));
    if (message->m_sink && message->m_record) message->m_sink->ReleaseEvent(message->m_record);
    delete message;
  }
  messages.clear();
}

void CNewsTickerWnd::DeleteMessages() {
  CLockScope lock(m_lock);
  m_messages.clearAndDestroy();
  m_firstIndex = -1;
}

CTickerMessage* CNewsTickerWnd::MessageAt(int index) const {
  return index < 0 ? nullptr : static_cast<CTickerMessage*>(m_messages.at(static_cast<size_t>(index)));
}

// --- The thread ------------------------------------------------------------------------------

void CNewsTickerWnd::Run() {
  while (!ShouldStop()) {
    bool idle;
    {
      CLockScope lock(m_lock);
      idle = m_messages.isEmpty();
    }
    if (!idle) {
      CLockScope graphics(CGraphicsLock::Get());
      idle = !HasContexts();
    }
    if (idle) {
      // AddMessage and StopThread end this wait early. The limit of a second also covers contexts
      // that appear without a signal.
      m_signal.WaitFor(1000);
      continue;
    }
    ExpireMessages();
    Render();
    Sleep(static_cast<unsigned>(m_interval));
  }
}

void CNewsTickerWnd::ExpireMessages() {
  RWOrdered gone;
  {
    CLockScope lock(m_lock);
    int i = 0;
    while (i < static_cast<int>(m_messages.entries())) {
      CTickerMessage* message = MessageAt(i);
      // The lifetime is lowered before it is compared, so a message with 1 or 0 steps left goes in
      // this pass and one with 100 survives 99 passes.
      if (message->m_remainingSteps == -1 || --message->m_remainingSteps > 0) {
        ++i;
        continue;
      }
      gone.append(message);
      // The next message slides into slot i, so i must not advance here.
      RemoveAt(i);
    }
  }
  ReleaseAll(gone);
}

int CNewsTickerWnd::RemoveAt(int index) {
  m_messages.removeAt(static_cast<size_t>(index));
  const int count = static_cast<int>(m_messages.entries());
  // The ring wraps: after removing index 2 of three messages the follower is 0. Removing a message
  // before the first one lowers m_firstIndex, so that it still names the same message.
  const int next = count == 0 ? -1 : (index < count ? index : 0);
  if (count == 0) {
    m_firstIndex = -1;
  } else if (m_firstIndex == index) {
    m_firstIndex = next;
  } else if (m_firstIndex > index) {
    --m_firstIndex;
  }
  return next;
}

void CNewsTickerWnd::Render() {
  if (!m_hWnd) return;
  CLockScope lock(m_lock);
  // The contexts are read under the graphics lock: a resize replaces the off-screen picture.
  CLockScope graphics(CGraphicsLock::Get());
  if (!HasContexts()) return;
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  gfx::Context* kit = ctx.GetKitContext();
  const int width = kit->Width(), height = kit->Height();
  kit->SetColor(kit->PackColor(RGB(0, 0, 0)));
  kit->FillRect(0, 0, width, height);
  CDC* dc = CDC::FromHandle(MemoryDC());
  if (m_font) dc->SelectObject(m_font);
  dc->SetBkMode(TRANSPARENT);
  TEXTMETRIC metrics{};
  dc->GetTextMetrics(&metrics);
  const int y = (m_height - metrics.tmHeight) / 2;
  int x = m_firstX, i = m_firstIndex;
  // A short ring is drawn more than once: a single message 50 wide in a strip of 300 is drawn at 0
  // and again at 0 + 50 + 100 = 150.
  while (x < m_width && i != -1) {
    CTickerMessage* message = MessageAt(i);
    dc->SetTextColor(message->m_colour);
    dc->TextOut(x, y, message->m_text.Text());
    if (message->m_pixelWidth == 0) message->m_pixelWidth = dc->GetTextExtent(message->m_text.Text()).cx;
    const int drawn = i;
    int gap = kMessageGap;
    if (++i >= static_cast<int>(m_messages.entries())) {
      i = 0;
      gap = kRingGap;
    }
    // Once the leftmost message is wholly past the left edge, its follower becomes the first: at x
    // -55, 50 wide and with a gap of 20, the new start is 15.
    if (drawn == m_firstIndex && m_firstX + message->m_pixelWidth < 0) {
      m_firstIndex = i;
      m_firstX = x + message->m_pixelWidth + gap;
    }
    x += message->m_pixelWidth + gap;
  }
  if (Frames()) DrawFrame(ctx, 0, 0, width, height, Frames());
  // Under the pointer the text runs at half speed, rounded down: 2 pixels for a step of 5.
  m_firstX -= m_hovered ? m_step / 2 : m_step;
  ctx.Lock(false);
  CopyToWindow();
  ++m_framesDrawn;
}

int CNewsTickerWnd::HitTest(int x) {
  CLockScope lock(m_lock);
  int start = m_firstX, i = m_firstIndex;
  // Walks the ring as Render does; the gaps and the wrap must stay alike in both, or clicks would
  // miss the drawn text.
  while (start < m_width && i != -1) {
    const CTickerMessage* message = MessageAt(i);
    // Both edges count as a hit. A message without a sink ends the search, since the later ones
    // start further right.
    if (x >= start && x <= start + message->m_pixelWidth) return message->m_sink ? i : -1;
    int gap = kMessageGap;
    const int drawn = i;
    if (++i >= static_cast<int>(m_messages.entries())) {
      i = 0;
      gap = kRingGap;
    }
    start += message->m_pixelWidth + gap;
    // A ring of one unmeasured message would never move on.
    if (i == drawn && message->m_pixelWidth == 0) break;
  }
  return -1;
}

int CNewsTickerWnd::MessageCount() {
  CLockScope lock(m_lock);
  return static_cast<int>(m_messages.entries());
}

int CNewsTickerWnd::FirstIndex() {
  CLockScope lock(m_lock);
  return m_firstIndex;
}

int CNewsTickerWnd::FirstX() {
  CLockScope lock(m_lock);
  return m_firstX;
}

bool CNewsTickerWnd::IsHovered() {
  CLockScope lock(m_lock);
  return m_hovered;
}

// --- Messages --------------------------------------------------------------------------------

void CNewsTickerWnd::OnSize(UINT nType, int cx, int cy) {
  CCanvasWnd::OnSize(nType, cx, cy);
  CLockScope lock(m_lock);
  m_width = cx;
  m_height = cy;
}

BOOL CNewsTickerWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewsTickerWnd::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(&ps);
  {
    CLockScope lock(m_lock);
    CLockScope graphics(CGraphicsLock::Get());
    if (HasContexts() && !m_frameDrawn && Frames()) {
      CGfxContext ctx(MemoryContext());
      DrawFrame(ctx, 0, 0, CanvasRect().Width(), CanvasRect().Height(), Frames());
      m_frameDrawn = true;
    }
    CopyToWindow();
  }
  EndPaint(&ps);
}

// Keeps the default handling from replacing the cursor that OnMouseMove sets.
BOOL CNewsTickerWnd::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }

void CNewsTickerWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_captured) {
    {
      CLockScope lock(m_lock);
      m_hovered = true;
    }
    SetCapture();
    m_captured = true;
    return;
  }
  CRect client;
  GetClientRect(client);
  if (!client.PtInRect(point)) {
    ReleaseCapture();
    m_captured = false;
    CLockScope lock(m_lock);
    m_hovered = false;
    return;
  }
  HCURSOR cursor = nullptr;
  if (HitTest(point.x) != -1) {
    cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kHandCursor));
    if (!cursor) cursor = ::LoadCursor(nullptr, IDC_HAND);
  }
  ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
}

void CNewsTickerWnd::OnLButtonDown(UINT, CPoint point) {
  CTickerMessage* clicked = nullptr;
  bool empty = false;
  {
    CLockScope lock(m_lock);
    // HitTest takes m_lock again, which works because the lock is re-entrant; holding it across
    // the removal keeps the index valid. The message found has a sink, so the call below needs no
    // null test.
    const int index = HitTest(point.x);
    if (index == -1) return;
    clicked = MessageAt(index);
    RemoveAt(index);
    empty = m_messages.isEmpty();
  }
  // The thread does not draw an empty list, so the last text has to be wiped here.
  if (empty) Render();
  clicked->m_sink->OnEvent(clicked->m_record);
  delete clicked;
}

void CNewsTickerWnd::OnCancelMode() {
  if (m_captured) ReleaseCapture();
  m_captured = false;
  CLockScope lock(m_lock);
  m_hovered = false;
}

void CNewsTickerWnd::OnCaptureChanged(CWnd*) {
  m_captured = false;
  CLockScope lock(m_lock);
  m_hovered = false;
}

void CNewsTickerWnd::OnDestroy() {
  // The thread goes first because it walks the messages deleted next.
  StopThread();
  DeleteMessages();
  CCanvasWnd::OnDestroy();
}
