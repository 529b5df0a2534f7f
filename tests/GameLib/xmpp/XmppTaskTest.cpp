/*
 * Checks XmppTask on two levels: its static helpers, which build and match iq stanzas, and its
 * life inside a logged-in client on a fake connection. Stanzas sent by the fake server are offered
 * to the task's HandleStanza, wait in its queue, and are taken by ProcessStart when the runner
 * runs. Arrival and processing are therefore separate steps, and a test has to run the tasks
 * before it looks at what was seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlPrinter.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppTask.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;



// Takes every iq and records what its steps read.
class ProbeTask : public XmppTask {
 public:
  explicit ProbeTask(talk_base::TaskParent* parent) : XmppTask(parent, XmppEngine::HL_SINGLE) {}
  bool HandleStanza(const XmlElement* stanza) override {
    // Anything but an iq is left to other handlers. Returning true claims the stanza, which keeps
    // the engine from answering it.
    if (stanza->Name() != QN_IQ) return false;
    QueueStanza(stanza);
    return true;
  }
  int ProcessStart() override {
    const XmlElement* stanza = NextStanza();
    if (!stanza) return STATE_BLOCKED;
    seen.push_back(stanza->Attr(QN_ID));
    // Goes round again until the queue is empty, so a single wake handles the whole backlog.
    return STATE_START;
  }
  using XmppTask::MatchResponseIq;
  using XmppTask::MatchResponseIqFromArbitrary;
  using XmppTask::SendStanza;
  using XmppTask::Stop;
  std::vector<std::string> seen;
};

TEST(XmppTask, IqBuilders) {
  // JID_EMPTY leaves out the recipient altogether instead of writing an empty attribute.
  std::unique_ptr<XmlElement> ping(XmppTask::MakeIq("get", JID_EMPTY, "ping"));
  EXPECT_EQ("<iq type=\"get\" id=\"ping\"/>", testsupport::PrintForWire(ping.get()));
  std::unique_ptr<XmlElement> full(XmppTask::MakeIq("set", Jid("t1@table.tivoka.test/x"), "7"));
  EXPECT_EQ("<iq type=\"set\" to=\"t1@table.tivoka.test/x\" id=\"7\"/>", testsupport::PrintForWire(full.get()));
  std::unique_ptr<XmlElement> bare(XmppTask::MakeIq("", JID_EMPTY, ""));
  EXPECT_EQ("<iq/>", testsupport::PrintForWire(bare.get()));

  auto push = testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"set\" id=\"p1\" from=\"game.tivoka.test\"/>");
  // The result goes back to the push's sender under the same id, which is how the other side pairs
  // the two.
  std::unique_ptr<XmlElement> ack(XmppTask::MakeIqResult(push.get()));
  EXPECT_EQ("<iq type=\"result\" to=\"game.tivoka.test\" id=\"p1\"/>", testsupport::PrintForWire(ack.get()));
  auto anonymous = testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"set\"/>");
  // Without a sender there is no recipient to write, but the id attribute is still written, even
  // though the push had none.
  std::unique_ptr<XmlElement> ack2(XmppTask::MakeIqResult(anonymous.get()));
  EXPECT_EQ("<iq type=\"result\" id=\"\"/>", testsupport::PrintForWire(ack2.get()));

  auto request = testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"set\"><query xmlns=\"a:b\"/></iq>");
  // Type, element name and namespace must all agree; the two refusals below change one of them
  // each.
  EXPECT_TRUE(XmppTask::MatchRequestIq(request.get(), "set", QName("a:b", "query")));
  EXPECT_FALSE(XmppTask::MatchRequestIq(request.get(), "get", QName("a:b", "query")));
  EXPECT_FALSE(XmppTask::MatchRequestIq(request.get(), "set", QName("a:c", "query")));
}

TEST(XmppTask, SenderMatching) {
  FakeXmppConnection c;
  c.LogIn("u@guest.tivoka.test/Tivoka");
  ProbeTask* task = new ProbeTask(c.client);
  const Jid server = JID_EMPTY;
  const Jid table("t1@table.tivoka.test");
  struct Case {
    const char* from;  // null: no from
    Jid to;
    bool matched;
  };
  // An answer from the server may carry no sender, the account's domain or the account's bare
  // address; the full address with its resource does not count. For another recipient the sender
  // must be exactly that address, so the table's answer fails once "/seat" is added.
  const Case cases[] = {
      {nullptr, server, true},
      {"guest.tivoka.test", server, true},
      {"u@guest.tivoka.test", server, true},
      {"u@guest.tivoka.test/Tivoka", server, false},
      {"v@guest.tivoka.test", server, false},
      {"game.tivoka.test", server, false},
      {"t1@table.tivoka.test", table, true},
      {"t1@table.tivoka.test/seat", table, false},
      {nullptr, table, false},
      {"guest.tivoka.test", table, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.from ? row.from : "(none)") + " to " + row.to.Str());
    std::unique_ptr<XmlElement> answer(XmppTask::MakeIq("result", JID_EMPTY, "5"));
    if (row.from) answer->AddAttr(QN_FROM, row.from);
    EXPECT_EQ(row.matched, task->MatchResponseIq(answer.get(), row.to, "5"));
    // Ids are compared whole, so "5" does not match as the beginning of "50".
    EXPECT_FALSE(task->MatchResponseIq(answer.get(), row.to, "50"));
    // Any sender at all, when asked for none in particular.
    EXPECT_TRUE(ProbeTask::MatchResponseIqFromArbitrary(answer.get(), JID_EMPTY, "5"));
  }
  // This task was never started, so the test deletes it; the tests that call Start leave theirs to
  // the runner.
  delete task;
}

TEST(XmppTask, QueuedStanzasAreTakenInArrivalOrder) {
  FakeXmppConnection c;
  c.LogIn();
  ProbeTask* task = new ProbeTask(c.client);
  task->Start();
  c.runner.RunTasks();
  // Both stanzas arrive in one piece and are queued before the task gets to run.
  c.socket->ServerSends("<iq type=\"result\" id=\"a\"/><iq type=\"result\" id=\"b\"/>");
  EXPECT_TRUE(task->seen.empty());  // nothing runs before the runner does
  c.runner.RunTasks();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), task->seen);
  EXPECT_TRUE(c.socket->TakeWritten().empty());  // taken, so not answered by the engine
}

// Takes one stanza each time it is woken, so a backlog builds up behind it.
class OnePerWakeTask : public ProbeTask {
 public:
  using ProbeTask::ProbeTask;
  int ProcessStart() override {
    // Blocks after one stanza even when more are waiting, unlike the base class, so each run takes
    // at most one.
    if (const XmlElement* stanza = NextStanza()) seen.push_back(stanza->Attr(QN_ID));
    return STATE_BLOCKED;
  }
};

TEST(XmppTask, ABacklogIsTakenInArrivalOrder) {
  FakeXmppConnection c;
  c.LogIn();
  OnePerWakeTask* task = new OnePerWakeTask(c.client);
  task->Start();
  c.runner.RunTasks();
  std::vector<std::string> sent;
  // Six rounds bring ids 0 to 11 and take 0 to 5, as two arrivals before a run lead to one step of
  // the task. The other six stay queued.
  for (int step = 0; step < 6; ++step) {  // two arrive, one is taken
    for (int k = 0; k < 2; ++k) {
      sent.push_back(std::to_string(sent.size()));
      c.socket->ServerSends("<iq type=\"result\" id=\"" + sent.back() + "\"/>");
    }
    c.runner.RunTasks();
  }
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 6), task->seen);
  // Wakes the task twelve times for the six left; the spare wakes find an empty queue and add
  // nothing.
  for (size_t left = 0; left < sent.size(); ++left) {
    task->Wake();
    c.runner.RunTasks();
  }
  EXPECT_EQ(sent, task->seen);
}

TEST(XmppTask, AStoppedTaskDropsItsQueueAndCannotSend) {
  FakeXmppConnection c;
  c.LogIn();
  ProbeTask* task = new ProbeTask(c.client);
  // The task takes this request although it was never started, so its queue holds something when
  // Stop is called.
  c.socket->ServerSends("<iq type=\"get\" id=\"a\"><q xmlns=\"x:y\"/></iq>");
  task->Stop();
  EXPECT_EQ(nullptr, task->GetClient());
  XmlElement presence(QN_PRESENCE);
  // With its client gone the task has no way to send, and the call reports a bad state.
  EXPECT_EQ(XMPP_RETURN_BADSTATE, task->SendStanza(&presence));
  // No longer registered: the engine answers an unhandled request itself.
  c.socket->ServerSends("<iq type=\"get\" id=\"b\"><q xmlns=\"x:y\"/></iq>");
  EXPECT_NE(std::string::npos, c.socket->TakeWritten().find("feature-not-implemented"));
  delete task;
}

TEST(XmppTask, IdsComeFromTheEngineCounter) {
  FakeXmppConnection c;
  c.LogIn();
  std::unique_ptr<ProbeTask> a(new ProbeTask(c.client));
  std::unique_ptr<ProbeTask> b(new ProbeTask(c.client));
  // Two tasks created one after the other get consecutive numbers from the client they share.
  EXPECT_EQ(std::to_string(std::stoi(a->task_id()) + 1), b->task_id());
}

}  // namespace
}  // namespace buzz
