#include "GameLib/talk/base/signalthread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "GameLib/talk/base/asyncresolver.h"
#include "GameLib/talk/base/event.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/FakeResolverTestSupport.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

// What a signal thread did, seen from the test.
struct Trace {
  std::atomic<int> work_runs{0};
  int done_calls = 0;
  int signals = 0;
  int stops = 0;
  bool deleted = false;
  bool done_on_creating_thread = false;
  bool continue_result = true;
};

class TestSignalThread : public SignalThread {
 public:
  // With gate set, DoWork polls ContinueWork until the gate opens or it is
  // told to stop.
  TestSignalThread(Trace* trace, Event* gate) : trace_(trace), gate_(gate), creator_(Thread::Current()) {}

 protected:
  ~TestSignalThread() override { trace_->deleted = true; }

  void DoWork() override {
    ++trace_->work_runs;
    if (!gate_) return;
    while (!gate_->Wait(1)) {
      if (!ContinueWork()) {
        trace_->continue_result = false;
        return;
      }
    }
  }
  void OnWorkStop() override { ++trace_->stops; }
  void OnWorkDone() override {
    ++trace_->done_calls;
    trace_->done_on_creating_thread = Thread::Current() == creator_;
  }

 private:
  Trace* trace_;
  Event* gate_;
  Thread* creator_;
};

class Observer : public sigslot::has_slots<> {
 public:
  explicit Observer(Trace* trace) : trace_(trace) {}
  void OnDone(SignalThread* t) {
    ++trace_->signals;
    EXPECT_FALSE(trace_->deleted);
    if (release_in_slot) t->Release();
    EXPECT_FALSE(trace_->deleted);  // not during the emission
  }
  bool release_in_slot = false;

 private:
  Trace* trace_;
};

class SignalThreadTest : public testing::Test {
 protected:
  // Runs the creating thread's loop until done holds.
  void PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) Thread::Current()->ProcessMessages(10);
  }
  TestSignalThread* Make(Event* gate = nullptr) {
    auto* t = new TestSignalThread(&trace_, gate);
    t->SignalWorkDone.connect(&observer_, &Observer::OnDone);
    return t;
  }

  Trace trace_;
  Observer observer_{&trace_};
};

TEST_F(SignalThreadTest, FinishedWorkReportsOnceThenReleaseDeletes) {
  TestSignalThread* t = Make();
  t->Start();
  PumpUntil([&] { return trace_.signals > 0; });
  EXPECT_EQ(trace_.signals, 1);
  EXPECT_EQ(trace_.done_calls, 1);
  EXPECT_TRUE(trace_.done_on_creating_thread);
  EXPECT_FALSE(trace_.deleted);
  // A completed signal thread can run again.
  t->Start();
  PumpUntil([&] { return trace_.signals > 1; });
  EXPECT_EQ(trace_.work_runs, 2);
  t->Release();
  EXPECT_TRUE(trace_.deleted);
}

TEST_F(SignalThreadTest, ReleasedWhileRunningReportsThenDeletesItself) {
  Event gate(true, false);
  TestSignalThread* t = Make(&gate);
  t->Start();
  t->Release();
  EXPECT_FALSE(trace_.deleted);
  gate.Set();
  PumpUntil([&] { return trace_.deleted; });
  EXPECT_EQ(trace_.signals, 1);
  EXPECT_TRUE(trace_.deleted);
}

TEST_F(SignalThreadTest, ReleaseFromTheSlotDeletesAfterTheEmission) {
  observer_.release_in_slot = true;
  TestSignalThread* t = Make();
  t->Start();
  PumpUntil([&] { return trace_.deleted; });
  EXPECT_EQ(trace_.signals, 1);
  EXPECT_TRUE(trace_.deleted);
}

TEST_F(SignalThreadTest, DestroyWithWaitStopsPollingWorkWithoutSignal) {
  Event gate(true, false);
  TestSignalThread* t = Make(&gate);
  t->Start();
  t->Destroy(true);
  EXPECT_TRUE(trace_.deleted);
  EXPECT_EQ(trace_.stops, 1);
  EXPECT_FALSE(trace_.continue_result);
  Thread::Current()->ProcessMessages(0);  // nothing left to deliver
  EXPECT_EQ(trace_.signals, 0);
}

TEST_F(SignalThreadTest, DestroyWithoutWaitDeletesWhenTheWorkerReports) {
  Event gate(true, false);
  TestSignalThread* t = Make(&gate);
  t->Start();
  t->Destroy(false);
  EXPECT_FALSE(trace_.deleted);
  PumpUntil([&] { return trace_.deleted; });
  EXPECT_TRUE(trace_.deleted);
  EXPECT_EQ(trace_.signals, 0);
}

TEST_F(SignalThreadTest, DestroyBeforeStartDeletesAtOnce) {
  TestSignalThread* t = Make();
  t->Destroy(false);
  EXPECT_TRUE(trace_.deleted);
  EXPECT_EQ(trace_.work_runs, 0);
}

