#include "model/CAdvisor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/CComponentWiring.h"
#include "model/CGoodsInfo.h"
#include "model/CModelEvent.h"
#include "model/CNation.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "model/ModelEventRecords.h"
#include "model/SimMath.h"

namespace {

// The largest float below 2^31 and the smallest 32-bit integer: values between them truncate
// to an int without overflow.
constexpr double kLargestValue = 2147483520.0;
constexpr double kSmallestValue = -2147483648.0;

// Arrays of n entries made with new, for the trend monitor to take over.
template <size_t n>
int* NewArray(const int (&values)[n]) {
  int* array = new int[n];
  std::copy_n(values, n, array);
  return array;
}

}  // namespace

void CAdvisor::SetWiring(const CComponentWiring& wiring) {
  m_nation = wiring.nation;
  CTrendMonitor* monitor = wiring.trendMonitor;
  if (!monitor) return;
  // Rises and drops of resource points, food and population in per cent over a period.
  monitor->SetWatches(NewArray({CStatisticSource::STAT_RESOURCE_POINTS, CStatisticSource::STAT_FOOD_RESERVE,
                                CStatisticSource::STAT_POPULATION}),
                      3, NewArray({CModelEvent::EV_POINTS_TREND, CModelEvent::EV_FOOD_TREND, CModelEvent::EV_POPULATION_TREND}),
                      NewArray({20, 30, 20}), NewArray({-10, -10, -10}));
  // Scrap consumption and production that stay low or medium, and scrap used up.
  monitor->SetBands(NewArray({CStatisticSource::STAT_SCRAP_CONSUMPTION, CStatisticSource::STAT_SCRAP_CONSUMPTION,
                              CStatisticSource::STAT_SCRAP_PRODUCTION, CStatisticSource::STAT_SCRAP_PRODUCTION,
                              CStatisticSource::STAT_SCRAP_ALL_CONSUMED}),
                    5,
                    NewArray({CModelEvent::EV_SCRAP_CONSUMPTION_LOW, CModelEvent::EV_SCRAP_CONSUMPTION_MEDIUM,
                              CModelEvent::EV_SCRAP_PRODUCTION_LOW, CModelEvent::EV_SCRAP_PRODUCTION_MEDIUM,
                              CModelEvent::EV_SCRAP_ALL_CONSUMED}),
                    NewArray({0, 50, 0, 50, 0}), NewArray({49, 89, 49, 89, 0}), NewArray({30, 120, 30, 120, 30}));
}

// Until the advice reactions are built, events are released unanswered.
int CAdvisor::OnModelEvent(int code, std::intptr_t value) {
  DeleteModelEventValue(code, value);
  return 0;
}

// ---- Valuation ----

float CAdvisor::EstimateValue(const CScienceDef* science, int level, int fromCurrentLevel) {
  if (!science || !m_nation || level < 0 || !m_nation->IsScienceKnown(science->m_id)) return 0.0f;
  const std::int64_t base = fromCurrentLevel ? m_nation->GetScienceLevel(science->m_id) : 1;
  // The products are taken in 64 bits: levels far above any the server sends would wrap.
  const double value = (std::pow(static_cast<double>(level), 2.3) * 0.00001 + 1.0) * (10000.0 * level) +
                       static_cast<double>(25000 * (level - base)) + 0.5;
  return static_cast<float>(std::clamp(value, kSmallestValue, kLargestValue));
}

int CAdvisor::ComputeCost(const RWOrdered& goods) {
  std::int64_t total = 0;
  for (RWCollectable* member : goods) {
    const auto* entry = static_cast<const CStockEntry*>(member);
    const auto* info = dynamic_cast<const CGoodsInfo*>(entry->m_definition);
    // A science is bought by the level, so its price is the whole price.
    const double units = info && info->GetKind() == GOODS_SCIENCE ? 1.0 : entry->m_count;
    total += sim::Nearest(units * entry->m_limitPrice);
  }
  return sim::Saturate(total);
}

int CAdvisor::CanAfford(const RWOrdered& goods) {
  if (!m_nation) return 0;
  return m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS) >= ComputeCost(goods) ? 1 : 0;
}
