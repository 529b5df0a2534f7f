#include "platform/SystemLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
SystemLog::Sink& sinkSlot() {
  static SystemLog::Sink sink;
  return sink;
}
std::atomic<bool>& echo() {
  static std::atomic<bool> on{std::getenv("TIVOKA_QUIET_LOG") == nullptr};
  return on;
}

char priorityLetter(int priority) {
  switch (priority) {
    case LOG_PRIO_VERBOSE: return 'V';
    case LOG_PRIO_DEBUG: return 'D';
    case LOG_PRIO_INFO: return 'I';
    case LOG_PRIO_WARN: return 'W';
    case LOG_PRIO_ERROR: return 'E';
    default: return '?';
  }
}

}  // namespace

void SystemLog::write(int priority, const char* tag, const char* text) {
  SystemLogLine line{priority, tag ? tag : "", text ? text : ""};
  if (echo().load()) {
    std::fprintf(stderr, "%c/%s: %s", priorityLetter(priority), line.tag.c_str(), line.text.c_str());
    if (line.text.empty() || line.text.back() != '\n') std::fputc('\n', stderr);
  }
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sinkSlot()) sinkSlot()(line);
}

void SystemLog::print(int priority, const char* tag, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  write(priority, tag, buffer);
}

void SystemLog::setSink(Sink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sinkSlot() = std::move(sink);
}

void SystemLog::setEchoToStderr(bool on) { echo().store(on); }

bool SystemLog::hasReader() {
  if (echo().load()) return true;
  std::lock_guard<std::mutex> lock(sinkMutex());
  return static_cast<bool>(sinkSlot());
}

RecordingSystemLog::RecordingSystemLog() {
  SystemLog::setSink([this](const SystemLogLine& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  });
}

RecordingSystemLog::~RecordingSystemLog() { SystemLog::setSink(nullptr); }

std::vector<SystemLogLine> RecordingSystemLog::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void RecordingSystemLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace plat
