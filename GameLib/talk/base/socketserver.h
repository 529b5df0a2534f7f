// The event loop under a thread's message queue: Wait sleeps until the time
// is up or WakeUp is called, servicing socket I/O meanwhile.
#pragma once

#include <cstdint>

#include "GameLib/talk/base/socketfactory.h"

namespace talk_base {

class MessageQueue;

enum DispatcherEvent : uint32_t {
  EVENT_READ = 1,
  EVENT_WRITE = 2,
  EVENT_CONNECT = 4,
  EVENT_CLOSE = 8,
  EVENT_ACCEPT = 16,
};

class SocketServer : public SocketFactory {
 public:
  static const int kForever = -1;

  virtual void SetMessageQueue(MessageQueue* queue) {}
  // Waits up to cms milliseconds (-1: no limit) or until WakeUp; true then,
  // false when the underlying wait failed.
  virtual bool Wait(int cms, bool process_io) = 0;
  // Ends a concurrent Wait, or the next one, at once. Any thread.
  virtual void WakeUp() = 0;
};

}  // namespace talk_base
