// Hands work from any thread to the main thread through the device layer's
// hand-over to the engine scheduler's perform-in-main-thread queue; the main thread calls each closure
// once, in queuing order. The class holds no state, so any thread may use it
// and classes that post a lot derive from it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "GameLib/services/device/MainThread.h"

namespace buzz {

class PostOnMainThread {
 public:
  // An empty closure is dropped.
  static void PostToMain(std::function<void()> fn);

  // The pointer is handed on untouched and belongs to the receiver. Until the
  // closure runs it is held here, so a queue that is dropped unrun frees it;
  // with an empty callback it is freed at once.
  template <typename T>
  static void PostToMain(std::function<void(T*)> callback, T* value) {
    std::unique_ptr<T> owned(value);
    if (!callback) return;
    zorva::postToMainThread<T>(
        [callback = std::move(callback)](std::unique_ptr<T> v) { callback(v.release()); },
        std::move(owned));
  }

  // The receiver gets its own copy of the value.
  template <typename T>
  static void PostToMain(std::function<void(T)> callback, T value) {
    if (!callback) return;
    PostToMain([callback = std::move(callback), value = std::move(value)] { callback(value); });
  }
};

}  // namespace buzz
