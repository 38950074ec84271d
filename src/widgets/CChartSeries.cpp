/*
 * Keeps a ring of samples in which m_next is the slot to write next and so also the oldest one.
 * Store overwrites it and moves on.
 */
#include "widgets/CChartSeries.h"

#include <algorithm>
#include <climits>

#include "model/CStatisticSource.h"

CChartSeries::CChartSeries(CStatisticSource* source, int statistic, COLORREF colour, int capacity)
    : m_capacity(std::clamp(capacity, 0, kMaxSamples)), m_source(source), m_statistic(statistic), m_colour(colour) {}

void CChartSeries::Sample() { Store(m_source ? m_source->GetStatistic(m_statistic) : 0); }

void CChartSeries::Store(int value) {
  if (m_capacity == 0) return;
  if (m_first) {
    m_first = false;
    // Without this the unused zeros would pull Minimum to 0 and squash a line that runs near 5000.
    std::fill(m_samples, m_samples + m_capacity, value);
  }
  m_samples[m_next] = value;
  m_next = (m_next + 1) % m_capacity;
}

void CChartSeries::Reset() {
  m_next = 0;
  std::fill(m_samples, m_samples + m_capacity, 0);
  m_first = true;
}

int CChartSeries::Minimum() const {
  if (m_capacity == 0) return INT_MAX;
  return *std::min_element(m_samples, m_samples + m_capacity);
}

int CChartSeries::Maximum() const {
  if (m_capacity == 0) return INT_MIN;
  return *std::max_element(m_samples, m_samples + m_capacity);
}

int CChartSeries::SampleAt(int age) const {
  if (m_capacity == 0) return 0;
  // With 19 slots and m_next at 0, age 0 gives slot 18. The second remainder keeps a larger age
  // from giving a negative slot: age 20 gives 17.
  const int slot = ((m_next - age + m_capacity - 1) % m_capacity + m_capacity) % m_capacity;
  return m_samples[slot];
}

const CString& CChartSeries::GetName() {
  if (m_name.IsEmpty() && m_source) m_name = m_source->GetStatisticName(m_statistic);
  return m_name;
}
