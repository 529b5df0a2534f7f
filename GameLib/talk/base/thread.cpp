#include "GameLib/talk/base/thread.h"

#include <sched.h>

#include <cstdio>
#include <ctime>
#include <exception>

#include "GameLib/services/foundation/Log.h"

namespace talk_base {

pthread_key_t ThreadManager::key_;

// Constructed at load: wraps the loading thread.
ThreadManager g_thmgr;

ThreadManager::ThreadManager() : main_thread_(nullptr) {
  pthread_key_create(&key_, nullptr);
  main_thread_ = WrapCurrentThread();
}

ThreadManager::~ThreadManager() {
  UnwrapCurrentThread();
  pthread_key_delete(key_);
}

Thread* ThreadManager::CurrentThread() { return static_cast<Thread*>(pthread_getspecific(key_)); }

void ThreadManager::SetCurrent(Thread* thread) { pthread_setspecific(key_, thread); }

Thread* ThreadManager::WrapCurrentThread() {
  Thread* result = CurrentThread();
  if (result == nullptr) {
    result = new Thread();
    result->owned_ = false;
    result->started_ = true;
    result->thread_ = pthread_self();
    SetCurrent(result);
  }
  return result;
}

void ThreadManager::UnwrapCurrentThread() {
  Thread* t = CurrentThread();
  if (t && !t->IsOwned()) {
    SetCurrent(nullptr);
    t->started_ = false;
    delete t;
  }
}

void ThreadManager::StopAllThreads_() {
  CritScope cs(&g_thmgr.crit_);
  for (Thread* thread : g_thmgr.threads_) thread->Stop();
}

void ThreadManager::Add(Thread* thread) {
  CritScope cs(&crit_);
  threads_.push_back(thread);
}

void ThreadManager::Remove(Thread* thread) {
  CritScope cs(&crit_);
  threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
}

namespace {
struct ThreadInit {
  Thread* thread;
  Runnable* runnable;
};
}  // namespace

Thread::Thread(SocketServer* ss)
    : MessageQueue(ss), priority_(PRIORITY_NORMAL), started_(false), has_sends_(false),
      thread_(), owned_(true) {
  g_thmgr.Add(this);
  SetName("Thread", this);
}

Thread::~Thread() {
  Stop();
  Unregister();
  if (active()) Clear(nullptr);
  g_thmgr.Remove(this);
}

bool Thread::SleepMs(int milliseconds) {
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = (milliseconds % 1000) * 1000000L;
  return nanosleep(&ts, nullptr) == 0;
}

bool Thread::SetName(const std::string& name, const void* obj) {
  if (started_) return false;
  name_ = name;
  if (obj) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), " 0x%p", obj);
    name_ += buf;
  }
  return true;
}

bool Thread::SetPriority(ThreadPriority priority) {
  if (started_) return false;
  priority_ = priority;
  return true;
}

bool Thread::Start(Runnable* runnable) {
  if (!owned_ || started_) return false;
  ThreadInit* init = new ThreadInit{this, runnable};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (priority_ != PRIORITY_IDLE && priority_ != PRIORITY_NORMAL) {
    pthread_attr_setschedpolicy(&attr, SCHED_RR);
    struct sched_param param;
    if (pthread_attr_getschedparam(&attr, &param) == 0) {
      param.sched_priority = priority_ == PRIORITY_HIGH ? 6 : 4;
      pthread_attr_setschedparam(&attr, &param);
    }
  }
  int error_code = pthread_create(&thread_, &attr, PreRun, init);
  pthread_attr_destroy(&attr);
  if (error_code != 0) {
    delete init;  // the thread never started: nothing else frees it
    return false;
  }
  started_ = true;
  return true;
}

void* Thread::PreRun(void* pv) {
  ThreadInit* init = static_cast<ThreadInit*>(pv);
  ThreadManager::SetCurrent(init->thread);
  if (init->runnable)
    init->runnable->Run(init->thread);
  else
    init->thread->Run();
  delete init;
  return nullptr;
}

void Thread::Join() {
  if (!started_) return;
  // A wrapped thread, or a thread joining itself, has nothing to wait for.
  if (owned_ && !pthread_equal(thread_, pthread_self())) {
    void* pv;
    pthread_join(thread_, &pv);
  }
  started_ = false;
}

void Thread::Stop() {
  MessageQueue::Quit();
  Join();
}

void Thread::Run() { ProcessMessages(kWaitForever); }

