#include "model/CTrendMonitor.h"

#include <algorithm>

#include "model/CAdvisor.h"
#include "model/ModelEventRecords.h"
#include "model/CStatisticSource.h"

namespace {

// Levels below or above which the nation is short of something or crowded.
constexpr int kLowMorale = 63;
constexpr int kCrowded = 204;
constexpr int kContentMorale = 191;
constexpr int kUnknown = -1;  // the source's answer for a figure it cannot give yet

// change < percent % of reference, or >, without the product leaving 64 bits.
bool Below(std::int64_t change, int percent, int reference) {
  return change < std::int64_t{percent} * reference / 100;
}
bool Above(std::int64_t change, int percent, int reference) {
  return change > std::int64_t{percent} * reference / 100;
}

}  // namespace

struct CTrendMonitor::Reading {
  bool simulating = false;
  bool sampled = false;
  std::vector<int> watched;  // one per watch, when a sample is due
  int population = 0, food = 0, points = 0, morale = kUnknown, crowding = kUnknown;
  std::vector<int> bands;  // one per band rule
};

CTrendMonitor::CTrendMonitor(CStatisticSource* source) : m_source(source) { m_queue.reserve(10); }

CTrendMonitor::~CTrendMonitor() {
  for (const CModelEvent& event : m_queue) DeleteModelEventValue(event.m_code, event.m_value);
}

void CTrendMonitor::SetObserver(CAdvisor* observer) {
  CLockScope scope(m_lock);
  m_observer = observer;
}

void CTrendMonitor::PostEvent(int code, std::intptr_t value) {
  CLockScope scope(m_lock);
  m_queue.emplace_back(code, value);
}

void CTrendMonitor::SetWatches(int* ids, int count, int* codes, int* highPercents, int* lowPercents) {
  CLockScope scope(m_lock);
  m_watchIds.reset(ids);
  m_watchCodes.reset(codes);
  m_highPercents.reset(highPercents);
  m_lowPercents.reset(lowPercents);
  m_watchCount = std::max(count, 0);
  m_rings.reset(new int[static_cast<size_t>(m_watchCount) * kRing]());
  m_sampleIndex = 0;
}

void CTrendMonitor::SetBands(int* ids, int count, int* codes, int* lows, int* highs, int* periods) {
  CLockScope scope(m_lock);
  m_bandIds.reset(ids);
  m_bandCodes.reset(codes);
  m_bandLows.reset(lows);
  m_bandHighs.reset(highs);
  m_bandPeriods.reset(periods);
  m_bandCount = std::max(count, 0);
  m_bandCounters.reset(new int[static_cast<size_t>(m_bandCount)]());
}

void CTrendMonitor::Reset() {
  CLockScope scope(m_lock);
  for (const CModelEvent& event : m_queue) DeleteModelEventValue(event.m_code, event.m_value);
  m_queue.clear();
  // As SetWatches and SetBands left them: no sample and no band counted yet.
  if (m_rings) std::fill_n(m_rings.get(), static_cast<size_t>(m_watchCount) * kRing, 0);
  m_sampleIndex = 0;
  if (m_bandCounters) std::fill_n(m_bandCounters.get(), m_bandCount, 0);
}

void CTrendMonitor::Tick() {
  // Swapped out, so that events posted while these are delivered wait for the next tick.
  std::vector<CModelEvent> due;
  {
    CLockScope scope(m_lock);
    due.swap(m_queue);
  }
  Deliver(due);
  const Reading reading = Read();
  if (reading.simulating) Deliver(Evaluate(reading));
}

void CTrendMonitor::Deliver(const std::vector<CModelEvent>& events) {
  CAdvisor* observer;
  {
    CLockScope scope(m_lock);
    observer = m_observer;
  }
  for (const CModelEvent& event : events) {
    if (observer) {
      observer->OnModelEvent(event.m_code, event.m_value);
    } else {
      DeleteModelEventValue(event.m_code, event.m_value);
    }
  }
}

// The source takes the nation's lock, so it is read with the monitor's lock released.
CTrendMonitor::Reading CTrendMonitor::Read() {
  Reading reading;
  if (!m_source) return reading;
  reading.simulating = m_source->GetStatistic(CStatisticSource::STAT_CYCLES) != 0;
  if (!reading.simulating) return reading;

  std::vector<int> watchIds, bandIds;
  {
    CLockScope scope(m_lock);
    if (m_sampleIndex < kSamples) watchIds.assign(m_watchIds.get(), m_watchIds.get() + m_watchCount);
    bandIds.assign(m_bandIds.get(), m_bandIds.get() + m_bandCount);
    reading.sampled = m_sampleIndex < kSamples;
  }
  for (int id : watchIds) reading.watched.push_back(m_source->GetStatistic(id));
  reading.population = m_source->GetStatistic(CStatisticSource::STAT_POPULATION);
  reading.food = m_source->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE);
  reading.points = m_source->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS);
  reading.morale = m_source->GetStatistic(CStatisticSource::STAT_AVERAGE_MORALE);
  reading.crowding = m_source->GetStatistic(CStatisticSource::STAT_AVERAGE_POPULATION);
  for (int id : bandIds) reading.bands.push_back(m_source->GetStatistic(id));
  return reading;
}

std::vector<CModelEvent> CTrendMonitor::Evaluate(const Reading& reading) {
  std::vector<CModelEvent> found;
  CLockScope scope(m_lock);

  // A period of ten samples, then one tick that compares its last sample with the reference.
  if (m_sampleIndex < kSamples) {
    // Watches set or reset since the reading wait for the next tick.
    if (reading.sampled && static_cast<int>(reading.watched.size()) == m_watchCount) {
      for (int i = 0; i < m_watchCount; ++i) {
        m_rings[static_cast<size_t>(i) * kRing + kSamples + static_cast<size_t>(m_sampleIndex)] =
            reading.watched[static_cast<size_t>(i)];
      }
      ++m_sampleIndex;
    }
  } else {
    for (int i = 0; i < m_watchCount; ++i) {
      int* ring = &m_rings[static_cast<size_t>(i) * kRing];
      const int reference = ring[0];
      const std::int64_t change = std::int64_t{ring[kRing - 1]} - reference;
      if (Below(change, m_lowPercents[i], reference)) {
        found.emplace_back(m_watchCodes[i], 0);
      } else if (Above(change, m_highPercents[i], reference)) {
        found.emplace_back(m_watchCodes[i], 1);
      }
      ring[0] = ring[kSamples];  // the period's first sample is the next reference
    }
    m_sampleIndex = 0;
  }

  if (reading.food < reading.population / 2) found.emplace_back(EV_FOOD_SHORT, 0);
  if (reading.points < reading.population) found.emplace_back(EV_POINTS_SHORT, 0);
  if (reading.morale != kUnknown && reading.morale < kLowMorale) found.emplace_back(EV_MORALE_LOW, 0);
  if (reading.crowding != kUnknown && reading.crowding > kCrowded && reading.morale < kContentMorale) {
    found.emplace_back(EV_CROWDED, 0);
  }

  if (static_cast<int>(reading.bands.size()) != m_bandCount) return found;
  for (int i = 0; i < m_bandCount; ++i) {
    const int value = reading.bands[static_cast<size_t>(i)];
    if (value < m_bandLows[i] || value > m_bandHighs[i]) continue;
    if (++m_bandCounters[i] < m_bandPeriods[i]) continue;
    m_bandCounters[i] = 0;
    found.emplace_back(m_bandCodes[i], value);
  }
  return found;
}
