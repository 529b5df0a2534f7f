// A request as a closure for the session's request queue: on the XMPP thread
// it creates the task under the session's client, arms its callback, builds
// the request and starts it.
#pragma once

#include <functional>

#include "GameLib/talk/base/taskparent.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

namespace protocol {

// Hands a closure to the XMPP thread (CJabber::StartNotifierTask).
using TaskQueue = std::function<void(std::function<void()>)>;
// The parent of the tasks a closure makes, asked for on the XMPP thread.
using TaskParentSource = std::function<talk_base::TaskParent*()>;

// Without a parent (the session is gone) the closure does nothing.
template <typename Task, typename Build>
std::function<void()> requestClosure(TaskParentSource parent, typename Task::Callback callback,
                                     Build build) {
  return [parent, callback, build] {
    talk_base::TaskParent* owner = parent();
    if (!owner) return;
    auto* task = new Task(owner);
    task->callback = callback;
    build(*task);
    task->Start();
  };
}

// The same under the session's task parent.
template <typename Task, typename Build>
std::function<void()> requestClosure(typename Task::Callback callback, Build build) {
  return requestClosure<Task>(buzz::SessionTaskParent, std::move(callback), std::move(build));
}

}  // namespace protocol
