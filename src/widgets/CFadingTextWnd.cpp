/*
 * Shows a text that fades to black and back when it is changed. Setting the window's text runs
 * Fade twice, out with the old text and in with the new; each step sets the colour and has Render
 * draw the text into the off-screen picture and copy it. The caller is held up until both fades
 * end, about 550 ms or more.
 */
#include "widgets/CFadingTextWnd.h"

#include "platform/gfx/Text.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CDC.h"
#include "widgets/CGfxContext.h"
#include "widgets/FramePictures.h"

namespace {

constexpr int kFadeSteps = 5;
constexpr int kFadeStepMs = 55;

}  // namespace

CFadingTextWnd::~CFadingTextWnd() {
  if (m_hWnd) DestroyWindow();
  DetachShared();
}

void CFadingTextWnd::AttachPalette(HPALETTE palette) {
  // The handle is shared. Detach lets go of it without deleting it, which the wrapper's destructor
  // would do.
  m_palette.Detach();
  if (palette) m_palette.Attach(palette);
}

void CFadingTextWnd::AttachFont(HFONT font) {
  m_font.Detach();
  if (font) m_font.Attach(font);
}

void CFadingTextWnd::DetachShared() {
  m_palette.Detach();
  m_font.Detach();
}

LRESULT CFadingTextWnd::OnSetText(WPARAM, LPARAM lParam) {
  Fade(false);
  const char* text = reinterpret_cast<const char*>(lParam);
  m_text = text ? text : "";
  Fade(true);
  return 0;
}

void CFadingTextWnd::Fade(bool fadeIn) {
  const int target[3] = {GetRValue(m_targetColour), GetGValue(m_targetColour), GetBValue(m_targetColour)};
  int channel[3] = {0, 0, 0};
  if (!fadeIn) {
    for (int c = 0; c < 3; ++c) channel[c] = target[c];
  }
  for (int step = 0; step < kFadeSteps; ++step) {
    const plat::Tick start = plat::TickCount();
    for (int c = 0; c < 3; ++c) {
      const int delta = target[c] / kFadeSteps;
      channel[c] = (channel[c] + (fadeIn ? delta : -delta)) & 0xFF;
      // Division drops the remainder, so the last step sets the end colour exactly: a target of
      // 128 goes 25, 50, 75, 100, 128.
      if (step == kFadeSteps - 1) channel[c] = fadeIn ? target[c] : 0;
    }
    m_currentColour = PALETTERGB(channel[0], channel[1], channel[2]);
    if (m_hWnd) {
      CClientDC dc(this);
      Render(&dc, step == 0);
    }
    const plat::Tick spent = plat::TickElapsed(plat::TickCount(), start);
    // Drawing time counts towards the step, so the pace holds while drawing takes less than 55 ms.
    if (spent < kFadeStepMs) plat::SleepMs(kFadeStepMs - spent);
  }
}

void CFadingTextWnd::Render(CDC* dc, BOOL realize) {
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  if (HasContexts()) {
    CRect client = CanvasRect();
    // Tiling wipes the text of the step before, since the text itself is drawn transparent.
    if (Background()) TilePicture(ctx, 0, 0, client.Width(), client.Height(), Background());
    CDC* text = CDC::FromHandle(MemoryDC());
    text->SetTextColor(m_currentColour);
    if (realize && m_palette.GetSafeHandle()) {
      dc->SelectPalette(&m_palette, FALSE);
      dc->RealizePalette();
    }
    if (m_font.GetSafeHandle()) text->SelectObject(&m_font);
    text->SetBkMode(TRANSPARENT);
    text->DrawText(m_text, client, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    CopyToWindow();
  }
  ctx.Lock(false);
}

void CFadingTextWnd::OnPaint() {
  CPaintDC dc(this);
  Render(&dc, TRUE);
}

void CFadingTextWnd::OnDestroy() {
  CCanvasWnd::OnDestroy();
  DetachShared();
}
