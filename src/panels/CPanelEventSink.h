#pragma once
// Where the panels of the game screen report: the control events of panel dialogs and property
// pages, and the moves and size changes of the screen's panes. The game screen implements it.
#include "platform/ui/CWnd.h"

// One control event of a panel; valid during the call only.
struct PanelEvent {
  enum Kind { SELECTION_CHANGED = 1, CLICKED_OR_EDITED = 2 };

  CWnd* control;  // the panel's child that sent it, may be null
  int kind;
  int id;  // the control id
};

class CPanelEventSink {
 public:
  virtual ~CPanelEventSink() = default;

  // A control event of the panel in `pane`; `reserved` is always 0. True when the event was
  // taken.
  virtual bool OnPanelEvent(CWnd* pane, const PanelEvent* event, int reserved) = 0;
  // The pane was moved or resized.
  virtual void OnPaneChanged(CWnd* pane) = 0;

  // Where panel dialogs and property pages report: the game screen, once it exists.
  static inline CPanelEventSink* s_dialogSink = nullptr;
  static inline CPanelEventSink* s_pageSink = nullptr;
};
