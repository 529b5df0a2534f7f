/*
 * Formats a failed check into one error line under the tag Check.
 */
#include "platform/Check.h"

#include "platform/SystemLog.h"

namespace plat {

void logFailedCheck(const char* file, int line, const char* condition) {
  SystemLog::print(LOG_PRIO_ERROR, "Check", "%s:%d: check failed: %s", file, line, condition);
}

}  // namespace plat
