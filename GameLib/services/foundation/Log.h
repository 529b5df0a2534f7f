// The system's one logger. Lines whose level passes the mask go to the system
// log under their tag; error lines are also appended to a daily file in the
// writable folder.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/jni/Java.h"

namespace zorva {

class Log {
 public:
  enum LOGLEVEL {
    LOG_ERROR = 1,
    LOG_WARNING = 2,
    LOG_DEBUG = 4,
    LOG_INFO = 8,
    LOG_NOTICE = 16,
    LOG_TRACE = 32,
  };

  static constexpr size_t kMaxLineChars = 65535;

  static Log* getInstance();
  static void Destruct();

  void writeLog(int level, const char* tag, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  // One text only: it is the message, logged under the default tag.
  void writeLog(int level, const char* text);
  // A ready-made message (no formatting arguments).
  void writeLog(int level, const char* tag, const std::string& format);
  void WriteLog(int level, const char* tag, const std::string& format, va_list args);

  void writeToFile(const std::string& line);
  std::string getLogFileName() const;
  static std::string getTimeStamp();

  void setFileWrite(bool on, const std::string& fileName);
  uint32_t getLogMask() const { return m_logMask; }
  void setLogMask(uint32_t mask) { m_logMask = mask; }

  static int priorityForLevel(int level);

 private:
  Log() = default;
  void writeLine(int level, const char* tag, const std::string& message);

  uint32_t m_logMask = 1;
  bool m_isFileWrite = false;
  const char* m_defaultTag = "\t";
  std::string m_logFileName;

  static std::atomic<Log*> m_logger;
};

void setFileWriteJNI(bool on);

// A debug or an error line under `tag`, formatted as printf formats.
void logDebug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zorva

extern "C" {
jstring Java_com_zorva_DeviceHelper_OLog_getLogFileName(JNIEnv* env, jclass cls);
jstring Java_com_zorva_DeviceHelper_OLog_getTimeStamp(JNIEnv* env, jclass cls);
}