class ResolverObserver : public sigslot::has_slots<> {
 public:
  void OnDone(SignalThread* t) {
    auto* r = static_cast<AsyncResolver*>(t);
    error = r->error();
    address = r->address();
    count = r->addresses().size();
    ++signals;
  }
  int signals = 0;
  int error = -99;
  SocketAddress address;
  size_t count = 0;
};

class AsyncResolverTest : public testing::Test {
 protected:
  void PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) Thread::Current()->ProcessMessages(10);
  }
  ScopedFakeResolver fake_;
  ResolverObserver observer_;
};

TEST_F(AsyncResolverTest, LeavesTheLastAddressAndKeepsTheHostName) {
  FakeResolver::v4_answers = {"10.0.0.1", "10.0.0.2"};
  auto* r = new AsyncResolver();
  r->set_address(SocketAddress("game.test", 5222, false));
  r->SignalWorkDone.connect(&observer_, &ResolverObserver::OnDone);
  r->Start();
  PumpUntil([&] { return observer_.signals > 0; });
  EXPECT_EQ(observer_.error, 0);
  EXPECT_EQ(observer_.count, 2u);
  EXPECT_EQ(observer_.address.ipaddr(), IPFromText("10.0.0.2"));
  EXPECT_EQ(observer_.address.hostname(), "game.test");
  EXPECT_EQ(FakeResolver::calls.size(), 1u);
  EXPECT_EQ(FakeResolver::calls[0].family, AF_INET);
  r->Destroy(false);
}

TEST_F(AsyncResolverTest, AnIPv6AddressIsLookedUpForIPv6Only) {
  auto* r = new AsyncResolver();
  SocketAddress addr(IPFromText("::1"), 1);
  addr.SetIP("v6.test", false);  // host name set, IP left as the any-address
  addr.SetIP(IPFromText("::"));
  r->set_address(addr);
  r->SignalWorkDone.connect(&observer_, &ResolverObserver::OnDone);
  r->Start();
  PumpUntil([&] { return observer_.signals > 0; });
  EXPECT_EQ(observer_.error, EAI_NONAME);
  ASSERT_EQ(FakeResolver::calls.size(), 1u);
  EXPECT_EQ(FakeResolver::calls[0].family, AF_INET6);
  r->Destroy(false);
}

TEST_F(AsyncResolverTest, ResolutionFinishingAfterTheOwnerReleasedIt) {
  FakeResolver::v4_answers = {"10.0.0.3"};
  auto* r = new AsyncResolver();
  r->set_address(SocketAddress("late.test", 1, false));
  r->SignalWorkDone.connect(&observer_, &ResolverObserver::OnDone);
  r->Start();
  r->Release();  // the owner lets go before the lookup is done
  PumpUntil([&] { return observer_.signals > 0; });
  EXPECT_EQ(observer_.signals, 1);
  // It deleted itself after reporting: nothing stays queued for it.
  Thread::Current()->ProcessMessages(0);
}

class ResolvingConnectTest : public AsyncResolverTest {
 protected:
  PhysicalSocketServer* ss() { return static_cast<PhysicalSocketServer*>(Thread::Current()->socketserver()); }
  SocketAddress Unresolved(int port) {
    SocketAddress addr("srv.test", port, false);
    addr.SetIP(IPAddress());
    EXPECT_TRUE(addr.IsUnresolvedIP());
    return addr;
  }
};

TEST_F(ResolvingConnectTest, ConnectsOnceTheNameResolves) {
  int port = 0;
  int listener = RawListen(AF_INET, &port);
  FakeResolver::v4_answers = {"127.0.0.1"};
  std::unique_ptr<AsyncSocket> s(ss()->CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(s.get());
  ASSERT_EQ(s->Connect(Unresolved(port)), 0);
  EXPECT_EQ(s->GetState(), Socket::CONN_CONNECTING);
  PumpUntil([&] { return !events.events.empty(); });
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events[0], "connect");
  ::close(listener);
}

TEST_F(ResolvingConnectTest, FailedLookupClosesWithTheResolverError) {
  std::unique_ptr<AsyncSocket> s(ss()->CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(s.get());
  ASSERT_EQ(s->Connect(Unresolved(5222)), 0);
  PumpUntil([&] { return !events.events.empty(); });
  EXPECT_EQ(events.events, (std::vector<std::string>{"close:" + std::to_string(EAI_NONAME)}));
  EXPECT_EQ(s->GetError(), EAI_NONAME);
}

TEST_F(ResolvingConnectTest, ClosingDuringTheLookupDropsIt) {
  FakeResolver::v4_answers = {"127.0.0.1"};
  std::unique_ptr<AsyncSocket> s(ss()->CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(s.get());
  ASSERT_EQ(s->Connect(Unresolved(ClosedPort())), 0);
  s->Close();
  for (int i = 0; i < 5; ++i) Thread::Current()->ProcessMessages(10);
  EXPECT_TRUE(events.events.empty());
}

}  // namespace
}  // namespace talk_base
