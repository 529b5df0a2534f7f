// A waitable event, manual or automatic reset, over a mutex and a condition
// variable on the monotonic clock.
#pragma once

#include <pthread.h>

namespace talk_base {

class Event {
 public:
  Event(bool manual_reset, bool initially_signaled);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool Set();
  bool Reset();
  // Waits up to ms milliseconds (-1: no limit); true when signalled. An
  // automatic-reset event is consumed by the waiter it releases.
  bool Wait(int ms);

 private:
  void Initialize();
  bool EnsureInitialized();

  bool is_manual_reset_;
  bool event_status_;
  bool mutex_initialized_ = false;
  pthread_mutex_t event_mutex_;
  bool cond_initialized_ = false;
  pthread_cond_t event_cond_;
};

}  // namespace talk_base
