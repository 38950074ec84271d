#pragma once
// The kinds of temporary condition that run in one own cell: an epidemic, a riot and an
// appreciation festival. Each kind multiplies some of the cell's simulation parameters; a running
// event is an instance of its kind that the cell owns and that counts down its remaining cycles.
#include <cstdint>

#include "model/CDefinition.h"
#include "model/CModifierInfo.h"

class CCellEventKind : public CDefinition, public CModifierInfo {
 public:
  enum Kind { EPIDEMIC = 1, RIOT = 2, FESTIVAL = 3 };

  // The kind with that id, or null.
  static const CCellEventKind* Get(int kind);
  // A new running instance of the kind: its parameters and a full count of remaining cycles.
  CCellEventKind* CreateInstance() const;

  const int* GetModifiers(int& count) const override {
    count = m_parameterCount;
    return m_parameters;
  }
  const float* GetFactors() const override { return m_factors; }
  int GetOperators() const override { return 0; }
  int GetId() const override { return m_id; }

  // The cell flag bit that marks the kind running, and the model event its start posts.
  std::uint32_t FlagBit() const { return m_flagBit; }
  int EventCode() const { return m_eventCode; }

  int m_parameterCount = 0;
  const int* m_parameters = nullptr;  // shared with the kind
  const float* m_factors = nullptr;   // shared with the kind
  int m_remainingCycles = 0;          // a kind's duration; an instance's cycles left

 private:
  CCellEventKind(int id, const char* name, int count, const int* parameters, const float* factors,
                 int duration, std::uint32_t flagBit, int eventCode);

  std::uint32_t m_flagBit;
  int m_eventCode;
};
