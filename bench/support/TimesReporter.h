#pragma once
// Console output of the benchmarks, keeping each benchmark's figures (its real time per iteration,
// its counters and its label) so that a program can print its comparisons after the run. A
// figure is the median of the repetitions: five unless the command line asks for others.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
  // The thread's processor time per iteration, in nanoseconds: for work on the benchmark's own
  // thread alone, which a machine shared with others slows less than the clock's time.
  double CpuNs(const std::string& name) const { return Figure(name, kCpuTime); }
  // The value of one of the benchmark's counters, 0 when it has none of that name.
  double Counter(const std::string& name, const std::string& counter) const { return Figure(name, counter); }

 private:
  using Figures = std::map<std::string, double>;
  static constexpr const char* kTime = "";
  static constexpr const char* kCpuTime = " cpu";

  static Figures FiguresOf(const Run& run) {
    const double unit = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    Figures figures{{kTime, run.GetAdjustedRealTime() * unit}, {kCpuTime, run.GetAdjustedCPUTime() * unit}};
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

// A ratio's goal: at most or at least `limit`.
struct Goal {
  enum Kind { AT_MOST, AT_LEAST } kind;
  double limit;
};

// Prints the ratio beside its goal and whether the median met it; answers that.
inline bool ReportRatio(const std::string& what, double ratio, const std::string& of, Goal goal) {
  const bool met = goal.kind == Goal::AT_MOST ? ratio <= goal.limit : ratio >= goal.limit;
  std::printf("  %-44s %7.2f x %-30s goal: %s %.2f  %s\n", what.c_str(), ratio, of.c_str(),
              goal.kind == Goal::AT_MOST ? "at most" : "at least", goal.limit, met ? "met" : "NOT MET");
  return met;
}

// A new folder of the run's own under the temporary folder, for the logs the code under test
// writes; empty when none could be made.
inline std::string MakeLogFolder(const char* program) {
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/" + program + "-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!mkdtemp(path.data())) return std::string();
  std::printf("logs in %s\n", path.data());
  return path.data();
}

// Runs the selected benchmarks, five repetitions each in random turns unless the command line
// says otherwise, reporting their aggregates only, then hands their figures to `summary`.
template <typename Summary>
int RunBenchmarks(int argc, char** argv, Summary summary) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    return std::any_of(args.begin() + 1, args.end(), [&](const char* arg) { return std::strncmp(arg, flag, std::strlen(flag)) == 0; });
  };
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  // The repetitions of all the benchmarks in turns: the machine's drift falls on each alike.
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
  if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only"))
    args.push_back(aggregates);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}
