// A message queue with an operating-system thread running its loop, plus
// synchronous sends, the registry of thread objects and the thread-local
// current thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <list>
#include <string>
#include <vector>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/messagequeue.h"

namespace talk_base {

class Thread;

class ThreadManager {
 public:
  ThreadManager();
  ~ThreadManager();

  static Thread* CurrentThread();
  static void SetCurrent(Thread* thread);
  static Thread* WrapCurrentThread();
  static void UnwrapCurrentThread();
  static void StopAllThreads_();

  void Add(Thread* thread);
  void Remove(Thread* thread);
  // The thread that loaded the library, wrapped at load.
  Thread* main_thread() const { return main_thread_; }

 private:
  Thread* main_thread_;
  std::vector<Thread*> threads_;
  CriticalSection crit_;
  static pthread_key_t key_;
};

extern ThreadManager g_thmgr;

struct _SendMessage {
  _SendMessage() : thread(nullptr), ready(nullptr) {}
  Thread* thread;
  Message msg;
  std::atomic<bool>* ready;
};

enum ThreadPriority {
  PRIORITY_IDLE = -1,
  PRIORITY_NORMAL = 0,
  PRIORITY_ABOVE_NORMAL = 1,
  PRIORITY_HIGH = 2,
};

class Runnable {
 public:
  virtual ~Runnable() = default;
  virtual void Run(Thread* thread) = 0;
};

class Thread : public MessageQueue {
 public:
  explicit Thread(SocketServer* ss = nullptr);
  ~Thread() override;

  static Thread* Current() { return ThreadManager::CurrentThread(); }

  bool IsCurrent() const { return ThreadManager::CurrentThread() == this; }

  static bool SleepMs(int millis);

  const std::string& name() const { return name_; }
  bool SetName(const std::string& name, const void* obj);
  ThreadPriority priority() const { return priority_; }
  bool SetPriority(ThreadPriority priority);

  bool started() const { return started_; }
  bool Start(Runnable* runnable = nullptr);
  virtual void Stop();
  void Join();
  virtual void Run();
  // Runs the loop for cms ms (kWaitForever: until told to quit); false once
  // quitting and empty.
  bool ProcessMessages(int cms);
  // Runs the handler on this thread and returns when it has; from this thread
  // itself the handler runs at once.
  virtual void Send(MessageHandler* phandler, uint32_t id = 0, MessageData* pdata = nullptr);

  void Clear(MessageHandler* phandler, uint32_t id = kMessageIdAny,
             MessageList* removed = nullptr) override;
  void ReceiveSends() override;

  bool IsOwned() const { return owned_; }

 private:
  friend class ThreadManager;
  static void* PreRun(void* pv);
  // Releases a waiting sender (under this queue's lock).
  static void ReleaseSender(const _SendMessage& smsg);

  std::list<_SendMessage> sendlist_;
  std::string name_;
  ThreadPriority priority_;
  bool started_;
  std::atomic<bool> has_sends_;
  pthread_t thread_;
  bool owned_;
  // Held while a target releases this thread as a sender, so the sender's
  // socket server outlives the wake-up.
  CriticalSection send_crit_;
};

// Gives a thread without a thread object one for a scope.
class AutoThread : public Thread {
 public:
  explicit AutoThread(SocketServer* ss = nullptr);
  ~AutoThread() override;
};

// Work items bound to one thread.
class Worker : public MessageHandler {
 public:
  Worker() = default;
  ~Worker() override = default;

  bool StartWork();
  bool StopWork();
  void HaveWork();

 protected:
  virtual void OnStart() = 0;
  virtual void OnHaveWork() = 0;
  virtual void OnStop() = 0;

 private:
  void OnMessage(Message* msg) override;
  Thread* worker_thread_ = nullptr;
};

}  // namespace talk_base
