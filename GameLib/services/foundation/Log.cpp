#include "GameLib/services/foundation/Log.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace zorva {

Log* Log::m_logger = nullptr;

namespace {
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Orders appends and the size check with the rotation between threads.
std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

std::string formatV(const char* format, va_list args) {
  std::vector<char> buffer(Log::kMaxLineChars + 1);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return std::string();
  return std::string(buffer.data());
}
}  // namespace

Log* Log::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!m_logger) m_logger = new Log();
  return m_logger;
}

void Log::Destruct() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete m_logger;
  m_logger = nullptr;
}

int Log::priorityForLevel(int level) {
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
  if (!format || (static_cast<uint32_t>(level) & m_logMask) == 0) return;
  va_list args;
  va_start(args, format);
  WriteLog(level, tag, std::string(format), args);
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
  if (level != LOG_TRACE && (m_isFileWrite || level == LOG_ERROR)) writeToFile(line);
}

void Log::writeToFile(const std::string& line) {
  std::string path = getLogFileName();
  std::lock_guard<std::mutex> lock(fileMutex());
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && st.st_size + static_cast<long>(line.size()) > kMaxFileBytes) {
    std::rename(path.c_str(), (path + ".old").c_str());
  }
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
  return folder + stamp.substr(0, stamp.find(' ')) + ".log.txt";
}

std::string Log::getTimeStamp() {
  char buffer[20];
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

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
