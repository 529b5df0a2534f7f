#include "GameLib/talk/base/messagequeue.h"

#include "GameLib/talk/base/physicalsocketserver.h"

namespace talk_base {

// ---------------------------------------------------------------------------
// MessageQueueManager

MessageQueueManager* MessageQueueManager::Instance() {
  // One manager for the life of the process: made once, safely, and never
  // deleted, so a handler destroyed on any thread at any time finds it.
  static MessageQueueManager* const instance = new MessageQueueManager();
  return instance;
}

void MessageQueueManager::Add(MessageQueue* message_queue) {
  CritScope cs(&crit_);
  message_queues_.push_back(message_queue);
}

void MessageQueueManager::Remove(MessageQueue* message_queue) {
  CritScope cs(&crit_);
  auto it = std::find(message_queues_.begin(), message_queues_.end(), message_queue);
  if (it != message_queues_.end()) message_queues_.erase(it);
}

void MessageQueueManager::Clear(MessageHandler* handler) {
  CritScope cs(&crit_);
  for (MessageQueue* queue : message_queues_) queue->Clear(handler);
}

size_t MessageQueueManager::QueueCount() {
  CritScope cs(&crit_);
  return message_queues_.size();
}

MessageHandler::~MessageHandler() { MessageQueueManager::Instance()->Clear(this); }

// ---------------------------------------------------------------------------
// MessageQueue

MessageQueue::MessageQueue(SocketServer* ss)
    : ss_(ss), fStop_(false), fPeekKeep_(false), dmsgq_next_num_(0), active_(false),
      registered_(false) {
  if (!ss_) {
    default_ss_.reset(new PhysicalSocketServer());
    ss_ = default_ss_.get();
  }
  ss_->SetMessageQueue(this);
}

MessageQueue::~MessageQueue() {
  SignalQueueDestroyed();
  if (active()) {
    Unregister();
    Clear(nullptr);
  }
  if (ss_) ss_->SetMessageQueue(nullptr);
}

void MessageQueue::set_socketserver(SocketServer* ss) {
  ss_ = ss ? ss : default_ss_.get();
  if (ss_) ss_->SetMessageQueue(this);
}

void MessageQueue::Quit() {
  fStop_ = true;
  ss_->WakeUp();
}

bool MessageQueue::IsQuitting() { return fStop_; }

void MessageQueue::Restart() { fStop_ = false; }

void MessageQueue::EnsureActive() {
  if (active()) return;
  CritScope cs(&active_crit_);
  if (active_.load(std::memory_order_relaxed)) return;
  MessageQueueManager::Instance()->Add(this);
  registered_ = true;
  active_.store(true, std::memory_order_release);
}

void MessageQueue::Unregister() {
  CritScope cs(&active_crit_);
  if (!registered_) return;
  registered_ = false;
  MessageQueueManager::Instance()->Remove(this);
}

bool MessageQueue::Peek(Message* pmsg, int cmsWait) {
  {
    CritScope cs(&crit_);
    if (fPeekKeep_) {
      *pmsg = msgPeek_;
      return true;
    }
  }
  if (!Get(pmsg, cmsWait)) return false;
  CritScope cs(&crit_);
  msgPeek_ = *pmsg;
  fPeekKeep_ = true;
  return true;
}

bool MessageQueue::Get(Message* pmsg, int cmsWait, bool process_io) {
  {
    CritScope cs(&crit_);
    if (fPeekKeep_) {
      *pmsg = msgPeek_;
      fPeekKeep_ = false;
      return true;
    }
  }

  const uint32_t msStart = Time();
  uint32_t msCurrent = msStart;
  int cmsElapsed = 0;
  while (true) {
    ReceiveSends();

    int cmsDelayNext = kWaitForever;
    bool found = false;
    std::vector<MessageData*> doomed;
    {
      CritScope cs(&crit_);
      // Due delayed messages go behind every immediate one already queued.
      while (!dmsgq_.empty()) {
        if (TimeIsLater(msCurrent, dmsgq_.top().trigger_ms)) {
          cmsDelayNext = TimeDiff(dmsgq_.top().trigger_ms, msCurrent);
          break;
        }
        msgq_.push_back(dmsgq_.top().message);
        dmsgq_.pop();
      }
      while (!msgq_.empty()) {
        Message front = msgq_.front();
        msgq_.pop_front();
        if (front.message_id == kMessageIdDispose) {
          doomed.push_back(front.data);  // never delivered
          continue;
        }
        *pmsg = front;
        found = true;
        break;
      }
    }
    // Disposed objects die outside the lock: their destructors may reach the
    // manager, whose lock comes before ours.
    for (MessageData* data : doomed) delete data;
    if (found) return true;

    if (fStop_) return false;

    int cmsNext;
    if (cmsWait == kWaitForever) {
      cmsNext = cmsDelayNext;
    } else {
      cmsNext = std::max(0, cmsWait - cmsElapsed);
      if (cmsDelayNext != kWaitForever && cmsDelayNext < cmsNext) cmsNext = cmsDelayNext;
    }

    if (!ss_->Wait(cmsNext, process_io)) return false;

    msCurrent = Time();
    cmsElapsed = TimeDiff(msCurrent, msStart);
    if (cmsWait != kWaitForever && cmsElapsed >= cmsWait) return false;
  }
}

void MessageQueue::ReceiveSends() {}

void MessageQueue::Post(MessageHandler* phandler, uint32_t id, MessageData* pdata,
                        bool time_sensitive) {
  if (fStop_) {
    delete pdata;  // dropped: nobody else would free it
    return;
  }
  EnsureActive();
  CritScope cs(&crit_);
  Message msg = MakeMessage(phandler, id, pdata);
  if (time_sensitive) msg.deadline = Time() + kMaxMsgLatency;
  msgq_.push_back(msg);
  ss_->WakeUp();
}

void MessageQueue::PostDelayed(int cmsDelay, MessageHandler* phandler, uint32_t id,
                               MessageData* pdata) {
  DoDelayPost(cmsDelay, TimeAfter(cmsDelay), phandler, id, pdata);
}

void MessageQueue::PostAt(uint32_t tstamp, MessageHandler* phandler, uint32_t id,
                          MessageData* pdata) {
  DoDelayPost(TimeDiff(tstamp, Time()), tstamp, phandler, id, pdata);
}

void MessageQueue::DoDelayPost(int cmsDelay, uint32_t tstamp, MessageHandler* phandler,
                               uint32_t id, MessageData* pdata) {
  if (fStop_) {
    delete pdata;
    return;
  }
  EnsureActive();
  CritScope cs(&crit_);
  dmsgq_.push(DelayedMessage(cmsDelay, tstamp, dmsgq_next_num_, MakeMessage(phandler, id, pdata)));
  ++dmsgq_next_num_;
  ss_->WakeUp();
}

int MessageQueue::GetDelay() {
  CritScope cs(&crit_);
  if (!msgq_.empty()) return 0;
  if (!dmsgq_.empty()) return std::max(0, TimeDiff(dmsgq_.top().trigger_ms, Time()));
  return kWaitForever;
}

void MessageQueue::Clear(MessageHandler* phandler, uint32_t id, MessageList* removed) {
  MessageList doomed;
  {
    CritScope cs(&crit_);
    ClearLocked(phandler, id, removed ? removed : &doomed);
  }
  for (Message& msg : doomed) delete msg.data;
}

void MessageQueue::ClearLocked(MessageHandler* phandler, uint32_t id, MessageList* removed) {
  auto take = [removed](const Message& msg) { removed->push_back(msg); };

  if (fPeekKeep_ && msgPeek_.Match(phandler, id)) {
    take(msgPeek_);
    fPeekKeep_ = false;
  }

  for (auto it = msgq_.begin(); it != msgq_.end();) {
    if (it->Match(phandler, id)) {
      take(*it);
      it = msgq_.erase(it);
    } else {
      ++it;
    }
  }

  // Matching delayed messages leave in trigger order; the rest is rebuilt
  // into a heap.
  std::vector<DelayedMessage> kept;
  std::vector<DelayedMessage> all;
  while (!dmsgq_.empty()) {
    all.push_back(dmsgq_.top());
    dmsgq_.pop();
  }
  for (const DelayedMessage& d : all) {
    if (d.message.Match(phandler, id))
      take(d.message);
    else
      kept.push_back(d);
  }
  dmsgq_ = PriorityQueue(std::less<DelayedMessage>(), std::move(kept));
}

void MessageQueue::Dispatch(Message* pmsg) { pmsg->handler->OnMessage(pmsg); }

}  // namespace talk_base
