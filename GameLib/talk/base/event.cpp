#include "GameLib/talk/base/event.h"

#include <ctime>

namespace talk_base {

// The mutex and condition variable are made here rather than on first use:
// first uses may come from two threads at once.
Event::Event(bool manual_reset, bool initially_signaled)
    : is_manual_reset_(manual_reset), event_status_(initially_signaled) {
  Initialize();
}

Event::~Event() {
  if (mutex_initialized_) pthread_mutex_destroy(&event_mutex_);
  if (cond_initialized_) pthread_cond_destroy(&event_cond_);
}

bool Event::EnsureInitialized() { return mutex_initialized_ && cond_initialized_; }

void Event::Initialize() {
  if (!mutex_initialized_) {
    if (pthread_mutex_init(&event_mutex_, nullptr) == 0) mutex_initialized_ = true;
  }
  if (!cond_initialized_) {
    // Deadlines on the monotonic clock: a change of the wall clock must not
    // stretch or cut a wait.
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    if (pthread_cond_init(&event_cond_, &attr) == 0) cond_initialized_ = true;
    pthread_condattr_destroy(&attr);
  }
}

bool Event::Set() {
  if (!EnsureInitialized()) return false;
  pthread_mutex_lock(&event_mutex_);
  event_status_ = true;
  pthread_cond_broadcast(&event_cond_);
  pthread_mutex_unlock(&event_mutex_);
  return true;
}

bool Event::Reset() {
  if (!EnsureInitialized()) return false;
  pthread_mutex_lock(&event_mutex_);
  event_status_ = false;
  pthread_mutex_unlock(&event_mutex_);
  return true;
}

bool Event::Wait(int ms) {
  if (!EnsureInitialized()) return false;
  int error = 0;
  pthread_mutex_lock(&event_mutex_);
  if (ms == -1) {
    while (!event_status_ && error == 0) error = pthread_cond_wait(&event_cond_, &event_mutex_);
  } else {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
      ts.tv_sec++;
      ts.tv_nsec -= 1000000000L;
    }
    while (!event_status_ && error == 0)
      error = pthread_cond_timedwait(&event_cond_, &event_mutex_, &ts);
  }
  bool result = false;
  if (error == 0) {
    if (!is_manual_reset_) event_status_ = false;
    result = true;
  }
  pthread_mutex_unlock(&event_mutex_);
  return result;
}

}  // namespace talk_base
