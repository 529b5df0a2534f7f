#include "GameLib/services/device/BackgroundRunner.h"

#include <exception>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/thread.h"
#include "platform/Scheduler.h"

namespace zorva {

BackgroundRunner* BackgroundRunner::getInstance() {
  // Function-local static: the hub and a Java callback may ask first at once.
  static BackgroundRunner instance;
  return &instance;
}

void BackgroundRunner::Start() {}

void BackgroundRunner::Stop() {
  talk_base::Thread* thread = m_workerThread;
  if (!thread) return;
  m_workerThread = nullptr;
  thread->Clear(this, talk_base::kMessageIdAny);
  thread->Stop();
  delete thread;
}

void BackgroundRunner::OnMessage(talk_base::Message*) {
  FlushAllEvents();
  if (m_workerThread) m_workerThread->PostDelayed(100, this, 0);
}

BackgroundRunner::~BackgroundRunner() { Stop(); }

void BackgroundRunner::FlushAllEvents() {
  auto taken = plat::Scheduler::getInstance()->takeAllFunctionsToBePerformed();
  for (auto& fn : taken) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::getInstance()->writeLog(Log::LOG_ERROR, "BackgroundRunner",
                                   "queued function threw: %s", e.what());
    } catch (...) {
      Log::getInstance()->writeLog(Log::LOG_ERROR, "BackgroundRunner",
                                   "queued function threw");
    }
  }
}

}  // namespace zorva

extern "C" void Java_org_appshell_cpp_AppActivity_HandlerCallback(JNIEnv*, jobject) {
  zorva::BackgroundRunner::getInstance();
  zorva::BackgroundRunner::FlushAllEvents();
}
