#include "GameLib/services/device/MainThread.h"

#include "platform/Scheduler.h"

namespace zorva {

void postToMainThread(std::function<void()> fn) {
  if (!fn) return;
  plat::Scheduler::getInstance()->performFunctionInMainThread(std::move(fn));
}

}  // namespace zorva
