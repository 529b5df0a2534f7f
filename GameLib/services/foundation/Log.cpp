/*
 * Filters, formats and writes log lines. The logging calls test the level against the mask, build
 * the message and meet in writeLine, which adds the newline, writes to the system log and, for
 * errors or when file writing is on, appends to a file. A tab as the format marks a call that
 * carries its message in the tag. One heap instance is shared through an atomic pointer and made
 * on first use, also after Destruct.
 */
#include "GameLib/services/foundation/Log.h"

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace zorva {

std::atomic<Log*> Log::m_logger{nullptr};

namespace {
// Built inside a function so that a static initialiser in another file can log before this file's
// own globals are set up.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Keeps each line whole when threads append at the same time.
std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

// Most lines are short: they are formatted on the stack, and only a longer
// one takes a buffer of its size (never zero-filled: vsnprintf writes it).
std::string formatV(const char* format, va_list args) {
  char small[1024];
  va_list again;
  // vsnprintf uses up the argument list, so a second pass needs a copy taken before the first.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  std::string line;
  if (n < 0) {
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    // n is the full length without the terminator: 1023 fits the stack buffer, 1024 comes here,
    // and 70,000 is cut to 65,535.
    const size_t length = std::min(static_cast<size_t>(n), Log::kMaxLineChars);
    std::unique_ptr<char[]> large(new char[length + 1]);
    std::vsnprintf(large.get(), length + 1, format, again);
    line.assign(large.get(), length);
  }
  va_end(again);
  return line;
}
}  // namespace

// Every log call asks for the instance: once it exists that is one load.
Log* Log::getInstance() {
  // Pairs with the release store below, so a thread that sees the pointer also sees the finished
  // object.
  if (Log* log = m_logger.load(std::memory_order_acquire)) return log;
  std::lock_guard<std::mutex> lock(instanceMutex());
  Log* log = m_logger.load(std::memory_order_relaxed);
  if (!log) {
    log = new Log();
    m_logger.store(log, std::memory_order_release);
  }
  return log;
}

void Log::Destruct() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete m_logger.exchange(nullptr, std::memory_order_acq_rel);
}

int Log::priorityForLevel(int level) {
  // Expects a single level bit; a combination such as 3 falls through to the error priority.
  switch (level) {
    case LOG_ERROR: return plat::LOG_PRIO_ERROR;
    case LOG_WARNING: return plat::LOG_PRIO_WARN;
    case LOG_DEBUG: return plat::LOG_PRIO_DEBUG;
    case LOG_INFO: return plat::LOG_PRIO_INFO;
    case LOG_NOTICE: return plat::LOG_PRIO_INFO;
    case LOG_TRACE: return plat::LOG_PRIO_DEBUG;
    default: return plat::LOG_PRIO_ERROR;
  }
}

void Log::writeLog(int level, const char* tag, const char* format, ...) {
  // Levels are bits: the initial mask 1 lets only LOG_ERROR through, and 5 would add LOG_DEBUG.
  // Testing here spares a dropped line the copy of its format.
  if (!format || (static_cast<uint32_t>(level) & m_logMask) == 0) return;
  va_list args;
  va_start(args, format);
  WriteLog(level, tag, std::string(format), args);
  va_end(args);
}

void logDebug(const char* tag, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  Log::getInstance()->WriteLog(Log::LOG_DEBUG, tag, format, args);
  va_end(args);
}

void logError(const char* tag, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  Log::getInstance()->WriteLog(Log::LOG_ERROR, tag, format, args);
  va_end(args);
}

void Log::writeLog(int level, const char* text) {
  if ((static_cast<uint32_t>(level) & m_logMask) == 0) return;
  writeLine(level, m_defaultTag, text ? text : "");
}

void Log::writeLog(int level, const char* tag, const std::string& format) {
  if ((static_cast<uint32_t>(level) & m_logMask) == 0) return;
  if (format == "\t") {
    writeLine(level, m_defaultTag, tag ? tag : "");
    return;
  }
  // The text is taken literally, so a percent sign in it stays as it is.
  std::string message = format.substr(0, kMaxLineChars);
  writeLine(level, tag, message);
}

void Log::WriteLog(int level, const char* tag, const std::string& format, va_list args) {
  if ((static_cast<uint32_t>(level) & m_logMask) == 0) return;
  if (format == "\t") {
    writeLine(level, m_defaultTag, tag ? tag : "");
    return;
  }
  writeLine(level, tag, formatV(format.c_str(), args));
}

void Log::writeLine(int level, const char* tag, const std::string& message) {
  // The message and its newline share one 65,535-character limit, so a
  // message that fills it loses the newline.
  std::string line = message.substr(0, kMaxLineChars);
  if (line.size() < kMaxLineChars) line += '\n';
  plat::SystemLog::write(priorityForLevel(level), tag ? tag : "", line.c_str());
  // Trace lines are kept out of the file even when file writing is on, and errors go in even when
  // it is off.
  if (level != LOG_TRACE && (m_isFileWrite || level == LOG_ERROR)) writeToFile(line);
}

void Log::writeToFile(const std::string& line) {
  // Worked out for each line, so the default file changes with the local date.
  std::string path = getLogFileName();
  std::lock_guard<std::mutex> lock(fileMutex());
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out.is_open()) {
    plat::SystemLog::print(plat::LOG_PRIO_ERROR, "File Error", "Can't Open %s Log File",
                           path.c_str());
    return;
  }
  out << line;
  out.close();
}

std::string Log::getLogFileName() const {
  std::string folder = plat::FileUtils::getInstance()->getWritablePath();
  if (!m_logFileName.empty()) return folder + m_logFileName;
  std::string stamp = getTimeStamp();
  // Keeps what stands before the space, the date alone, and adds ".log.txt".
  return folder + stamp.substr(0, stamp.find(' ')) + ".log.txt";
}

std::string Log::getTimeStamp() {
  // Nineteen characters and the terminator fill it exactly; a longer format needs a larger buffer.
  char buffer[20];
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

// An empty fileName brings back the dated default name.
void Log::setFileWrite(bool on, const std::string& fileName) {
  std::fprintf(stderr, "Log::setFileWrite\n");
  m_isFileWrite = on;
  m_logFileName = fileName;
  setFileWriteJNI(on);
}

void setFileWriteJNI(bool on) {
  plat::jni::JavaRegistry::getInstance()->callStatic("com/zorva/DeviceHelper/OLog", "setFileWrite",
                                                     "(Z)V", {on});
}

}  // namespace zorva

extern "C" jstring Java_com_zorva_DeviceHelper_OLog_getLogFileName(JNIEnv* env, jclass) {
  return env->newStringUTF(zorva::Log::getInstance()->getLogFileName());
}

extern "C" jstring Java_com_zorva_DeviceHelper_OLog_getTimeStamp(JNIEnv* env, jclass) {
  return env->newStringUTF(zorva::Log::getTimeStamp());
}
