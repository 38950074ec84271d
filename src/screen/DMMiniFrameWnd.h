#pragma once
// The floating messages window: a small-caption popup in which the messages notice shows beside
// the notice of the dialog pane. It is a member of the game screen, so its window going does not
// delete it.
#include "platform/ui/CFrameWnd.h"

class DMMiniFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(DMMiniFrameWnd)

 public:
  DMMiniFrameWnd() = default;
  ~DMMiniFrameWnd() override;

  BOOL OnEraseBkgnd(CDC* pDC) override;

 protected:
  void PostNcDestroy() override {}
};
