/*
 * Keeps a small table of counted busy reasons and animates a picture strip while one is held.
 * Callers change the table and set the signal; the thread in Run wakes, draws a frame through an
 * off-screen context onto the window, and waits for the next step or the next change. When the
 * table is empty it invalidates the area and sleeps without a time limit.
 */
#include "widgets/CBusyIndicator.h"

#include "platform/gfx/Context.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ThreadRules.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/CImage.h"
#include "widgets/GamePalette.h"

CBusyIndicator::CBusyIndicator(CWnd* target, CImage* strip, CFont* font, int frameCount, int x, int y,
                               CLock* paintLock)
    : m_paintLock(paintLock),
      m_target(target),
      m_strip(strip),
      m_font(font),
      m_frameCount(frameCount > 0 ? frameCount : 1),
      m_x(x),
      m_y(y) {
  // Leaving here keeps both contexts null, on which Draw returns at once; reasons are still
  // counted.
  if (!strip || !strip->GetBitmap() || !target) return;
  // The count is at least 1, so this cannot divide by zero. A strip 96 wide with 6 frames gives
  // frames of 16.
  m_frameWidth = strip->GetWidth() / m_frameCount;
  m_frameHeight = strip->GetHeight();
  m_captionX = m_x + m_frameWidth + kCaptionGap;
  m_captionY = m_y - 1;
  CLockScope graphics(CGraphicsLock::Get());
  m_frameContext = gfx::Context::CreateMemory(m_frameWidth, m_frameHeight);
  m_windowContext = plat::ui::CreateWindowContext(target);
  for (gfx::Context* context : {m_frameContext, m_windowContext}) {
    if (!context) continue;
    context->SetPalette(GetKitPalette(), gfx::kPaletteSize, 0);
    context->RealizePalette();
  }
}

CBusyIndicator::~CBusyIndicator() {
  StopThread();
  CLockScope graphics(CGraphicsLock::Get());
  if (m_frameContext) CGfxContext(m_frameContext).Destroy();
  if (m_windowContext) CGfxContext(m_windowContext).Destroy();
}

void CBusyIndicator::StopThread() {
  if (!m_thread) return;
  m_thread->Stop(0);
  // An idle thread waits without limit; the signal brings it back to its ShouldStop test.
  m_signal.Set();
  m_thread->Stop(1);
}

// --- Reasons ---------------------------------------------------------------------------------

void CBusyIndicator::AddReason(int reason, const char* text) {
  {
    CLockScope lock(m_lock);
    Slot* free = nullptr;
    Slot* held = nullptr;
    for (Slot& slot : m_slots) {
      if (slot.reason == reason) {
        held = &slot;
        break;
      }
      // The search goes on past a free slot, since the reason may be held further along. The last
      // free one wins, so an empty table fills from slot 4 down.
      if (slot.reason == 0) free = &slot;
    }
    // A repeated reason keeps its first text. With all five slots held by others, a new reason is
    // dropped.
    if (held) {
      ++held->useCount;
    } else if (free) {
      free->reason = reason;
      free->useCount = 1;
      free->text.SetText(text ? text : "");
    }
  }
  m_signal.Set();
}

void CBusyIndicator::RemoveReason(int reason) {
  CLockScope lock(m_lock);
  for (Slot& slot : m_slots) {
    if (slot.reason != reason) continue;
    if (slot.useCount > 0 && --slot.useCount == 0) {
      FreeSlot(slot);
      m_signal.Set();
    }
    return;
  }
}

void CBusyIndicator::ClearFirst() {
  CLockScope lock(m_lock);
  // Slots are looked through from 0 up, so of two reasons added to an empty table the second is
  // cleared first.
  for (Slot& slot : m_slots) {
    if (slot.reason == 0) continue;
    FreeSlot(slot);
    m_signal.Set();
    return;
  }
}

void CBusyIndicator::FreeSlot(Slot& slot) {
  slot.reason = 0;
  slot.useCount = 0;
  slot.text.SetText("");
}

bool CBusyIndicator::IsBusy() {
  CLockScope lock(m_lock);
  for (const Slot& slot : m_slots) {
    if (slot.reason != 0) return true;
  }
  return false;
}

