/*
 * Tells the main thread by a Linux rule: the first thread's id equals the process id. The check
 * builds its message from that and ends the process on a mismatch.
 */
#include "platform/MainThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/SystemLog.h"

namespace plat {

namespace {

long threadId() { return syscall(SYS_gettid); }

}  // namespace

bool onMainThread() { return threadId() == static_cast<long>(getpid()); }

void checkMainThread(const char* member, const char* caller) {
  if (onMainThread()) return;
  // The question mark stands in the message if the thread's name cannot be read.
  char name[32] = "?";
  pthread_getname_np(pthread_self(), name, sizeof name);
  char text[512];
  std::snprintf(text, sizeof text, "%s is for the main thread only; called%s%s on thread %ld (%s), the main thread is %ld",
                member, caller ? " from " : "", caller ? caller : "", threadId(), name, static_cast<long>(getpid()));
  SystemLog::write(LOG_PRIO_ERROR, "MainThread", text);
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

}  // namespace plat
