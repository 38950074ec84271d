#pragma once
// The news ticker as the model and the world link write to it: a line that runs for some
// seconds (or until cleared), and the sink that owns its record and hears of a click on it.
#include "platform/gfx/Color.h"

class CCollectableString;
class CEventSink;

class CNewsTicker {
 public:
  virtual ~CNewsTicker() = default;

  // The text is copied; the record goes back to the sink (OnEvent or ReleaseEvent).
  virtual void AddMessage(const CCollectableString* text, COLORREF colour, int seconds, CEventSink* sink,
                          void* record) = 0;
};
