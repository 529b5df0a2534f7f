// Keeps main-thread work running while the app is in the background: the
// director is paused then and no frames drain the perform-in-main-thread
// queue, so the Java activity's handler calls in and the pump runs every
// queued closure on the handler's thread.
#pragma once

#include "GameLib/talk/base/messagequeue.h"
#include "platform/jni/Java.h"

namespace talk_base {
class Thread;
}

namespace zorva {

class BackgroundRunner : public talk_base::MessageHandler {
 public:
  static BackgroundRunner* getInstance();

  // The hub calls these on going to and returning from the background. The
  // Java handler alone drives the pump, so neither has anything to do.
  void Start();
  void Stop();

  // Flushes, then comes back after 100 ms on the held thread. No thread is
  // ever held, so nothing posts to the runner and this does not run.
  void OnMessage(talk_base::Message* msg) override;

  // Takes every queued closure at once and runs them first queued first.
  // Closures queued meanwhile wait for the next flush. Each runs on its own:
  // one that throws is logged and the rest still run.
  static void FlushAllEvents();

 private:
  BackgroundRunner() = default;
  ~BackgroundRunner() override;

  talk_base::Thread* m_workerThread = nullptr;
};

}  // namespace zorva

extern "C" {
void Java_org_appshell_cpp_AppActivity_HandlerCallback(JNIEnv* env, jobject thiz);
}
