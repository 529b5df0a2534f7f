/*
 * Checks the order, timing and ownership rules of the message queue without real waiting. The
 * queue asks its socket server to wait, and the server here moves a fake clock instead, so delayed
 * messages come due at exact, repeatable times. Messages go in through Post, PostDelayed, PostAt
 * or Dispose and come out through Get or Peek, while Clear, Quit and destruction decide what
 * happens to those still inside. Payloads that count their own deaths show who frees them. Whoever
 * takes a message out must delete its data.
 */
#include "GameLib/talk/base/messagequeue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace talk_base {
namespace {

// A socket server that never blocks: each Wait is recorded and moves the
// fake clock by the time it was asked to wait.
class DrivenSocketServer : public SocketServer {
 public:
  explicit DrivenSocketServer(ScopedFakeClock* clock) : clock_(clock) {}

  Socket* CreateSocket(int) override { return nullptr; }
  Socket* CreateSocket(int, int) override { return nullptr; }
  AsyncSocket* CreateAsyncSocket(int) override { return nullptr; }
  AsyncSocket* CreateAsyncSocket(int, int) override { return nullptr; }

  bool Wait(int cms, bool) override {
    waits.push_back(cms);
    // The step makes a delayed message due when the queue looks at the time again. Without it, Get
    // would go on waiting for a moment that never comes.
    if (cms > 0) clock_->AdvanceMs(cms);
    return cms != kForever;  // a forever wait with nothing to wake it: fail
  }
  void WakeUp() override { ++wakeups; }

  std::vector<int> waits;
  int wakeups = 0;

 private:
  ScopedFakeClock* clock_;
};

class Recorder : public MessageHandler {
 public:
  void OnMessage(Message* msg) override {
    ids.push_back(msg->message_id);
    // Delivery hands the payload to the handler. Messages without one carry null, for which delete
    // does nothing.
    delete msg->data;
  }
  std::vector<uint32_t> ids;
};

// A payload that tells when it dies.
class Counted : public MessageData {
 public:
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

 private:
  int* deaths_;
};

// Member order matters: the queue uses the server and the server uses the clock, so both are built
// before it and outlive it. The handler comes last and is destroyed first, while the queue can
// still drop its messages.
class MessageQueueTest : public testing::Test {
 protected:
  MessageQueueTest() : clock_(1000), ss_(&clock_), queue_(&ss_) {}

  // Ids of every message Get hands out without waiting.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> out;
    Message msg;
    while (queue_.Get(&msg, 0)) {
      out.push_back(msg.message_id);
      delete msg.data;
    }
    return out;
  }

  ScopedFakeClock clock_;
  DrivenSocketServer ss_;
  MessageQueue queue_;
  Recorder handler_;
};

TEST_F(MessageQueueTest, DueDelayedMessageComesAfterQueuedImmediates) {
  // The delayed message is already overdue at 1010 when the other two are posted, yet they are
  // handed out before it.
  queue_.PostDelayed(5, &handler_, 9);  // due at 1005
  clock_.AdvanceMs(10);
  queue_.Post(&handler_, 1);
  queue_.Post(&handler_, 2);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{1, 2, 9}));
}

TEST_F(MessageQueueTest, EqualTriggerTimesStayInPostingOrderAndNowIsDue) {
  queue_.PostAt(1200, &handler_, 1);
  queue_.PostAt(1100, &handler_, 2);
  queue_.PostAt(1200, &handler_, 3);
  queue_.PostAt(1100, &handler_, 4);
  // Messages 1 and 3 are due at exactly this time and must count as due, not as one millisecond
  // away.
  clock_.SetTime(1200);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{2, 4, 1, 3}));
}

TEST_F(MessageQueueTest, DelayedOrderSurvivesTheClockWrap) {
  // The 32-bit clock wraps: 0xFFFFFF00 + 0x200 is 0x100, while 0xFFFFFF00 + 0x10 is 0xFFFFFF10.
  // Comparing the plain numbers would put message 2 first; the signed difference between the times
  // gives the right order.
  clock_.SetTime(0xFFFFFF00u);
  queue_.PostDelayed(0x200, &handler_, 2);  // due after the wrap
  queue_.PostDelayed(0x10, &handler_, 1);   // due before it
  EXPECT_EQ(queue_.GetDelay(), 0x10);
  Message msg;
  ASSERT_TRUE(queue_.Get(&msg, kWaitForever));
  EXPECT_EQ(msg.message_id, 1u);
  ASSERT_TRUE(queue_.Get(&msg, kWaitForever));
  EXPECT_EQ(msg.message_id, 2u);
  // The first wait moves the clock by 0x10, so 0x200 - 0x10 = 0x1F0 remains for the second
  // message.
  EXPECT_EQ(ss_.waits, (std::vector<int>{0x10, 0x1F0}));
}

