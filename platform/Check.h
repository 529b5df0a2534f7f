// Checks for states the game never reaches (a screen's hub missing while it
// takes input): a failed check leaves one error line naming where it failed
// and what was false, then returns, so the fault is found instead of a
// button that silently does nothing.
#pragma once

namespace plat {

// Writes "FILE:LINE: check failed: CONDITION" as one error line of the system log.
void logFailedCheck(const char* file, int line, const char* condition);

}  // namespace plat

// When `cond` is false: logs where and what, then `return __VA_ARGS__;`
// (nothing for a void function, else the value given).
#define TIVOKA_CHECK_OR_RETURN(cond, ...)                  \
  do {                                                     \
    if (!(cond)) {                                         \
      ::plat::logFailedCheck(__FILE__, __LINE__, #cond);   \
      return __VA_ARGS__;                                  \
    }                                                      \
  } while (0)
