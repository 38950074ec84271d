#pragma once

// One periodic step, called on the tick thread once per interval.
class CTickListener {
 public:
  virtual ~CTickListener() = default;
  virtual void Tick() = 0;
};
