#include "GameLib/talk/base/taskrunner.h"

#include <algorithm>

#include "GameLib/talk/base/task.h"
#include "GameLib/talk/base/timeutils.h"

namespace talk_base {

TaskRunner::TaskRunner() : TaskParent(this), next_timeout_task_(nullptr), tasks_running_(false) {}

TaskRunner::~TaskRunner() {
  // Abort all children, then delete every task without the time-out check.
  AbortAllChildren();
  InternalRunTasks(true);
}

void TaskRunner::StartTask(Task* task) {
  tasks_.push_back(task);
  UpdateTaskTimeout(task, 0);
  WakeTasks();
}

int64_t TaskRunner::MonotonicTime() {
  const uint32_t now = static_cast<uint32_t>(CurrentTime());
  if (!clock_read_) {
    clock_read_ = true;
    monotonic_now_ = now;
    last_clock_ = now;
  } else {
    // Steps are read modulo 2^32, so the wrap is only another step forward;
    // a clock that went back is held until it catches up.
    const int32_t step = TimeDiff(now, last_clock_);
    if (step > 0) {
      monotonic_now_ += step;
      last_clock_ = now;
    }
  }
  return monotonic_now_;
}

void TaskRunner::RunTasks() { InternalRunTasks(false); }

void TaskRunner::InternalRunTasks(bool in_destructor) {
  if (tasks_running_) return;  // no nesting
  tasks_running_ = true;

  int64_t previous_timeout_time = next_task_timeout();

  bool did_run = true;
  while (did_run) {
    did_run = false;
    // Tasks started during the pass are appended and reached in it.
    for (size_t i = 0; i < tasks_.size(); ++i) {
      while (!tasks_[i]->Blocked()) {
        tasks_[i]->Step();
        did_run = true;
      }
    }
  }

  bool need_timeout_recalc = false;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i]->IsDone()) {
      Task* task = tasks_[i];
      if (next_timeout_task_ && task->unique_id() == next_timeout_task_->unique_id()) {
        next_timeout_task_ = nullptr;
        need_timeout_recalc = true;
      }
      delete task;
      tasks_[i] = nullptr;
    }
  }
  tasks_.erase(std::remove(tasks_.begin(), tasks_.end(), nullptr), tasks_.end());

  if (need_timeout_recalc) RecalcNextTimeout(nullptr);
  if (!in_destructor) CheckForTimeoutChange(previous_timeout_time);

  tasks_running_ = false;
}

void TaskRunner::PollTasks() {
  while (next_timeout_task_ && next_timeout_task_->TimedOut()) {
    Task* old_timeout_task = next_timeout_task_;
    next_timeout_task_->Wake();
    WakeTasks();
    // Go on only when the tracked task changed meanwhile.
    if (next_timeout_task_ == nullptr || old_timeout_task->unique_id() == next_timeout_task_->unique_id())
      break;
  }
}

int64_t TaskRunner::next_task_timeout() const {
  return next_timeout_task_ ? next_timeout_task_->timeout_time() : 0;
}

void TaskRunner::UpdateTaskTimeout(Task* task, int64_t previous_task_timeout_time) {
  int64_t previous_timeout_time = next_task_timeout();
  bool task_is_timeout_task =
      next_timeout_task_ != nullptr && task->unique_id() == next_timeout_task_->unique_id();
  if (task_is_timeout_task) previous_timeout_time = previous_task_timeout_time;

  if (task->timeout_time()) {
    if (task_is_timeout_task && task->timeout_time() > previous_task_timeout_time) {
      // Moved later: another task may now be due first.
      RecalcNextTimeout(nullptr);
    } else if (next_timeout_task_ == nullptr || task->timeout_time() <= next_timeout_task_->timeout_time()) {
      next_timeout_task_ = task;
    }
  } else if (task_is_timeout_task) {
    RecalcNextTimeout(task);
  }

  if (!tasks_running_) CheckForTimeoutChange(previous_timeout_time);
}

void TaskRunner::RecalcNextTimeout(Task* exclude_task) {
  int64_t next_timeout_time = 0;
  next_timeout_task_ = nullptr;
  for (Task* task : tasks_) {
    if (!task->IsDone() && task->timeout_time() > 0 &&
        !(exclude_task && exclude_task->unique_id() == task->unique_id())) {
      if (next_timeout_time == 0 || task->timeout_time() <= next_timeout_time) {
        next_timeout_time = task->timeout_time();
        next_timeout_task_ = task;
      }
    }
  }
}

void TaskRunner::CheckForTimeoutChange(int64_t previous_timeout_time) {
  int64_t next_timeout = next_task_timeout();
  bool timeout_change = (previous_timeout_time == 0 && next_timeout != 0) ||
                        next_timeout < previous_timeout_time ||
                        (previous_timeout_time != next_timeout &&
                         previous_timeout_time <= MonotonicTime());
  if (timeout_change) OnTimeoutChange();
}

}  // namespace talk_base
