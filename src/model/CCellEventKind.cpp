/*
 * Holds a fixed table of event kinds and makes running instances from it. Get hands out a shared
 * entry, and CreateInstance copies it into a new object whose cycle count can run down without
 * touching the table. The parameter and factor arrays are static, so kinds and instances point to
 * the same ones.
 */
#include "model/CCellEventKind.h"

#include <new>

#include "model/CCell.h"

namespace {
// Simulation parameters: 1 farmer productivity, 2 resource mining, 3 resource production,
// 5 healing, 6 birth rate, 7 science advancement rate.
constexpr int kEpidemicParameters[] = {6};
constexpr float kEpidemicFactors[] = {0.6f};
// Paired by index with the factors below: parameter 6 is multiplied by 0.9, parameter 7 by 0.75.
// The count in the table must match both lengths.
constexpr int kRiotParameters[] = {6, 1, 2, 3, 7};
constexpr float kRiotFactors[] = {0.9f, 0.5f, 0.5f, 0.5f, 0.75f};
constexpr int kFestivalParameters[] = {5, 1, 2, 3};
constexpr float kFestivalFactors[] = {1.5f, 1.2f, 1.2f, 1.2f};
}  // namespace

CCellEventKind::CCellEventKind(int id, const char* name, int count, const int* parameters,
                               const float* factors, int duration, std::uint32_t flagBit,
                               int eventCode)
    : CDefinition(id, name),
      m_parameterCount(count),
      m_parameters(parameters),
      m_factors(factors),
      m_remainingCycles(duration),
      m_flagBit(flagBit),
      m_eventCode(eventCode) {}

const CCellEventKind* CCellEventKind::Get(int kind) {
  static const CCellEventKind kinds[] = {
      {EPIDEMIC, "Epidemic", 1, kEpidemicParameters, kEpidemicFactors, 120, CCell::EPIDEMIC, 16},
      {RIOT, "Riot", 5, kRiotParameters, kRiotFactors, 60, CCell::RIOT, 17},
      {FESTIVAL, "Appreciation festival", 4, kFestivalParameters, kFestivalFactors, 60,
       CCell::FESTIVAL, 18},
  };
  if (kind < EPIDEMIC || kind > FESTIVAL) return nullptr;
  // Rows must stay in id order: kind 2 reads row 1, the riot.
  return &kinds[kind - 1];
}

CCellEventKind* CCellEventKind::CreateInstance() const {
  // The caller owns the result, null when memory runs out. Called on a running instance, it would
  // copy the cycles left, not the full duration.
  return new (std::nothrow) CCellEventKind(m_id, Name(), m_parameterCount, m_parameters, m_factors,
                                           m_remainingCycles, m_flagBit, m_eventCode);
}
