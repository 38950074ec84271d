#pragma once
// The advisor as the trend monitor reaches it: the observer of every model event.
#include <cstdint>

class CAdvisor {
 public:
  virtual ~CAdvisor() = default;

  // Reacts to one model event on the tick thread; a record the value points to becomes the
  // advisor's. 1 when a reaction handled the code.
  virtual int OnModelEvent(int code, std::intptr_t value) = 0;
};
