#pragma once
// The 9-pixel strip along an option list's right edge with an up and a down arrow button, each
// click scrolling the list by one row.
#include "widgets/CCanvasWnd.h"
#include "widgets/CImageButton.h"

class COptionListCtrl;
class CScreenServices;

class CScrollButtonPair : public CCanvasWnd, public CButtonClickSink {
 public:
  CScrollButtonPair() : CCanvasWnd(true) {}

  void SetOwner(COptionListCtrl* owner) { m_owner = owner; }
  // The strip as a visible child of `parent`, then its two buttons.
  BOOL Create(CWnd* parent);
  void OnButtonClicked(CImageButton* button) override;

  CImageButton& GetUpButton() { return m_up; }
  CImageButton& GetDownButton() { return m_down; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  CImageButton m_up;
  CImageButton m_down;
  COptionListCtrl* m_owner = nullptr;
};

// The arrow pictures of every strip, from the screen's skin: up and down, each normal, pressed
// and highlighted. The screen calls it once its skin is loaded.
void LoadScrollArrowPictures(CScreenServices* services);