TEST_F(MessageQueueTest, WaitsAreBoundedByTheRequestAndTheNextDelayed) {
  Message msg;
  // Even a request for no waiting calls the server once, with 0.
  EXPECT_FALSE(queue_.Get(&msg, 0));
  EXPECT_EQ(ss_.waits, (std::vector<int>{0}));

  ss_.waits.clear();
  queue_.PostDelayed(300, &handler_, 5);
  EXPECT_EQ(queue_.GetDelay(), 300);
  ASSERT_TRUE(queue_.Get(&msg, kWaitForever));
  EXPECT_EQ(msg.message_id, 5u);
  EXPECT_EQ(ss_.waits, (std::vector<int>{300}));

  ss_.waits.clear();
  queue_.PostDelayed(300, &handler_, 6);
  EXPECT_FALSE(queue_.Get(&msg, 100));  // the request runs out first
  EXPECT_EQ(ss_.waits, (std::vector<int>{100}));
  // The failed Get used up 100 of the 300 milliseconds, and the message stays queued for the other
  // 200.
  EXPECT_EQ(queue_.GetDelay(), 200);
}

TEST_F(MessageQueueTest, PeekThenGetAndClearReachesThePeekSlot) {
  queue_.Post(&handler_, 1);
  queue_.Post(&handler_, 2);
  Message msg;
  ASSERT_TRUE(queue_.Peek(&msg));
  EXPECT_EQ(msg.message_id, 1u);
  // Peek holds the message in a slot of its own, so peeking again returns the same one and Get
  // takes it from there.
  ASSERT_TRUE(queue_.Peek(&msg));
  EXPECT_EQ(msg.message_id, 1u);
  ASSERT_TRUE(queue_.Get(&msg));
  EXPECT_EQ(msg.message_id, 1u);

  ASSERT_TRUE(queue_.Peek(&msg));
  EXPECT_EQ(msg.message_id, 2u);
  // Message 2 now sits in the peek slot and no longer in the list. If Clear searched the list
  // alone, the next Get would still deliver it.
  queue_.Clear(&handler_);
  EXPECT_FALSE(queue_.Get(&msg, 0));
}

TEST_F(MessageQueueTest, ClearByHandlerAndIdWithAndWithoutRemovedList) {
  Recorder other;
  int deaths = 0;
  queue_.PostDelayed(50, &handler_, 7, new Counted(&deaths));
  queue_.Post(&handler_, 1, new Counted(&deaths));
  queue_.Post(&other, 1);
  queue_.Post(&handler_, 2);
  queue_.PostDelayed(20, &handler_, 8);
  queue_.PostDelayed(30, &other, 9);

  // Both the handler and the id must match, so the other handler's message 1 stays.
  queue_.Clear(&handler_, 1);  // no list: the payload is deleted
  EXPECT_EQ(deaths, 1);

  MessageList removed;
  // Among the delayed messages the due time decides: 8 at 1020 comes before 7 at 1050, although 7
  // was posted first.
  queue_.Clear(&handler_, kMessageIdAny, &removed);
  std::vector<uint32_t> ids;
  for (Message& m : removed) ids.push_back(m.message_id);
  // Immediates in queue order, then the delayed ones.
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 8, 7}));
  EXPECT_EQ(deaths, 1);  // handed over, not deleted
  // With a list, the payloads belong to the caller, who has to free them.
  for (Message& m : removed) delete m.data;
  EXPECT_EQ(deaths, 2);

  clock_.AdvanceMs(100);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{1, 9}));
}

