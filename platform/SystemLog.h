// Stand-in for the device's system log. Lines go to standard error and to an
// optional in-process sink, so tests can read what the core logged.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Priorities as the device log numbers them.
enum LogPriority {
  LOG_PRIO_VERBOSE = 2,
  LOG_PRIO_DEBUG = 3,
  LOG_PRIO_INFO = 4,
  LOG_PRIO_WARN = 5,
  LOG_PRIO_ERROR = 6,
};

struct SystemLogLine {
  int priority;
  std::string tag;
  std::string text;
};

class SystemLog {
 public:
  using Sink = std::function<void(const SystemLogLine&)>;

  static void write(int priority, const char* tag, const char* text);
  static void print(int priority, const char* tag, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  // Installs a sink that sees every line (null removes it). Thread-safe.
  static void setSink(Sink sink);
  // Standard error copy can be silenced (the sink still receives lines).
  static void setEchoToStderr(bool on);
  // False when a line would go nowhere, so callers can skip formatting it.
  static bool hasReader();
};

// A sink that records lines; install it for the lifetime of a test.
class RecordingSystemLog {
 public:
  RecordingSystemLog();
  ~RecordingSystemLog();
  RecordingSystemLog(const RecordingSystemLog&) = delete;
  RecordingSystemLog& operator=(const RecordingSystemLog&) = delete;

  std::vector<SystemLogLine> lines() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<SystemLogLine> lines_;
};

}  // namespace plat
