#pragma once
// The news ticker as its writers reach it: messages added from any thread, scrolling through the
// strip until they expire or are clicked.
#include "platform/gfx/Color.h"

class CCollectableString;
class CEventSink;

class CNewsTickerWnd {
 public:
  virtual ~CNewsTickerWnd() = default;

  // Appends a message (the text is copied) that lives for the given seconds, -1 for ever. The
  // record belongs to the sink, which gets it back when the message is clicked or leaves.
  virtual void AddMessage(const CCollectableString* text, COLORREF colour, int seconds,
                          CEventSink* sink, void* record) = 0;
};
