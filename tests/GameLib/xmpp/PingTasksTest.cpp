#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/PingTasks.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;

const char kPing[] = "<iq type=\"get\" id=\"ping\"><query xmlns=\"google:relay\"/></iq>";
const char kPingx[] = "<iq type=\"get\" id=\"pingx\"><query xmlns=\"google:relay\"/></iq>";

struct FailureCount : public sigslot::has_slots<> {
  void OnFailed() { ++failures; }
  int failures = 0;
};

class PingTest : public ::testing::Test {
 protected:
  PingTest() : clock_(1000000) { c_.LogIn(); }

  // Time passes; the session controller's poll finds what timed out.
  void Advance(int ms) {
    clock_.AdvanceMs(ms);
    c_.runner.PollTasks();
    c_.runner.RunTasks();
  }

  void Answer(const std::string& id, const std::string& type = "result") {
    c_.socket->ServerSends("<iq type=\"" + type + "\" id=\"" + id + "\"/>");
    c_.runner.RunTasks();
  }

  // A ping task made, sent and started as the session controller does it;
  // its first ping is taken off the wire.
  template <class PingTask>
  PingTask* StartPing(std::string* firstPing = nullptr) {
    auto* task = new PingTask(c_.client);
    task->SignalPingFailed.connect(&failed_, &FailureCount::OnFailed);
    EXPECT_EQ(XMPP_RETURN_OK, task->Send());
    task->Start();
    c_.runner.RunTasks();
    std::string written = c_.socket->TakeWritten();
    if (firstPing) *firstPing = written;
    return task;
  }

  talk_base::ScopedFakeClock clock_;
  FakeXmppConnection c_;
  FailureCount failed_;
};

TEST_F(PingTest, PeriodicPingsLeaveInPairsEveryThirtySeconds) {
  std::string first;
  auto* task = StartPing<PeriodicPingOutTask>(&first);
  EXPECT_EQ(kPing, first);
  EXPECT_EQ(XMPP_RETURN_BADSTATE, task->Send());

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The awaited answer (any type) brings the pair's second ping at once.
    Answer("ping", round == 1 ? "error" : "result");
    EXPECT_EQ(kPing, c_.socket->TakeWritten());
    // Its answer is not taken, and the engine does not answer a result.
    Answer("ping");
    EXPECT_EQ("", c_.socket->TakeWritten());
    Advance(29999);
    EXPECT_EQ("", c_.socket->TakeWritten());
    Advance(1);
    EXPECT_EQ(kPing, c_.socket->TakeWritten());
  }
  EXPECT_EQ(0, failed_.failures);
}

TEST_F(PingTest, AnUnansweredAwaitedPingFailsAfterThirtySeconds) {
  StartPing<PeriodicPingOutTask>();
  Advance(29999);
  EXPECT_EQ(0, failed_.failures);
  Advance(1);
  EXPECT_EQ(1, failed_.failures);
  EXPECT_EQ("", c_.socket->TakeWritten());
  EXPECT_EQ(1u, c_.runner.task_count());  // only the client is left
  Advance(60000);
  EXPECT_EQ(1, failed_.failures);
}

TEST_F(PingTest, AnAnswerFromAnotherAccountIsNotTheAnswer) {
  StartPing<PeriodicPingOutTask>();
  c_.socket->ServerSends("<iq type=\"result\" id=\"ping\" from=\"v@guest.tivoka.test\"/>");
  c_.runner.RunTasks();
  EXPECT_EQ("", c_.socket->TakeWritten());
  Advance(30000);
  EXPECT_EQ(1, failed_.failures);
}

TEST_F(PingTest, SinglePingFailsAfterFifteenSeconds) {
  std::string first;
  auto* task = StartPing<PingOutTask>(&first);
  EXPECT_EQ(kPingx, first);
  EXPECT_EQ(XMPP_RETURN_BADSTATE, task->Send());
  // The periodic task's id is not this task's answer.
  Answer("ping");
  Advance(14999);
  EXPECT_EQ(0, failed_.failures);
  Advance(1);
  EXPECT_EQ(1, failed_.failures);
}

TEST_F(PingTest, SinglePingEndsWithItsAnswer) {
  StartPing<PingOutTask>();
  Answer("pingx", "error");
  EXPECT_EQ(1u, c_.runner.task_count());
  Advance(20000);
  EXPECT_EQ(0, failed_.failures);
}

TEST_F(PingTest, APingRefusedByAClosedEngineEndsWithoutFailure) {
  c_.socket->ServerCloses(0);
  // The client ends with its connection, so nothing is read off the socket.
  auto* task = new PingOutTask(c_.client);
  task->SignalPingFailed.connect(&failed_, &FailureCount::OnFailed);
  task->Send();
  task->Start();
  c_.runner.RunTasks();
  Advance(20000);
  EXPECT_EQ(0, failed_.failures);
  EXPECT_EQ(0u, c_.runner.task_count());
}

}  // namespace
}  // namespace buzz
