// The port a screen family reaches the application through, installed by
// the start-up code, and the handle a screen keeps on the port it was made
// with. Both are weak: the hub that implements a port may go (a test's
// tear-down, the app's end) while a screen or a late callback still holds
// it, and then the screen finds none, as it did when the hub was gone.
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
  static std::shared_ptr<Port> installed(const char* member, const char* caller) {
    TIVOKA_MAIN_THREAD_ONLY_FROM(member, caller);
    return slot().lock();
  }

 private:
  static std::weak_ptr<Port>& slot() {
    static std::weak_ptr<Port> port;
    return port;
  }
};

// A screen's handle on the port it was given when made.
template <class Port>
class PortUser {
 public:
  // What the screen hands the popups it makes.
  const std::weak_ptr<Port>& portHandle() const { return port_; }

 protected:
  explicit PortUser(std::weak_ptr<Port> port) : port_(std::move(port)) {}
  // The port, or null once its hub is gone.
  std::shared_ptr<Port> port() const { return port_.lock(); }

 private:
  std::weak_ptr<Port> port_;
};
