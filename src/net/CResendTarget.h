#pragma once
#include <memory>

struct CritData;

// Receives the pending critical packets whose resend falls due: the transport.
class CResendTarget {
 public:
  virtual ~CResendTarget() = default;
  virtual void OnResendTimer(std::unique_ptr<CritData> record) = 0;
};