int CBusyIndicator::GetReason(int slot) {
  CLockScope lock(m_lock);
  return slot >= 0 && slot < kSlots ? m_slots[slot].reason : 0;
}

int CBusyIndicator::GetUseCount(int slot) {
  CLockScope lock(m_lock);
  return slot >= 0 && slot < kSlots ? m_slots[slot].useCount : 0;
}

CString CBusyIndicator::GetCaption() {
  CLockScope lock(m_lock);
  return m_caption;
}

int CBusyIndicator::GetFrameIndex() {
  CLockScope lock(m_lock);
  return m_frameIndex;
}

// --- The thread ------------------------------------------------------------------------------

void CBusyIndicator::Run() {
  // The animation goes on while the user-interface thread waits (a log-in, a box): this thread
  // draws it on the window itself, under the paint and graphics locks.
  plat::ui::DrawOnWindowsFromThisThread();
  while (!ShouldStop()) {
    const bool active = IsBusy();
    // A reason removed after IsBusy costs at most one more frame, as the next round asks again.
    Draw(!active);
    m_signal.WaitFor(active ? kStepMs : CSignal::kInfinite);
  }
}

void CBusyIndicator::Draw(bool idle) {
  CLockScope lock(m_lock);
  if (!m_frameContext || !m_windowContext) return;
  if (idle) {
    const int height = m_captionHeight > m_frameHeight ? m_captionHeight : m_frameHeight;
    const CRect area(m_x, m_y, m_x + m_captionWidth + m_frameWidth + kCaptionGap, m_y + height);
    m_target->InvalidateRect(area, TRUE);
    // Frame 0 is a caption frame, so the next busy spell shows its text with the first picture.
    m_frameIndex = 0;
    m_captionSlot = 0;
    return;
  }
  {
    CLockScope graphics(CGraphicsLock::Get());
    CLockScope paint(*m_paintLock);
    CDC* dc = m_target->GetDC();
    if (!dc) return;
    const int left = m_frameIndex * m_frameWidth;
    m_frameContext->PutBitmapSection(left, 0, left + m_frameWidth, m_frameHeight, 0, 0, *m_strip->GetBitmap());
    // With 12 frames the caption is drawn at frames 0, 5 and 10, then at 0 again after the wrap.
    if (m_frameIndex % kCaptionEvery == 0) DrawCaption(dc);
    m_target->ReleaseDC(dc);
    m_windowContext->Blit(*m_frameContext, 0, 0, m_frameWidth, m_frameHeight, m_x, m_y, gfx::kReplace);
  }
  ++m_framesDrawn;
  m_frameIndex = (m_frameIndex + 1) % m_frameCount;
}

void CBusyIndicator::DrawCaption(CDC* dc) {
  if (m_font) dc->SelectObject(m_font);
  dc->SetTextColor(RGB(0, 255, 0));
  dc->SetBkColor(RGB(0, 0, 0));
  dc->SetBkMode(OPAQUE);
  // The search starts where the last one stopped and skips free or textless slots. With slots 1
  // and 4 in use, a start at 0 draws 1, the next starts at 2 and draws 4, and the one after begins
  // at 0 again.
  for (int looked = 0; looked < kSlots; ++looked) {
    const Slot& slot = m_slots[m_captionSlot];
    if (slot.reason == 0 || slot.text.Length() == 0) {
      m_captionSlot = (m_captionSlot + 1) % kSlots;
      continue;
    }
    const CSize size = dc->GetTextExtent(slot.text.Text());
    // A shorter caption would leave the end of the longer one standing.
    if (m_captionWidth != 0 && m_captionWidth != size.cx) {
      dc->FillSolidRect(m_captionX, m_captionY, m_captionWidth + 1, m_captionHeight, RGB(0, 0, 0));
    }
    dc->TextOut(m_captionX, m_captionY, slot.text.Text());
    m_caption = slot.text.Text();
    m_captionWidth = size.cx;
    m_captionHeight = size.cy;
    break;
  }
  m_captionSlot = (m_captionSlot + 1) % kSlots;
}
