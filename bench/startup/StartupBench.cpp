// The headless host's launch run (start-up, the splash's first frames, the
// report, the exit) against a program that prints a line, as whole
// processes: run in turn, pair by pair, in one private writable folder that
// has seen one launch already (as a phone that has run the game before),
// removed at the end. Prints the medians of wall and CPU time (user and
// system, the children's own accounting) and the medians of the pairs'
// ratios. Aim: the host within 3 times the small program in both.
//
//   startup_bench [pairs]      (default 21)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchHome.h"

extern char** environ;

namespace {

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  bool ok = false;
};

double ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// One whole process, its output thrown away.
Run runOnce(const char* program) {
  Run run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  benchsupport::BenchHome home;
  if (!home.ok()) {
    std::fprintf(stderr, "no writable folder\n");
    return 1;
  }
  // The first launch makes the store and the chat database; it is not counted.
  if (!runOnce(TIVOKA_HOST).ok || !runOnce(TIVOKA_HELLO).ok) {
    std::fprintf(stderr, "the host or the small program failed\n");
    return 1;
  }
  std::vector<double> hostWall, hostCpu, helloWall, helloCpu, wallRatio, cpuRatio;
  for (int i = 0; i < pairs; ++i) {
    const Run host = runOnce(TIVOKA_HOST);
    const Run hello = runOnce(TIVOKA_HELLO);
    if (!host.ok || !hello.ok) {
      std::fprintf(stderr, "pair %d: a run failed\n", i + 1);
      return 1;
    }
    hostWall.push_back(host.wallMs);
    hostCpu.push_back(host.cpuMs);
    helloWall.push_back(hello.wallMs);
    helloCpu.push_back(hello.cpuMs);
    wallRatio.push_back(host.wallMs / std::max(hello.wallMs, 1e-3));
    // CPU is counted in clock ticks: a program this small may show none.
    if (hello.cpuMs > 0) cpuRatio.push_back(host.cpuMs / hello.cpuMs);
  }
  std::printf("launch run of the host against a small program, %d pairs in turn (medians):\n", pairs);
  std::printf("  host         : wall %.1f ms, CPU %.1f ms\n", median(hostWall), median(hostCpu));
  std::printf("  small program: wall %.1f ms, CPU %.1f ms\n", median(helloWall), median(helloCpu));
  char cpu[64] = "n/a (the small program's CPU time was too small to count)";
  if (!cpuRatio.empty()) std::snprintf(cpu, sizeof cpu, "%.1f", median(cpuRatio));
  std::printf("  ratio of the pairs: wall %.1f, CPU %s (aim: at most 3 for both)\n", median(wallRatio), cpu);
  return 0;
}
