// Numbered messages handed between threads: immediate ones in a FIFO list,
// delayed ones in a heap by trigger time, and a manager that knows every
// queue so a destroyed receiver leaves nothing pending anywhere.
//
// Lock order: a queue's activation lock, then the manager's lock, then a
// queue's contents lock. A queue registers with the manager before it takes
// its contents lock, so a post and a handler's destruction can never wait on
// each other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <queue>
#include <vector>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketserver.h"
#include "GameLib/talk/base/timeutils.h"

namespace talk_base {

class MessageQueue;
struct Message;

const int kWaitForever = -1;
const uint32_t kMessageIdAny = 0xFFFFFFFFu;
const uint32_t kMessageIdDispose = 0xFFFFFFFEu;
// A time-sensitive message carries a deadline this far after its posting.
const int kMaxMsgLatency = 150;

class MessageData {
 public:
  MessageData() = default;
  virtual ~MessageData() = default;
};

template <class T>
class TypedMessageData : public MessageData {
 public:
  explicit TypedMessageData(const T& data) : data_(data) {}
  const T& data() const { return data_; }
  T& data() { return data_; }

 private:
  T data_;
};

// Deletes the object it holds when the payload is deleted.
template <class T>
class DisposeData : public MessageData {
 public:
  explicit DisposeData(T* data) : data_(data) {}
  ~DisposeData() override { delete data_; }

 private:
  T* data_;
};

struct PostEventData : public MessageData {
  PostEventData(int ev, int er) : events(ev), error(er) {}
  int events;
  int error;
};

class MessageHandler {
 public:
  virtual ~MessageHandler();
  virtual void OnMessage(Message* msg) = 0;

 protected:
  MessageHandler() = default;
};

struct Message {
  Message() : handler(nullptr), message_id(0), data(nullptr), deadline(0) {}
  MessageHandler* handler;
  uint32_t message_id;
  MessageData* data;
  // For a time-sensitive post: 150 ms after posting; carried, not acted on.
  uint32_t deadline;

  // A null receiver and kMessageIdAny match anything.
  bool Match(MessageHandler* receiver, uint32_t id) const {
    return (receiver == nullptr || receiver == handler) && (id == kMessageIdAny || id == message_id);
  }
};

typedef std::list<Message> MessageList;

inline Message MakeMessage(MessageHandler* handler, uint32_t id, MessageData* data) {
  Message msg;
  msg.handler = handler;
  msg.message_id = id;
  msg.data = data;
  return msg;
}

struct DelayedMessage {
  DelayedMessage(int delay, uint32_t trigger, uint32_t num, const Message& msg)
      : delay_ms(delay), trigger_ms(trigger), sequence(num), message(msg) {}

  // Earliest first (a heap's top is its "largest"). Trigger times compare
  // wrap-aware, so delays that span the clock's wrap keep their order.
  bool operator<(const DelayedMessage& dmsg) const {
    int32_t diff = TimeDiff(dmsg.trigger_ms, trigger_ms);
    if (diff != 0) return diff < 0;
    return dmsg.sequence < sequence;
  }

  int delay_ms;
  uint32_t trigger_ms;
  uint32_t sequence;
  Message message;
};

class MessageQueueManager {
 public:
  static MessageQueueManager* Instance();

  void Add(MessageQueue* message_queue);
  void Remove(MessageQueue* message_queue);
  void Clear(MessageHandler* handler);
  size_t QueueCount();

 private:
  MessageQueueManager() = default;

  std::vector<MessageQueue*> message_queues_;
  CriticalSection crit_;
};

class MessageQueue {
 public:
  explicit MessageQueue(SocketServer* ss = nullptr);
  virtual ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  SocketServer* socketserver() { return ss_; }
  void set_socketserver(SocketServer* ss);

  virtual void Quit();
  virtual bool IsQuitting();
  virtual void Restart();

  // Next message, waiting up to cmsWait ms (kWaitForever: no limit).
  virtual bool Get(Message* pmsg, int cmsWait = kWaitForever, bool process_io = true);
  virtual bool Peek(Message* pmsg, int cmsWait = 0);
  virtual void Post(MessageHandler* phandler, uint32_t id = 0, MessageData* pdata = nullptr,
                    bool time_sensitive = false);
  virtual void PostDelayed(int cmsDelay, MessageHandler* phandler, uint32_t id = 0,
                           MessageData* pdata = nullptr);
  virtual void PostAt(uint32_t tstamp, MessageHandler* phandler, uint32_t id = 0,
                      MessageData* pdata = nullptr);
  virtual void Clear(MessageHandler* phandler, uint32_t id = kMessageIdAny,
                     MessageList* removed = nullptr);
  virtual void Dispatch(Message* pmsg);
  virtual void ReceiveSends();
  virtual int GetDelay();

  template <class T>
  void Dispose(T* doomed) {
    if (doomed) Post(nullptr, kMessageIdDispose, new DisposeData<T>(doomed));
  }

  sigslot::signal0<> SignalQueueDestroyed;

 protected:
  typedef std::priority_queue<DelayedMessage> PriorityQueue;

  void EnsureActive();
  bool active() const { return active_.load(std::memory_order_acquire); }
  // Leaves the manager once; derived destructors call it first so that no
  // other thread reaches a half-destroyed queue through the manager.
  void Unregister();
  // Moves every match into *removed; the caller holds crit_.
  void ClearLocked(MessageHandler* phandler, uint32_t id, MessageList* removed);
  void DoDelayPost(int cmsDelay, uint32_t tstamp, MessageHandler* phandler, uint32_t id,
                   MessageData* pdata);

  SocketServer* ss_;
  std::unique_ptr<SocketServer> default_ss_;
  std::atomic<bool> fStop_;
  bool fPeekKeep_;
  Message msgPeek_;
  MessageList msgq_;
  PriorityQueue dmsgq_;
  uint32_t dmsgq_next_num_;
  CriticalSection crit_;

 private:
  std::atomic<bool> active_;
  bool registered_;
  CriticalSection active_crit_;
};

}  // namespace talk_base
