// The closures that wait to run on the XMPP thread. The main thread appends,
// the XMPP thread takes the oldest (one per message) or empties it at
// tear-down; the lock is held for the queue operation only, so a running
// closure may queue another one.
#pragma once

#include <deque>
#include <functional>

#include "GameLib/talk/base/criticalsection.h"

namespace buzz {

class NotifierQueue {
 public:
  using Closure = std::function<void()>;

  void append(const Closure& closure);
  // Runs the oldest closure outside the lock; false when there was none.
  bool runOldest();
  void clear();
  size_t size() const;

 private:
  std::deque<Closure> closures_;
  mutable talk_base::CriticalSection lock_;
};

}  // namespace buzz