bool Thread::ProcessMessages(int cmsLoop) {
  uint32_t msEnd = cmsLoop == kWaitForever ? 0 : TimeAfter(cmsLoop);
  int cmsNext = cmsLoop;
  while (true) {
    try {
      Message msg;
      if (!Get(&msg, cmsNext)) return !IsQuitting();
      Dispatch(&msg);
      if (cmsLoop != kWaitForever) {
        cmsNext = TimeDiff(msEnd, Time());
        if (cmsNext < 0) return true;
      }
    } catch (const std::exception& e) {
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "Thread::ProcessMessages",
                                          " Known Exception caught : %s", e.what());
    } catch (...) {
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "Thread::ProcessMessages",
                                          " Unknown Exception caught");
    }
  }
}

void Thread::Send(MessageHandler* phandler, uint32_t id, MessageData* pdata) {
  if (fStop_) {
    delete pdata;  // refused: nothing runs, nothing leaks
    return;
  }

  Message msg = MakeMessage(phandler, id, pdata);
  if (IsCurrent()) {
    phandler->OnMessage(&msg);
    return;
  }

  AutoThread thread;
  Thread* current_thread = Thread::Current();

  std::atomic<bool> ready{false};
  EnsureActive();
  {
    CritScope cs(&crit_);
    _SendMessage smsg;
    smsg.thread = current_thread;
    smsg.msg = msg;
    smsg.ready = &ready;
    sendlist_.push_back(smsg);
    has_sends_ = true;
  }

  ss_->WakeUp();

  bool waited = false;
  while (!ready.load(std::memory_order_acquire)) {
    current_thread->ReceiveSends();
    current_thread->socketserver()->Wait(kWaitForever, false);
    waited = true;
  }

  // Whoever released us did so under our send lock; taking it once more
  // makes sure its wake-up of our socket server has finished.
  { CritScope cs(&current_thread->send_crit_); }

  if (waited) current_thread->socketserver()->WakeUp();
}

void Thread::ReleaseSender(const _SendMessage& smsg) {
  CritScope cs(&smsg.thread->send_crit_);
  smsg.ready->store(true, std::memory_order_release);
  smsg.thread->socketserver()->WakeUp();
}

void Thread::ReceiveSends() {
  if (!has_sends_.load(std::memory_order_acquire)) return;

  CritScope cs(&crit_);
  while (!sendlist_.empty()) {
    _SendMessage smsg = sendlist_.front();
    sendlist_.pop_front();
    crit_.Leave();
    // The sender is released however the handler ends; an exception goes on
    // to the loop, which logs it.
    struct Release {
      const _SendMessage& smsg;
      CriticalSection& crit;
      ~Release() {
        crit.Enter();
        ReleaseSender(smsg);
      }
    } release{smsg, crit_};
    smsg.msg.handler->OnMessage(&smsg.msg);
  }
  has_sends_ = false;
}

void Thread::Clear(MessageHandler* phandler, uint32_t id, MessageList* removed) {
  MessageList doomed;
  {
    CritScope cs(&crit_);
    // Pending sends that match are dropped, and their senders released.
    for (auto iter = sendlist_.begin(); iter != sendlist_.end();) {
      if (iter->msg.Match(phandler, id)) {
        if (removed)
          removed->push_back(iter->msg);
        else
          doomed.push_back(iter->msg);
        ReleaseSender(*iter);
        iter = sendlist_.erase(iter);
      } else {
        ++iter;
      }
    }
    ClearLocked(phandler, id, removed ? removed : &doomed);
  }
  for (Message& msg : doomed) delete msg.data;
}

AutoThread::AutoThread(SocketServer* ss) : Thread(ss) {
  if (!ThreadManager::CurrentThread()) ThreadManager::SetCurrent(this);
}

AutoThread::~AutoThread() {
  if (ThreadManager::CurrentThread() == this) ThreadManager::SetCurrent(nullptr);
}

bool Worker::StartWork() {
  Thread* me = Thread::Current();
  if (worker_thread_) return worker_thread_ == me;
  worker_thread_ = me;
  OnStart();
  return true;
}

bool Worker::StopWork() {
  if (!worker_thread_) return true;
  if (worker_thread_ != Thread::Current()) return false;
  OnStop();
  worker_thread_->Clear(this, 0);
  worker_thread_ = nullptr;
  return true;
}

void Worker::HaveWork() { worker_thread_->Post(this, 0); }

void Worker::OnMessage(Message*) { OnHaveWork(); }

}  // namespace talk_base
