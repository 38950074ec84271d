#pragma once
// A text that fades out and in again whenever it changes: the paged story text. The owner
// attaches the game palette and its font (shared handles, let go when the window goes, never
// deleted), sets the colour the text fades to, creates the window with its own device context
// and sets texts with SetWindowText. A change takes about 550 ms of the calling thread.
#include "platform/ui/CGdiObject.h"
#include "widgets/CCanvasWnd.h"

class CFadingTextWnd : public CCanvasWnd {
 public:
  CFadingTextWnd() : CCanvasWnd(true) {}
  ~CFadingTextWnd() override;

  void AttachPalette(HPALETTE palette);
  void AttachFont(HFONT font);
  void SetTargetColour(COLORREF colour) { m_targetColour = colour; }
  // Five steps from black to the target colour (in) or back (out), each at least 55 ms.
  void Fade(bool fadeIn);
  const CString& GetText() const { return m_text; }
  COLORREF GetCurrentColour() const { return m_currentColour; }

  LRESULT OnSetText(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnDestroy() override;

 private:
  // Draws the text in the current colour into the off-screen picture and copies it to the
  // window through `dc`; with `realize` the palette is realized first.
  void Render(CDC* dc, BOOL realize);
  void DetachShared();

  CString m_text;
  CPalette m_palette;
  CFont m_font;
  COLORREF m_currentColour = PALETTERGB(0, 0, 0);
  COLORREF m_targetColour = PALETTERGB(255, 255, 255);
};
