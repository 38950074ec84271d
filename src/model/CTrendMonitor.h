#pragma once
// The trend monitor as the rest of the model posts to it: model events {code, value} that the
// monitor hands to the advisor on its next tick. Callable from any thread, with the nation and
// world locks held.
#include <cstdint>

class CTrendMonitor {
 public:
  // Model event codes posted by the nation's knowledge, cells and cycles.
  enum Event { EV_SCIENCE_LEARNED = 1, EV_ITEM_INVENTED = 2, EV_RESOURCE_FOUND = 3,
               EV_RESOURCE_USED_UP = 6, EV_EPIDEMIC = 16, EV_RIOT = 17, EV_FESTIVAL = 18,
               EV_POINTS_LOST = 19, EV_POINTS_WINDFALL = 20, EV_FOOD_LOST = 21,
               EV_FOOD_WINDFALL = 22, EV_RESOURCES_LOST = 23, EV_RESOURCES_WINDFALL = 24,
               EV_CELL_NEWS = 25 };

  virtual ~CTrendMonitor() = default;
  // The value is a number or a pointer, by code; records made for the event pass with it.
  virtual void PostEvent(int code, std::intptr_t value) = 0;
};
