#pragma once
#include "platform/coll/RWCollectable.h"

// Every walk in the model: reset or obtain the iterator, then while HasMore, take Next.
class CIterator {
 public:
  virtual ~CIterator() = default;
  virtual bool HasMore() = 0;
  virtual RWCollectable* Next() = 0;
};