TEST_F(MessageQueueTest, QuitKeepsQueuedDropsNewAndRestartAcceptsAgain) {
  queue_.Post(&handler_, 1);
  queue_.PostDelayed(500, &handler_, 2);
  // From here on the queue refuses new messages but still hands out those that are due.
  queue_.Quit();
  EXPECT_TRUE(queue_.IsQuitting());
  int deaths = 0;
  queue_.Post(&handler_, 3, new Counted(&deaths));
  queue_.PostDelayed(0, &handler_, 4, new Counted(&deaths));
  EXPECT_EQ(deaths, 2);  // dropped, and freed
  ss_.waits.clear();
  // Message 2 is not due before 1500. It is neither delivered nor lost, and appears after the
  // restart once the clock gets there.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{1}));
  Message msg;
  EXPECT_FALSE(queue_.Get(&msg, kWaitForever));
  EXPECT_TRUE(ss_.waits.empty());  // no waiting once stopped and empty
  queue_.Restart();
  queue_.Post(&handler_, 5);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{5}));
  clock_.AdvanceMs(500);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{2}));
}

// Has no message base class, which shows that Dispose takes an object of a plain type.
class Doomed {
 public:
  explicit Doomed(int* deaths) : deaths_(deaths) {}
  ~Doomed() { ++*deaths_; }

 private:
  int* deaths_;
};

TEST_F(MessageQueueTest, DisposedObjectIsDeletedNeverDelivered) {
  int deaths = 0;
  queue_.Dispose(new Doomed(&deaths));
  // A null pointer is accepted and leaves nothing for Get to return.
  queue_.Dispose<Doomed>(nullptr);
  queue_.Post(&handler_, 1);
  Message msg;
  // Get meets the disposal first, deletes the object and goes on, so the caller sees the ordinary
  // message behind it.
  ASSERT_TRUE(queue_.Get(&msg, 0));
  EXPECT_EQ(msg.message_id, 1u);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(queue_.Get(&msg, 0));

  {
    MessageQueue doomed_queue(&ss_);
    doomed_queue.Dispose(new Doomed(&deaths));
  }
  EXPECT_EQ(deaths, 2);  // a destroyed queue disposes what waited
}

TEST_F(MessageQueueTest, DestroyedHandlerLeavesNothingPendingAnywhere) {
  // The second queue shares the server. One handler has immediate and delayed messages in both
  // queues, to show that its end reaches them all.
  MessageQueue second(&ss_);
  Recorder keep;
  int deaths = 0;
  {
    Recorder gone;
    queue_.Post(&gone, 1, new Counted(&deaths));
    queue_.PostDelayed(10, &gone, 2, new Counted(&deaths));
    second.Post(&gone, 3);
    second.PostDelayed(10, &gone, 4);
    queue_.Post(&keep, 5);
    second.PostDelayed(10, &keep, 6);
  }
  // Both payloads were freed when the handler's scope ended. A message left behind would call a
  // dead handler on dispatch.
  EXPECT_EQ(deaths, 2);
  clock_.AdvanceMs(20);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{5}));
  Message msg;
  ASSERT_TRUE(second.Get(&msg, 0));
  EXPECT_EQ(msg.message_id, 6u);
  EXPECT_FALSE(second.Get(&msg, 0));
}

TEST_F(MessageQueueTest, PostingWakesTheServerAndTimeSensitiveCarriesDeadline) {
  // The count is compared with its value before the post, so wake-ups from setting up the queue
  // don't matter.
  int before = ss_.wakeups;
  queue_.Post(&handler_, 1, nullptr, true);
  EXPECT_EQ(ss_.wakeups, before + 1);
  Message msg;
  ASSERT_TRUE(queue_.Get(&msg, 0));
  // The clock still stands at 1000, so the deadline is that time plus the allowed latency.
  // Ordinary messages carry 0, meaning no deadline.
  EXPECT_EQ(msg.deadline, 1000u + kMaxMsgLatency);
  queue_.Post(&handler_, 2);
  ASSERT_TRUE(queue_.Get(&msg, 0));
  EXPECT_EQ(msg.deadline, 0u);
  EXPECT_EQ(queue_.GetDelay(), kWaitForever);
}

TEST(MessageQueueManager, QueuesRegisterOnFirstPostAndLeaveOnDestruction) {
  // The manager is shared by the whole process, so counts are measured against the number of
  // queues already present.
  size_t base = MessageQueueManager::Instance()->QueueCount();
  Recorder handler;
  {
    MessageQueue queue;
    EXPECT_EQ(MessageQueueManager::Instance()->QueueCount(), base);
    queue.Post(&handler, 1);
    queue.Post(&handler, 2);
    // Two posts raise the count by one: a queue that is already registered is not added again.
    EXPECT_EQ(MessageQueueManager::Instance()->QueueCount(), base + 1);
  }
  EXPECT_EQ(MessageQueueManager::Instance()->QueueCount(), base);
}

}  // namespace
}  // namespace talk_base
