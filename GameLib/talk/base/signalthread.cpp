#include "GameLib/talk/base/signalthread.h"

namespace talk_base {

SignalThread::SignalThread()
    : main_(Thread::Current()), worker_(this), state_(ST_INIT), refcount_(1) {
  if (main_) main_->SignalQueueDestroyed.connect(this, &SignalThread::OnMainThreadDestroyed);
  worker_.SetName("SignalThread", this);
}

SignalThread::~SignalThread() {}

bool SignalThread::SetName(const std::string& name, const void* obj) {
  EnterExit ee(this);
  return worker_.SetName(name, obj);
}

bool SignalThread::SetPriority(ThreadPriority priority) {
  EnterExit ee(this);
  return worker_.SetPriority(priority);
}

void SignalThread::OnMainThreadDestroyed() {
  EnterExit ee(this);
  main_ = nullptr;
}

void SignalThread::Start() {
  EnterExit ee(this);
  if (state_ == ST_INIT || state_ == ST_COMPLETE) {
    state_ = ST_RUNNING;
    OnWorkStart();
    worker_.Restart();  // a completed run left the worker quitting
    worker_.Start();
  }
}

void SignalThread::Destroy(bool wait) {
  EnterExit ee(this);
  if (state_ == ST_INIT || state_ == ST_COMPLETE) {
    refcount_--;
  } else if (state_ == ST_RUNNING || state_ == ST_RELEASING) {
    state_ = ST_STOPPING;
    // Quit first, so that OnWorkStop may rely on ContinueWork being false.
    worker_.Quit();
    OnWorkStop();
    if (wait) {
      cs_.Leave();
      worker_.Stop();
      cs_.Enter();
      refcount_--;
    }
  }
}

void SignalThread::Release() {
  EnterExit ee(this);
  if (state_ == ST_COMPLETE) {
    refcount_--;
  } else if (state_ == ST_RUNNING) {
    state_ = ST_RELEASING;
  }
}

bool SignalThread::ContinueWork() {
  EnterExit ee(this);
  return worker_.ProcessMessages(0);
}

void SignalThread::OnMessage(Message* msg) {
  EnterExit ee(this);
  if (msg->message_id != ST_MSG_WORKER_DONE) return;
  OnWorkDone();
  bool do_delete = false;
  if (state_ == ST_RUNNING) {
    state_ = ST_COMPLETE;
  } else {
    do_delete = true;
  }
  if (state_ != ST_STOPPING) {
    worker_.Stop();
    SignalWorkDone(this);
  }
  if (do_delete) refcount_--;
}

void SignalThread::Run() {
  DoWork();
  {
    EnterExit ee(this);
    if (main_) main_->Post(this, ST_MSG_WORKER_DONE);
  }
}

}  // namespace talk_base
