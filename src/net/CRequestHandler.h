#pragma once

// The target of every incoming request: the world link's dispatcher. Answers a result code:
// 0 done, 17 postpone (tried again on a later pass), any other a failure that is logged.
class CRequestHandler {
 public:
  virtual ~CRequestHandler() = default;
  virtual int ProcessRequest(const unsigned char* data, int length) = 0;
};
