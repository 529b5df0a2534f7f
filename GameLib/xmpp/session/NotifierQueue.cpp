/*
 * Keeps closures first in, first out: append adds at the back, runOldest takes from the front, and
 * every access to the deque is made under lock_.
 */
#include "GameLib/xmpp/session/NotifierQueue.h"

#include <utility>

namespace buzz {

void NotifierQueue::append(const Closure& closure) {
  talk_base::CritScope scope(&lock_);
  closures_.push_back(closure);
}

bool NotifierQueue::runOldest() {
  Closure next;
  {
    talk_base::CritScope scope(&lock_);
    if (closures_.empty()) return false;
    next = std::move(closures_.front());
    closures_.pop_front();
  }
  // Calling an empty std::function would throw, so it is skipped; it still counts as taken and the
  // result is true.
  if (next) next();
  return true;
}

void NotifierQueue::clear() {
  std::deque<Closure> dropped;
  {
    talk_base::CritScope scope(&lock_);
    dropped.swap(closures_);
  }
  // Destroyed outside the lock: a closure's captures may do anything.
}

size_t NotifierQueue::size() const {
  talk_base::CritScope scope(&lock_);
  return closures_.size();
}

}  // namespace buzz
