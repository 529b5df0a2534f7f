// Keeps main-thread work running while the app is in the background: the
// director is paused then and no frames drain the perform-in-main-thread
// queue, so the Java activity's handler calls in and the pump runs every
// queued closure on the handler's thread.
#pragma once

#include "platform/jni/Java.h"

namespace zorva {

class BackgroundRunner {
 public:
  static BackgroundRunner* getInstance();

  // The hub calls these on going to and returning from the background. The
  // Java handler alone drives the pump, so neither has anything to do.
  void Start();
  void Stop();

  // Takes every queued closure at once and runs them first queued first.
  // Closures queued meanwhile wait for the next flush. Each runs on its own:
  // one that throws is logged and the rest still run.
  static void FlushAllEvents();

 private:
  BackgroundRunner() = default;
};

}  // namespace zorva

extern "C" {
void Java_org_appshell_cpp_AppActivity_HandlerCallback(JNIEnv* env, jobject thiz);
}
