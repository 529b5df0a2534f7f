// The root of the task tree: owns every started task, steps them until they
// block, deletes finished ones and tracks the earliest time-out.
#pragma once

#include <cstdint>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/taskparent.h"

namespace talk_base {

class Task;

class TaskRunner : public TaskParent, public sigslot::has_slots<> {
 public:
  TaskRunner();
  ~TaskRunner() override;

  // Arrange that RunTasks is called soon.
  virtual void WakeTasks() = 0;
  // The clock for time-outs, in milliseconds. It may be the base library's
  // 32-bit clock: the runner widens it (MonotonicTime) before use.
  virtual int64_t CurrentTime() = 0;

  // CurrentTime() carried past the wrap of its low 32 bits and never going
  // back. Every task deadline (timeout_time, next_task_timeout) is in it.
  int64_t MonotonicTime();

  void StartTask(Task* task);
  void RunTasks();
  void PollTasks();

  void UpdateTaskTimeout(Task* task, int64_t previous_task_timeout_time);

  // The earliest pending time-out, or 0.
  int64_t next_task_timeout() const;

  size_t task_count() const { return tasks_.size(); }

 protected:
  virtual void OnTimeoutChange() {}

 private:
  friend class Task;
  // Takes a task that ended before it was started, so that it is deleted
  // with the finished ones.
  void AdoptStoppedTask(Task* task) { tasks_.push_back(task); }

  void InternalRunTasks(bool in_destructor);
  void CheckForTimeoutChange(int64_t previous_timeout_time);
  void RecalcNextTimeout(Task* exclude_task);

  std::vector<Task*> tasks_;
  Task* next_timeout_task_;
  bool tasks_running_;
  bool clock_read_ = false;
  uint32_t last_clock_ = 0;
  int64_t monotonic_now_ = 0;
};

}  // namespace talk_base
