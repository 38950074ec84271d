#pragma once
// A picture button with three pictures (normal, pressed, highlighted) that reports a click to
// its sink as soon as the button goes down. It highlights while the pointer is over it, holding
// the mouse capture until the pointer leaves.
#include "widgets/CPictureWnd.h"

class CImageButton;

class CButtonClickSink {
 public:
  virtual ~CButtonClickSink() = default;
  virtual void OnButtonClicked(CImageButton* button) = 0;
};

class CImageButton : public CPictureWnd {
 public:
  enum State { STATE_NORMAL = 0, STATE_PRESSED = 1, STATE_HIGHLIGHTED = 2 };

  // Three pictures in state order, kept by the caller.
  void SetPictures(CImage** pictures) { m_pictures = pictures; }
  void SetClickSink(CButtonClickSink* sink) { m_sink = sink; }
  // The window, showing the picture of the current state.
  BOOL Create(CWnd* parent);
  int GetState() const { return m_state; }

  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

 private:
  void ShowState(int state);

  CImage** m_pictures = nullptr;
  CButtonClickSink* m_sink = nullptr;
  int m_state = STATE_NORMAL;
  int m_capture = 0;
};
