#pragma once
// Console output of the benchmarks, keeping each benchmark's figures (its real time per iteration,
// its counters and its label) so that a program can print its comparisons after the run. With
// --benchmark_repetitions a figure is the median of the repetitions, also when only their
// aggregates are reported (--benchmark_report_aggregates_only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (!Has(name)) m_names.push_back(name);
      m_labels[name] = run.report_label;
      if (run.run_type == Run::RT_Iteration) {
        for (const auto& [figure, value] : FiguresOf(run)) m_repetitions[name][figure].push_back(value);
      } else if (run.aggregate_name == "median") {
        m_medians[name] = FiguresOf(run);
      }
    }
  }

  // The benchmarks that ran without error, in the order they ran (names with their arguments).
  const std::vector<std::string>& Names() const { return m_names; }
  bool Has(const std::string& name) const { return m_labels.count(name) != 0; }
  const std::string& Label(const std::string& name) const { return m_labels.at(name); }
  // Nanoseconds per iteration.
  double Ns(const std::string& name) const { return Figure(name, kTime); }
  // The value of one of the benchmark's counters, 0 when it has none of that name.
  double Counter(const std::string& name, const std::string& counter) const { return Figure(name, counter); }

 private:
  using Figures = std::map<std::string, double>;
  static constexpr const char* kTime = "";

  static Figures FiguresOf(const Run& run) {
    Figures figures{{kTime, run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit)}};
    for (const auto& [counter, value] : run.counters) figures[counter] = value.value;
    return figures;
  }

  // The median the library computed, else the median of the repetitions seen.
  double Figure(const std::string& name, const std::string& figure) const {
    if (const auto median = m_medians.find(name); median != m_medians.end()) {
      const auto value = median->second.find(figure);
      return value == median->second.end() ? 0 : value->second;
    }
    const auto repetitions = m_repetitions.find(name);
    if (repetitions == m_repetitions.end()) return 0;
    const auto values = repetitions->second.find(figure);
    if (values == repetitions->second.end()) return 0;
    std::vector<double> sorted = values->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }

  std::vector<std::string> m_names;
  std::map<std::string, std::string> m_labels;
  std::map<std::string, std::map<std::string, std::vector<double>>> m_repetitions;
  std::map<std::string, Figures> m_medians;
};

// Runs the selected benchmarks, then hands their figures to `summary`.
template <typename Summary>
int RunBenchmarks(int argc, char** argv, Summary summary) {
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}
