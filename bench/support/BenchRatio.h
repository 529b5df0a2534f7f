// What every benchmark program here shares: the benchmarks it registers, an
// optional fixed iteration count, and the closing line with its own rate
// against its baseline's from the same run and the ratio of their times.
//
// --iterations=N runs every benchmark exactly N times (for timing whole
// processes side by side). With --benchmark_repetitions the medians are
// compared; --benchmark_enable_random_interleaving=true mixes the
// repetitions of ours and the baseline, so a drifting machine moves both.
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

// Keeps each benchmark's time per iteration (nanoseconds) for the ratio:
// the median of its repetitions when there are several.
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
      times[name] = clock_ == Clock::kCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;

 private:
  Clock clock_;
  std::map<std::string, bool> medians_;
};

// Registers the cases, runs what the command line selects and, when both
// ours and its baseline ran, hands their times per iteration (ns) to print.
inline int RunWithRatio(int argc, char** argv, Clock clock, std::initializer_list<Case> cases,
                        const std::string& ours, const std::string& baseline,
                        const std::function<void(double ours_ns, double baseline_ns)>& print) {
  long iterations = 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
      iterations = std::strtol(argv[i] + 13, nullptr, 10);
    } else {
      args.push_back(argv[i]);
    }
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
  auto a = reporter.times.find(ours);
  auto b = reporter.times.find(baseline);
  if (a != reporter.times.end() && b != reporter.times.end() && a->second > 0 && b->second > 0) {
    print(a->second, b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
