#pragma once
// Console output of the benchmarks, keeping each benchmark's real time per iteration so that a
// program can print its comparisons after the run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        m_ns[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }
  bool Has(const std::string& name) const { return m_ns.count(name) != 0; }
  // Nanoseconds per iteration of a benchmark that ran.
  double Ns(const std::string& name) const { return m_ns.at(name); }

 private:
  std::map<std::string, double> m_ns;
};

// Runs the selected benchmarks, then hands their times to `summary`.
template <typename Summary>
int RunBenchmarks(int argc, char** argv, Summary summary) {
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}
