#pragma once
// Things that change the nation's simulation parameters (items, sciences, cell events):
// the parameters they affect with one factor each, and the people needed to operate them.

class CModifierInfo {
 public:
  virtual ~CModifierInfo() = default;
  virtual const int* GetModifiers(int& count) const = 0;
  virtual const float* GetFactors() const = 0;
  virtual int GetOperators() const = 0;
  virtual int GetId() const = 0;
};
