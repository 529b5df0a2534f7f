#include "GameLib/talk/base/logging.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameLib/talk/base/stringencode.h"
#include "GameLib/talk/base/timeutils.h"
#include "platform/SystemLog.h"

namespace talk_base {

const char kLogTag[] = "talkbase";

namespace {
// One platform log entry holds at most this many bytes of a line.
const size_t kMaxLogLineSize = 964;

}  // namespace

int LogMessage::min_sev_ = LogMessage::NO_LOGGING;
int LogMessage::dbg_sev_ = LogMessage::NO_LOGGING;
int LogMessage::ctx_sev_ = LS_WARNING;
CriticalSection LogMessage::crit_;
LogMessage::StreamList LogMessage::streams_;
bool LogMessage::thread_ = false;
bool LogMessage::timestamp_ = false;
uint32_t LogMessage::start_ = StartTime();

LogMessage::LogMessage(const char* file, int line, LoggingSeverity sev, LogErrorContext err_ctx,
                       int err, const char* module)
    : severity_(sev) {
  if (sev >= ctx_sev_) {
    print_stream_ << Describe(sev) << "(" << DescribeFile(file) << ":" << line << "): ";
  }
  if (err_ctx != ERRCTX_NONE) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08x", static_cast<unsigned>(err));
    extra_ = std::string("[0x") + hex + "]";
    if (err_ctx == ERRCTX_ERRNO) {
      extra_ += " ";
      extra_ += std::strerror(err);
    }
  }
}

LogMessage::~LogMessage() {
  if (!extra_.empty()) print_stream_ << " : " << extra_;
  print_stream_ << std::endl;
  const std::string text = print_stream_.str();
  if (severity_ >= dbg_sev_) OutputToDebug(text, severity_);
  WriteToStreams(text);
}

const char* LogMessage::Describe(LoggingSeverity sev) {
  switch (sev) {
    case LS_SENSITIVE: return "Sensitive";
    case LS_VERBOSE: return "Verbose";
    case LS_INFO: return "Info";
    case LS_WARNING: return "Warning";
    case LS_ERROR: return "Error";
  }
  return "<unknown>";
}

const char* LogMessage::DescribeFile(const char* file) {
  const char* end1 = std::strrchr(file, '/');
  const char* end2 = std::strrchr(file, '\\');
  if (!end1 && !end2) return file;
  return (end1 > end2) ? end1 + 1 : end2 + 1;
}

void LogMessage::LogContext(int min_sev) { ctx_sev_ = min_sev; }
void LogMessage::LogThreads(bool on) { thread_ = on; }
void LogMessage::LogTimestamps(bool on) { timestamp_ = on; }
void LogMessage::ResetTimestamps() { start_ = talk_base::Time(); }

void LogMessage::LogToDebug(int min_sev) {
  CritScope lock(&crit_);
  dbg_sev_ = min_sev;
  UpdateMinLogSeverity();
}

int LogMessage::GetLogToStream(StreamInterface* stream) {
  CritScope lock(&crit_);
  int sev = NO_LOGGING;
  for (const auto& entry : streams_) {
    if (!stream || stream == entry.first) sev = std::min(sev, entry.second);
  }
  return sev;
}

void LogMessage::AddLogToStream(StreamInterface* stream, int min_sev) {
  CritScope lock(&crit_);
  streams_.push_back(std::make_pair(stream, min_sev));
  UpdateMinLogSeverity();
}

void LogMessage::RemoveLogToStream(StreamInterface* stream) {
  CritScope lock(&crit_);
  for (auto it = streams_.begin(); it != streams_.end(); ++it) {
    if (it->first == stream) {
      streams_.erase(it);
      break;
    }
  }
  UpdateMinLogSeverity();
}

void LogMessage::UpdateMinLogSeverity() {
  int min_sev = dbg_sev_;
  for (const auto& entry : streams_) min_sev = std::min(min_sev, entry.second);
  min_sev_ = min_sev;
}

int LogMessage::ParseLogSeverity(const std::string& value) {
  static const struct {
    const char* name;
    int level;
  } kNames[] = {{"LS_SENSITIVE", LS_SENSITIVE}, {"LS_VERBOSE", LS_VERBOSE}, {"LS_INFO", LS_INFO},
                {"LS_WARNING", LS_WARNING},     {"LS_ERROR", LS_ERROR}};
  for (const auto& n : kNames) {
    if (value == n.name) return n.level;
  }
  if (!value.empty() && value[0] >= '0' && value[0] <= '9') return std::atoi(value.c_str());
  return NO_LOGGING;
}

void LogMessage::OutputToDebug(const std::string& msg, LoggingSeverity severity) {
  if (severity == LS_SENSITIVE) {
    plat::SystemLog::write(plat::LOG_PRIO_INFO, kLogTag, "SENSITIVE");
    std::fputs("SENSITIVE", stderr);
    std::fflush(stderr);
    return;
  }
  int prio;
  switch (severity) {
    case LS_VERBOSE: prio = plat::LOG_PRIO_VERBOSE; break;
    case LS_INFO: prio = plat::LOG_PRIO_INFO; break;
    case LS_WARNING: prio = plat::LOG_PRIO_WARN; break;
    case LS_ERROR: prio = plat::LOG_PRIO_ERROR; break;
    default: prio = 0; break;
  }
  const int size = static_cast<int>(msg.size());
  const int max_piece = static_cast<int>(kMaxLogLineSize);
  if (size < max_piece) {
    plat::SystemLog::print(prio, kLogTag, "%.*s", size, msg.c_str());
  } else {
    const int pieces = (size + max_piece - 1) / max_piece;
    for (int i = 0; i < pieces; ++i) {
      const int offset = i * max_piece;
      const int len = std::min(max_piece, size - offset);
      plat::SystemLog::print(prio, kLogTag, "[%d/%d] %.*s", i + 1, pieces, len,
                             msg.c_str() + offset);
    }
  }
  std::fputs(msg.c_str(), stderr);
  std::fflush(stderr);
}

const char* FindLabel(int value, const ConstantLabel entries[]) {
  for (int i = 0; entries[i].label; ++i) {
    if (value == entries[i].value) return entries[i].label;
  }
  return nullptr;
}

std::string ErrorName(int err, const ConstantLabel* err_table) {
  if (err == 0) return "No error";
  if (err_table) {
    if (const char* value = FindLabel(err, err_table)) return value;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "0x%08x", static_cast<unsigned>(err));
  return buffer;
}

void LogMultiline(LoggingSeverity level, const char* label, bool input, const void* data,
                  size_t len, bool hex_mode, LogMultilineState* state) {}

void LogAssert(const char* function, const char* file, int line, const char* expression) {}

void Break() { std::abort(); }

}  // namespace talk_base

void Fatal(const char* file, int line, const char* format, ...) {
  char msg[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(msg, sizeof(msg), format, args);
  va_end(args);
  std::abort();
}
