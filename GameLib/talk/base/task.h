// A cooperative state machine stepped by its runner until it blocks; it may
// own child tasks and carry a time-out (seconds without a change of state).
#pragma once

#include <cstdint>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/taskparent.h"

namespace talk_base {

class Task : public TaskParent {
 public:
  explicit Task(TaskParent* parent);
  ~Task() override;

  int32_t unique_id() { return unique_id_; }

  void Start();
  void Step();
  int GetState() const { return state_; }
  bool HasError() const { return GetState() == STATE_ERROR; }
  bool Blocked() const { return blocked_; }
  bool IsDone() const { return done_; }
  int64_t ElapsedTime();

  // Called from outside to stop the task without any more callbacks.
  void Abort(bool nowake = false);

  bool TimedOut();
  // In the runner's MonotonicTime(); 0 when no time-out is armed.
  int64_t timeout_time() const { return timeout_time_; }
  int timeout_seconds() const { return timeout_seconds_; }
  void set_timeout_seconds(int timeout_seconds);

  sigslot::signal0<> SignalTimeout;

  // Called inside the task to signal that it has new input to process.
  void Wake();

 protected:
  enum {
    STATE_BLOCKED = -1,
    STATE_INIT = 0,
    STATE_START = 1,
    STATE_DONE = 2,
    STATE_ERROR = 3,
    STATE_RESPONSE = 4,
    STATE_NEXT = 5,  // first state free for subclasses
  };

  // Called inside to advise that the task should wake and signal an error.
  void Error();

  int64_t CurrentTime();

  virtual std::string GetStateName(int state) const;
  virtual int Process(int state);
  virtual void Stop();
  virtual int ProcessStart() = 0;
  virtual int ProcessResponse() { return STATE_DONE; }

  void ResetTimeout();
  void ClearTimeout();
  void SuspendTimeout();
  void ResumeTimeout();

  virtual int OnTimeout() { return STATE_DONE; }

 private:
  void Done();

  int state_;
  bool blocked_;
  bool done_;
  bool aborted_;
  bool busy_;
  bool error_;
  bool started_;
  int64_t start_time_;
  int64_t timeout_time_;
  int timeout_seconds_;
  bool timeout_suspended_;
  int32_t unique_id_;

  static int32_t unique_id_seed_;
};

}  // namespace talk_base
