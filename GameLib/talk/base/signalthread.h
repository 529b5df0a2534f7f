// One piece of blocking work on a private worker thread, reported back on the
// creating thread through SignalWorkDone. A reference count lets the owner let
// go at any time: Release deletes it once it has reported, Destroy stops it.
#pragma once

#include <string>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/thread.h"

namespace talk_base {

class SignalThread : public sigslot::has_slots<>, protected MessageHandler {
 public:
  SignalThread();

  bool SetName(const std::string& name, const void* obj);
  bool SetPriority(ThreadPriority priority);

  void Start();
  // Stops the work; with wait, returns only once the worker has ended. The
  // object is deleted, no signal follows.
  void Destroy(bool wait);
  // The object deletes itself after it has reported.
  void Release();

  sigslot::signal1<SignalThread*> SignalWorkDone;

  enum { ST_MSG_WORKER_DONE, ST_MSG_FIRST_AVAILABLE };

 protected:
  ~SignalThread() override;

  Thread* worker() { return &worker_; }

  virtual void OnWorkStart() {}
  virtual void DoWork() = 0;
  // For DoWork to call between steps: false once the work should stop.
  bool ContinueWork();
  virtual void OnWorkStop() {}
  virtual void OnWorkDone() {}
  void OnMessage(Message* msg) override;

 private:
  enum State { ST_INIT, ST_RUNNING, ST_RELEASING, ST_COMPLETE, ST_STOPPING };

  class Worker : public Thread {
   public:
    explicit Worker(SignalThread* parent) : parent_(parent) {}
    ~Worker() override { Stop(); }
    void Run() override { parent_->Run(); }

   private:
    SignalThread* parent_;
  };

  // Every operation runs inside one: deletion happens only at the end of an
  // operation, after the lock is released.
  class EnterExit {
   public:
    explicit EnterExit(SignalThread* t) : t_(t) {
      t_->cs_.Enter();
      ++t_->refcount_;
    }
    ~EnterExit() {
      bool d = (0 == --t_->refcount_);
      t_->cs_.Leave();
      if (d) delete t_;
    }

   private:
    SignalThread* t_;
  };

  void Run();
  void OnMainThreadDestroyed();

  Thread* main_;
  Worker worker_;
  CriticalSection cs_;
  State state_;
  int refcount_;
};

}  // namespace talk_base
