// What every benchmark program here shares: the benchmarks it registers, an
// optional fixed iteration count, and the closing lines with its own figures
// against its baseline's from the same run.
//
// Unless the command line says otherwise, every benchmark runs five
// repetitions, interleaved at random with the other benchmarks' (so a
// machine that drifts moves ours and the baseline alike), and only their
// aggregates are printed; the closing lines compare medians.
// --iterations=N runs every benchmark exactly N times, once (for timing whole
// processes side by side).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

enum class Clock { kCpu, kReal };

struct Case {
  const char* name;
  void (*run)(benchmark::State&);
};

// Keeps each benchmark's time per iteration (nanoseconds, whatever unit it
// prints in) for the closing lines: the median of its repetitions when there
// are several.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(Clock clock) : clock_(clock) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string& name = run.run_name.function_name;
      if (!median && medians_.count(name)) continue;
      if (median) medians_[name] = true;
      const double inUnit = clock_ == Clock::kCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      times[name] = inUnit * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;

 private:
  Clock clock_;
  std::map<std::string, bool> medians_;
};

// Median time per iteration (ns) of every benchmark that ran, by name.
using Times = std::map<std::string, double>;

// Registers the cases, runs what the command line selects and hands the
// medians to `print`.
inline int RunAndReport(int argc, char** argv, Clock clock, std::initializer_list<Case> cases,
                        const std::function<void(const Times& times)>& print) {
  long iterations = 0;
  bool repetitionsGiven = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
      iterations = std::strtol(argv[i] + 13, nullptr, 10);
    } else {
      if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
      args.push_back(argv[i]);
    }
  }
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!repetitionsGiven && iterations == 0) {
    args.insert(args.begin() + (args.empty() ? 0 : 1), {repetitions, interleaved, aggregates});
  }
  for (const Case& c : cases) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(c.name, c.run);
    if (clock == Clock::kReal) b->UseRealTime();
    if (iterations > 0) b->Iterations(iterations);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(clock);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print(reporter.times);
  benchmark::Shutdown();
  return 0;
}

// The same for one of ours against one baseline: `print` gets both times
// when both ran.
inline int RunWithRatio(int argc, char** argv, Clock clock, std::initializer_list<Case> cases,
                        const std::string& ours, const std::string& baseline,
                        const std::function<void(double ours_ns, double baseline_ns)>& print) {
  return RunAndReport(argc, argv, clock, cases, [&](const Times& times) {
    auto a = times.find(ours);
    auto b = times.find(baseline);
    if (a != times.end() && b != times.end() && a->second > 0 && b->second > 0) print(a->second, b->second);
  });
}

}  // namespace benchsupport
