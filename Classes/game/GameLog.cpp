/*
 * Formats trace lines into a 1024-byte buffer, cutting longer ones, and writes them out only while
 * somebody reads the log.
 */
#include "Classes/game/GameLog.h"

#include <cstdarg>
#include <cstdio>

#include "platform/SystemLog.h"

void gameEngineLog(const char* format, ...) {
  if (!plat::SystemLog::hasReader()) return;  // the engine logs on every step
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  plat::SystemLog::write(plat::LOG_PRIO_DEBUG, "GAME", line);
}
