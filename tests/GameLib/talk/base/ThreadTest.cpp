#include "GameLib/talk/base/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "GameLib/talk/base/event.h"
#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// Runs a function on the thread that handles the message.
class FunctorHandler : public MessageHandler {
 public:
  explicit FunctorHandler(std::function<void()> f) : f_(std::move(f)) {}
  void OnMessage(Message* msg) override {
    delete msg->data;
    f_();
  }

 private:
  std::function<void()> f_;
};

TEST(Thread, TheLoadingThreadIsWrapped) {
  Thread* main = ThreadManager::CurrentThread();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main, g_thmgr.main_thread());
  EXPECT_FALSE(main->IsOwned());
  EXPECT_TRUE(main->started());
  EXPECT_FALSE(main->Start());  // a wrapped thread cannot be started
}

TEST(Thread, NameAndPriorityOnlyBeforeStartAndStartOnce) {
  Thread t;
  EXPECT_EQ(t.name().rfind("Thread 0x", 0), 0u);
  EXPECT_LE(t.name().size(), std::string("Thread").size() + 15);
  EXPECT_TRUE(t.SetName("net", nullptr));
  EXPECT_EQ(t.name(), "net");
  EXPECT_TRUE(t.SetPriority(PRIORITY_IDLE));
  ASSERT_TRUE(t.Start());
  EXPECT_FALSE(t.Start());
  EXPECT_FALSE(t.SetName("late", nullptr));
  EXPECT_FALSE(t.SetPriority(PRIORITY_HIGH));
  t.Stop();
  EXPECT_FALSE(t.started());
  // Stop joined, Restart allows another run.
  t.Restart();
  ASSERT_TRUE(t.Start());
  std::atomic<bool> ran{false};
  FunctorHandler h([&] { ran = true; });
  t.Send(&h);
  EXPECT_TRUE(ran);
}

TEST(Thread, NeverStartedThreadCanBeStoppedAndDestroyed) {
  Thread t;
  t.Stop();
  EXPECT_FALSE(t.started());
}

TEST(Thread, ProcessMessagesZeroHandlesPendingWithoutBlocking) {
  // A held clock: on a loaded machine the first message can take longer than
  // the zero-length window, which would leave the second one pending.
  ScopedFakeClock clock(1000);
  Thread t;
  int handled = 0;
  FunctorHandler h([&] { ++handled; });
  t.Post(&h);
  t.Post(&h);
  EXPECT_TRUE(t.ProcessMessages(0));
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(t.ProcessMessages(0));
  t.Quit();
  EXPECT_FALSE(t.ProcessMessages(0));
}

TEST(Thread, SendToItselfRunsAtOnce) {
  Thread t;
  ASSERT_TRUE(t.Start());
  std::vector<std::string> order;
  FunctorHandler inner([&] { order.push_back("inner"); });
  FunctorHandler outer([&] {
    order.push_back("before");
    t.Send(&inner);
    order.push_back("after");
  });
  t.Send(&outer);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "inner", "after"}));
}

TEST(Thread, SendAToBToAWithoutDeadlock) {
  Thread a, b;
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  std::vector<std::string> order;
  FunctorHandler on_a_again([&] {
    EXPECT_TRUE(a.IsCurrent());
    order.push_back("a-again");
  });
  FunctorHandler on_b([&] {
    EXPECT_TRUE(b.IsCurrent());
    order.push_back("b");
    a.Send(&on_a_again);  // a is itself waiting in a send to b
  });
  FunctorHandler on_a([&] {
    order.push_back("a");
    b.Send(&on_b);
    order.push_back("a-done");
  });
  a.Send(&on_a);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a-again", "a-done"}));
}

