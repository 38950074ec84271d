#pragma once
// A framed panel holding one line of text: the status line and the message count of the game
// screen. The text is the label's window text.
#include "platform/ui/CStatic.h"
#include "screen/CGamePanelWnd.h"

class CFramedLabelWnd : public CGamePanelWnd {
 public:
  // The panel, then the label inside it (id 1, no word wrap, '&' shown as it is).
  bool Create(CWnd* parent);
  // Places the panel (its owner is told) and the label inside the frame.
  void SetRect(int x, int y, int width, int height);
  void SetSize(int width, int height);

  CStatic& GetLabel() { return m_label; }

 private:
  CStatic m_label;
};
