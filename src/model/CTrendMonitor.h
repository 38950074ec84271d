#pragma once
// The trend monitor as the rest of the model posts to it: model events {code, value} that the
// monitor hands to the advisor on its next tick. Callable from any thread, with the nation and
// world locks held.
#include <cstdint>

class CTrendMonitor {
 public:
  // Model event codes posted by the nation's knowledge and cells.
  enum Event { EV_SCIENCE_LEARNED = 1, EV_ITEM_INVENTED = 2, EV_RESOURCE_FOUND = 3,
               EV_EPIDEMIC = 16, EV_RIOT = 17, EV_FESTIVAL = 18 };

  virtual ~CTrendMonitor() = default;
  // The value is a number or a pointer, by code; records made for the event pass with it.
  virtual void PostEvent(int code, std::intptr_t value) = 0;
};
