#pragma once
// The trend monitor as the rest of the model posts to it: model events {code, value} that the
// monitor hands to the advisor on its next tick. Callable from any thread, with the nation and
// world locks held.
#include <cstdint>

#include "model/CModelEvent.h"

class CTrendMonitor {
 public:
  using enum CModelEvent::Code;

  virtual ~CTrendMonitor() = default;
  // The value is a number or a pointer, by code; records made for the event pass with it.
  virtual void PostEvent(int code, std::intptr_t value) = 0;
};
