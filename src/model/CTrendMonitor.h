#pragma once
// Watches the nation for the advisor. Any thread posts model events {code, value}; once a
// second, on the tick thread, the monitor hands them to its observer in the order posted and
// adds findings of its own: rises and drops of watched statistics against the value about
// twenty ticks earlier, shortages and crowding on every tick, and statistics that stay inside a
// band for a period.
//
// The monitor's lock is a leaf: posters hold the nation's and world's locks, so the tick reads
// statistics and calls the observer with the monitor's lock released.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/CModelEvent.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"

class CAdvisor;
class CStatisticSource;

class CTrendMonitor : public CTickListener {
 public:
  using enum CModelEvent::Code;

  explicit CTrendMonitor(CStatisticSource* source);
  ~CTrendMonitor() override;
  CTrendMonitor(const CTrendMonitor&) = delete;
  CTrendMonitor& operator=(const CTrendMonitor&) = delete;

  // The observer of every event; without one, events are dropped (their records freed).
  void SetObserver(CAdvisor* observer);

  // Queues an event for the next tick; callable from any thread, with any lock held. A record
  // the value points to passes to the observer.
  virtual void PostEvent(int code, std::intptr_t value);

  // Watch i: statistic ids[i], reported as codes[i] with 0 when its change over a period falls
  // below lowPercents[i] % of the reference, with 1 when it rises above highPercents[i] %. The
  // arrays (made with new[], `count` entries each) become the monitor's.
  void SetWatches(int* ids, int count, int* codes, int* highPercents, int* lowPercents);
  // Band i: statistic ids[i] reported as codes[i] with its value after it has been inside
  // lows[i]..highs[i] on periods[i] ticks. The arrays become the monitor's.
  void SetBands(int* ids, int count, int* codes, int* lows, int* highs, int* periods);

  void Tick() override;
  // Drops the queued events (freeing their records) and starts the watches and bands afresh.
  void Reset();

 private:
  static constexpr int kRing = 20;  // slots 0..9 the reference, 10..19 the current period
  static constexpr int kSamples = 10;

  // What the tick read of the source before taking the lock.
  struct Reading;
  Reading Read();
  // Samples, evaluates and counts under the lock; answers the findings to deliver.
  std::vector<CModelEvent> Evaluate(const Reading& reading);
  void Deliver(const std::vector<CModelEvent>& events);

  CLock m_lock;
  std::vector<CModelEvent> m_queue;
  CStatisticSource* m_source;
  CAdvisor* m_observer = nullptr;

  int m_watchCount = 0;
  std::unique_ptr<int[]> m_rings;  // kRing slots per watch
  std::unique_ptr<int[]> m_watchIds, m_watchCodes, m_lowPercents, m_highPercents;
  int m_sampleIndex = 0;

  int m_bandCount = 0;
  std::unique_ptr<int[]> m_bandIds, m_bandCodes, m_bandLows, m_bandHighs, m_bandCounters, m_bandPeriods;
};
