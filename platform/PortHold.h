// How a lower layer holds what a higher one implements for it (the hub
// behind a screen's port, the session's or the device bridge's hub): always
// weakly. The object behind it may go (a test's tear-down, the app's end)
// while a screen, a queued callback or a listener still holds it, and then
// the holder reads none, never a dangling pointer.
//
//   PortSlot<Port>    the one port installed by the start-up code;
//   PortUser<Port>    a hold on the port handed over when the holder was
//                     made, or, while none was, on the installed one;
//   SelfHandle<Port>  the weak handle of a port no shared_ptr owns (a hub
//                     owned by value or on a test's stack): its handles
//                     expire when it goes.
//
// Main thread only: every read checks it, naming the member and its caller.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "platform/MainThread.h"

template <class Port>
class PortSlot {
 public:
  // May come from any thread; the slot is guarded.
  static void install(std::weak_ptr<Port> port) {
    Slot& slot = theSlot();
    std::lock_guard<std::mutex> lock(slot.guard);
    slot.port = std::move(port);
  }
  static std::weak_ptr<Port> installedHandle(const char* member, const char* caller) {
    TIVOKA_MAIN_THREAD_ONLY_FROM(member, caller);
    Slot& slot = theSlot();
    std::lock_guard<std::mutex> lock(slot.guard);
    return slot.port;
  }
  static std::shared_ptr<Port> installed(const char* member, const char* caller) {
    return installedHandle(member, caller).lock();
  }

 private:
  struct Slot {
    std::mutex guard;
    std::weak_ptr<Port> port;
  };
  // Never destroyed: a hub that goes while the process ends may still take
  // itself out.
  static Slot& theSlot() {
    static Slot* slot = new Slot();
    return *slot;
  }
};

template <class Port>
class PortUser {
 public:
  // None handed: the installed port, whichever it is when asked.
  PortUser() = default;
  PortUser(std::weak_ptr<Port> port) : port_(std::move(port)), handed_(true) {}

  // For a holder its maker cannot hand the port while making it (one made
  // by a create function): handed at once after, before it acts.
  void handPort(std::weak_ptr<Port> port, const char* caller = __builtin_FUNCTION()) {
    TIVOKA_MAIN_THREAD_ONLY_FROM("PortUser::handPort", caller);
    port_ = std::move(port);
    handed_ = true;
  }

  // What the holder hands the screens it makes, or captures in a callback
  // that runs later.
  std::weak_ptr<Port> portHandle(const char* caller = __builtin_FUNCTION()) const {
    TIVOKA_MAIN_THREAD_ONLY_FROM("PortUser::portHandle", caller);
    return handed_ ? port_ : PortSlot<Port>::installedHandle("PortUser::portHandle", caller);
  }
  // The port, or null once its hub is gone (or none is installed).
  std::shared_ptr<Port> port(const char* caller = __builtin_FUNCTION()) const {
    TIVOKA_MAIN_THREAD_ONLY_FROM("PortUser::port", caller);
    return (handed_ ? port_ : PortSlot<Port>::installedHandle("PortUser::port", caller)).lock();
  }

 private:
  std::weak_ptr<Port> port_;
  bool handed_ = false;
};

template <class Port>
class SelfHandle {
 public:
  // The handles own nothing: `self` stays its owner's.
  explicit SelfHandle(Port* self) : self_(self, [](Port*) {}) {}
  SelfHandle(const SelfHandle&) = delete;
  SelfHandle& operator=(const SelfHandle&) = delete;

  std::weak_ptr<Port> handle() const { return self_; }

 private:
  std::shared_ptr<Port> self_;
};
