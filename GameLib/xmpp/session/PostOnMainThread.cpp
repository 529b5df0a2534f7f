#include "GameLib/xmpp/session/PostOnMainThread.h"

#include "platform/Scheduler.h"

namespace buzz {

void PostOnMainThread::PostToMain(std::function<void()> fn) {
  if (!fn) return;
  plat::Scheduler::getInstance()->performFunctionInMainThread(std::move(fn));
}

}  // namespace buzz
