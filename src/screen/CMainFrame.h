#pragma once
// The client's main window: borderless, 640 x 480 (scaled for a display of more pixels per inch)
// and centred, with no system caption; the game draws a caption strip of its own above the cell
// map view, with a minimize and a close button, and the frame realizes the game palette made
// from the palette resource. Closing it runs the application's shut-down first.
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"

namespace gfx {
class Context;
}
class CAppPort;
class CViewPlacement;
struct CComponentWiring;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kPaletteResource = 1;
  static constexpr int kNoButton = -2;

  CMainFrame() = default;
  ~CMainFrame() override;

  // The application, shut down when the frame closes, and the cell map view, kept at the place
  // the game screen gave it.
  void SetWiring(const CComponentWiring& wiring);
  // The caption strip above the cell map view and its two buttons, from the view's place.
  void LayoutCaption();
  const CRect& GetCaptionRect() const { return m_captionRect; }
  const CRect& GetCloseRect() const { return m_closeRect; }
  const CRect& GetMinimizeRect() const { return m_minimizeRect; }
  bool HasGamePalette() const { return m_palette.GetSafeHandle() != nullptr; }
  // The hit code of the caption button held down, kNoButton when none.
  int GetPressedButton() const { return m_pressed; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  BOOL OnQueryNewPalette() override;
  void OnActivateApp(BOOL bActive, DWORD dwThreadID) override;
  void OnClose() override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnPaint() override;
  void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

 private:
  // Whether the display shows colours through a palette of its own.
  static bool NeedsPalette(CDC* dc);
  // The palette resource made into the game palette and the frame's kit context; false when the
  // resource is missing or malformed.
  bool MakeGamePalette();
  int RealizeKitPalette();
  CRect ButtonRect(int hit) const;
  void DrawButton(CDC* dc, int hit, bool pushed);
  void DrawButton(int hit, bool pushed);

  CAppPort* m_app = nullptr;
  CViewPlacement* m_view = nullptr;
  CPalette m_palette;
  gfx::Context* m_kitContext = nullptr;
  CRect m_captionRect;
  CRect m_closeRect;
  CRect m_minimizeRect;
  bool m_active = true;
  bool m_captured = false;
  int m_pressed = kNoButton;
  bool m_closing = false;
};
