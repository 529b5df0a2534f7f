#include "GameLib/talk/base/taskparent.h"

#include "GameLib/talk/base/task.h"
#include "GameLib/talk/base/taskrunner.h"

namespace talk_base {

TaskParent::TaskParent(Task* derived_instance, TaskParent* parent) : parent_(parent) {
  runner_ = parent->GetRunner();
  parent_->AddChild(derived_instance);
  Initialize();
}

TaskParent::TaskParent(TaskRunner* derived_instance) : parent_(nullptr), runner_(derived_instance) {
  Initialize();
}

void TaskParent::Initialize() {
  children_.reset(new std::set<Task*>());
  child_error_ = false;
}

void TaskParent::AddChild(Task* child) { children_->insert(child); }

bool TaskParent::AllChildrenDone() {
  for (Task* child : *children_)
    if (!child->IsDone()) return false;
  return true;
}

bool TaskParent::AnyChildError() { return child_error_; }

void TaskParent::AbortAllChildren() {
  // A copy: aborting a child removes it from the set.
  std::set<Task*> copy = *children_;
  for (Task* child : copy) child->Abort(true);
}

void TaskParent::OnStopped(Task* task) {
  AbortAllChildren();
  parent_->OnChildStopped(task);
}

void TaskParent::OnChildStopped(Task* child) {
  if (child->HasError()) child_error_ = true;
  children_->erase(child);
}

}  // namespace talk_base