TEST(Thread, SendFromAForeignThreadLeavesItWithoutThreadObject) {
  Thread target;
  ASSERT_TRUE(target.Start());
  std::atomic<bool> ran{false};
  FunctorHandler h([&] { ran = true; });
  Thread* before = reinterpret_cast<Thread*>(1);
  Thread* after = reinterpret_cast<Thread*>(1);
  std::thread foreign([&] {
    before = ThreadManager::CurrentThread();
    target.Send(&h);
    after = ThreadManager::CurrentThread();
  });
  foreign.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(after, nullptr);
}

TEST(Thread, SendToStoppedThreadReturnsWithoutRunning) {
  Thread t;
  ASSERT_TRUE(t.Start());
  t.Stop();
  bool ran = false;
  FunctorHandler h([&] { ran = true; });
  t.Send(&h, 0, new MessageData());  // the payload is freed, not leaked
  EXPECT_FALSE(ran);
}

TEST(Thread, ClearReleasesAWaitingSender) {
  Thread target;
  ASSERT_TRUE(target.Start());
  Event busy(false, false);
  Event blocking(false, false);
  FunctorHandler blocker([&] {
    blocking.Set();
    busy.Wait(-1);
  });
  bool ran = false;
  FunctorHandler never([&] { ran = true; });
  target.Post(&blocker);
  // The target takes pending sends before posted messages, so the send must
  // start only once the blocker runs.
  blocking.Wait(-1);

  std::thread sender([&] { target.Send(&never); });
  // Catch the pending send in the act (no sleeping: retry until it is queued).
  MessageList removed;
  while (removed.empty()) {
    target.Clear(&never, kMessageIdAny, &removed);
    std::this_thread::yield();
  }
  sender.join();  // released although the handler never ran
  busy.Set();
  target.Stop();
  EXPECT_FALSE(ran);
}

class ThreadLogTest : public testing::Test {
 protected:
  // The logger ends every line with a newline.
  std::vector<plat::SystemLogLine> LoopLines() {
    std::vector<plat::SystemLogLine> out;
    for (const plat::SystemLogLine& l : log_.lines())
      if (l.tag == "Thread::ProcessMessages") out.push_back(l);
    return out;
  }

  testsupport::TestHome home_;
  plat::RecordingSystemLog log_;
};

TEST_F(ThreadLogTest, AThrowingHandlerIsLoggedAndTheLoopGoesOn) {
  Thread t;
  FunctorHandler boom([] { throw std::runtime_error("boom"); });
  FunctorHandler odd([] { throw 7; });
  Event done(true, false);
  FunctorHandler last([&] { done.Set(); });
  t.Post(&boom);
  t.Post(&odd);
  t.Post(&last);
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(done.Wait(-1));
  t.Stop();
  std::vector<plat::SystemLogLine> lines = LoopLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, " Known Exception caught : boom\n");
  EXPECT_EQ(lines[0].priority, plat::LOG_PRIO_ERROR);
  EXPECT_EQ(lines[1].text, " Unknown Exception caught\n");
}

TEST_F(ThreadLogTest, ASendWhoseHandlerThrowsStillReleasesTheSender) {
  Thread t;
  ASSERT_TRUE(t.Start());
  FunctorHandler boom([] { throw std::runtime_error("send boom"); });
  t.Send(&boom);  // returns: the sender is released
  bool ran = false;
  FunctorHandler next([&] { ran = true; });
  t.Send(&next);  // and the loop goes on
  EXPECT_TRUE(ran);
  t.Stop();
  std::vector<plat::SystemLogLine> lines = LoopLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, " Known Exception caught : send boom\n");
}

TEST(Thread, DestroyingAThreadClearsItsMessages) {
  int deaths = 0;
  struct Counted : MessageData {
    explicit Counted(int* d) : d_(d) {}
    ~Counted() override { ++*d_; }
    int* d_;
  };
  FunctorHandler h([] {});
  {
    Thread t;
    t.Post(&h, 0, new Counted(&deaths));
    t.PostDelayed(100000, &h, 0, new Counted(&deaths));
  }
  EXPECT_EQ(deaths, 2);
}

}  // namespace
}  // namespace talk_base
