// The base library's own diagnostic log. One LogMessage is one line: the
// caller writes into stream(), and the destructor hands the finished line to
// the platform debug log and to every registered output stream whose
// threshold the severity reaches. Every threshold starts at NO_LOGGING, so
// nothing is written until someone configures an output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <sstream>
#include <string>
#include <utility>

#include "GameLib/talk/base/criticalsection.h"

namespace talk_base {

class StreamInterface;

struct ConstantLabel {
  int value;
  const char* label;
};
#define KLABEL(x) { x, #x }
#define LASTLABEL { 0, 0 }

// The label of the first entry with `value`, or null.
const char* FindLabel(int value, const ConstantLabel entries[]);
// "No error" for 0; else the table's label, or the value as "0x%08x".
std::string ErrorName(int err, const ConstantLabel* err_table);

enum LoggingSeverity {
  LS_SENSITIVE = 0,
  LS_VERBOSE = 1,
  LS_INFO = 2,
  LS_WARNING = 3,
  LS_ERROR = 4,
};

enum LogErrorContext {
  ERRCTX_NONE = 0,
  ERRCTX_ERRNO = 1,  // the system's text for the errno value is added
};

class LogMessage {
 public:
  static constexpr int NO_LOGGING = LS_ERROR + 1;

  LogMessage(const char* file, int line, LoggingSeverity sev, LogErrorContext err_ctx = ERRCTX_NONE,
             int err = 0, const char* module = nullptr);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostream& stream() { return print_stream_; }

  static const char* Describe(LoggingSeverity sev);
  static const char* DescribeFile(const char* file);

  // Lines of this severity or higher start with the source position.
  static void LogContext(int min_sev);
  static void LogThreads(bool on = true);
  static void LogTimestamps(bool on = true);
  static void ResetTimestamps();

  static void LogToDebug(int min_sev);
  static int GetLogToDebug() { return dbg_sev_; }

  // Destroys every registered stream, then registers `stream` (when not null).
  static void LogToStream(StreamInterface* stream, int min_sev);
  static void AddLogToStream(StreamInterface* stream, int min_sev);
  // Unregisters the first entry for `stream`; the caller keeps the stream.
  static void RemoveLogToStream(StreamInterface* stream);
  // Lowest threshold for `stream`, or of all streams when it is null.
  static int GetLogToStream(StreamInterface* stream = nullptr);

  static int GetMinLogSeverity() { return min_sev_; }

  // Words: "tstamp", "thread", a level word, "file" and "debug" (which take
  // the last level given).
  static void ConfigureLogging(const char* params, const char* filename);
  static int ParseLogSeverity(const std::string& value);

  // Test access to the flags that only get stored.
  static bool thread_flag() { return thread_; }
  static bool timestamp_flag() { return timestamp_; }

  static void OutputToDebug(const std::string& msg, LoggingSeverity severity);
  static void OutputToStream(StreamInterface* stream, const std::string& msg);

 private:
  typedef std::list<std::pair<StreamInterface*, int>> StreamList;

  static void UpdateMinLogSeverity();
  void WriteToStreams(const std::string& text);

  std::ostringstream print_stream_;
  LoggingSeverity severity_;
  std::string extra_;

  static int min_sev_;
  static int dbg_sev_;
  static int ctx_sev_;
  static CriticalSection crit_;
  static StreamList streams_;
  static bool thread_;
  static bool timestamp_;
  static uint32_t start_;
};

// The tag under which lines reach the platform log.
extern const char kLogTag[];

struct LogMultilineState {
  size_t unprintable_count_[2] = {0, 0};
};

// Multi-line dumps are switched off in this system.
void LogMultiline(LoggingSeverity level, const char* label, bool input, const void* data,
                  size_t len, bool hex_mode, LogMultilineState* state);

// No-op assertion hook.
void LogAssert(const char* function, const char* file, int line, const char* expression);

// Ends the process.
void Break();

}  // namespace talk_base

// Formats the message and ends the process.
[[noreturn]] void Fatal(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
