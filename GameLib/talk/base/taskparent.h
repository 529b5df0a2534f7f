// What every task and the runner share: a place in the task tree.
#pragma once

#include <memory>
#include <set>

namespace talk_base {

class Task;
class TaskRunner;

class TaskParent {
 public:
  TaskParent(Task* derived_instance, TaskParent* parent);
  explicit TaskParent(TaskRunner* derived_instance);
  virtual ~TaskParent() = default;

  TaskParent* GetParent() { return parent_; }
  TaskRunner* GetRunner() { return runner_; }

  // The nearest ancestor that answers for code; null when none does.
  virtual TaskParent* GetParent(int code) { return parent_ ? parent_->GetParent(code) : nullptr; }

  bool AllChildrenDone();
  bool AnyChildError();
  void AbortAllChildren();

 protected:
  void OnStopped(Task* task);
  void AddChild(Task* child);

 private:
  void Initialize();
  void OnChildStopped(Task* child);

  TaskParent* parent_;
  TaskRunner* runner_;
  bool child_error_;
  std::unique_ptr<std::set<Task*>> children_;
};

}  // namespace talk_base
