/*
 * Keeps a text label fitted inside a framed panel. The panel must exist first, being the label's
 * parent; after that a new size goes whole to the panel and, less the border on both sides, to the
 * label.
 */
#include "screen/CFramedLabelWnd.h"

bool CFramedLabelWnd::Create(CWnd* parent) {
  if (!CCanvasWnd::Create(parent, false)) return false;
  return m_label.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, CRect(0, 0, 0, 0), this, 1) !=
         FALSE;
}

void CFramedLabelWnd::SetRect(int x, int y, int width, int height) {
  MovePane(x, y, width, height);
  m_label.SetWindowPos(nullptr, FRAME_BORDER_WIDTH, FRAME_BORDER_HEIGHT, width - 2 * FRAME_BORDER_WIDTH,
                       height - 2 * FRAME_BORDER_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFramedLabelWnd::SetSize(int width, int height) {
  SetPaneSize(width, height);
  // The zero coordinates are ignored under SWP_NOMOVE, so the label stays where SetRect put it.
  m_label.SetWindowPos(nullptr, 0, 0, width - 2 * FRAME_BORDER_WIDTH, height - 2 * FRAME_BORDER_HEIGHT,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
