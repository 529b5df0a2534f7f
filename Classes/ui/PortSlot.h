// The port a screen family reaches the application through, installed by
// the start-up code, and a screen's hold on its port. Both are weak: the hub
// that implements a port may go (a test's tear-down, the app's end) while a
// screen or a late callback still holds it, and then the screen finds none,
// as it did when the hub was gone.
//
// Main thread only.
#pragma once

#include <memory>
#include <utility>

#include "platform/MainThread.h"

template <class Port>
class PortSlot {
 public:
  static void install(std::weak_ptr<Port> port) { slot() = std::move(port); }
  static std::weak_ptr<Port> installedHandle(const char* member, const char* caller) {
    TIVOKA_MAIN_THREAD_ONLY_FROM(member, caller);
    return slot();
  }

 private:
  static std::weak_ptr<Port>& slot() {
    static std::weak_ptr<Port> port;
    return port;
  }
};

// A screen's hold on the port it was handed when made, or, while it was
// handed none, on the one installed when it asks.
template <class Port>
class PortUser {
 public:
  // What the screen hands the popups it makes, or captures in a callback
  // that runs later.
  std::weak_ptr<Port> portHandle() const {
    return handed_ ? port_ : PortSlot<Port>::installedHandle("PortUser::portHandle", __builtin_FUNCTION());
  }

 protected:
  PortUser() = default;
  explicit PortUser(std::weak_ptr<Port> port) : port_(std::move(port)), handed_(true) {}
  // The port, or null once its hub is gone (or none is installed).
  std::shared_ptr<Port> port() const { return portHandle().lock(); }

 private:
  std::weak_ptr<Port> port_;
  bool handed_ = false;
};
