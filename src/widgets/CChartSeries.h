#pragma once
// One line of a chart: a small ring of the latest samples of one statistic. The chart that owns
// it guards it with its lock.
#include <cstdint>

#include "platform/gfx/Color.h"
#include "platform/sys/CString.h"

class CStatisticSource;

class CChartSeries {
 public:
  static constexpr int kMaxSamples = 20;

  // The capacity is kept within 0..kMaxSamples.
  CChartSeries(CStatisticSource* source, int statistic, COLORREF colour, int capacity);

  // Reads the statistic and stores it.
  void Sample();
  // Stores a sample; the first one after construction or a reset fills the whole ring, so a
  // fresh line starts flat at that value.
  void Store(int value);
  void Reset();
  // Over the whole ring: INT_MAX and INT_MIN for an empty one.
  int Minimum() const;
  int Maximum() const;
  // Age 0 is the newest sample.
  int SampleAt(int age) const;
  // The statistic's display name, asked of the source the first time.
  const CString& GetName();

  CStatisticSource* GetSource() const { return m_source; }
  int GetStatistic() const { return m_statistic; }
  COLORREF GetColour() const { return m_colour; }
  int GetCapacity() const { return m_capacity; }

 private:
  int m_next = 0;
  int m_capacity;
  std::int32_t m_samples[kMaxSamples] = {};
  CStatisticSource* m_source;
  int m_statistic;
  COLORREF m_colour;
  bool m_first = true;
  CString m_name;
};
