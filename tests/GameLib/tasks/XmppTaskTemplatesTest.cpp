// The request and push templates over a logged-in client on a fake socket:
// what goes out byte for byte, which answers are taken, what reaches the
// main thread, and the time-out, on a driven clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/StandUpMessages.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "platform/Scheduler.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

// These globals are initialised in the order they are written, so the namespace must stay above
// the names built from it.
const std::string kNsEcho = "test:echo";
const buzz::QName QN_ECHO_QUERY(true, kNsEcho, "query");
const buzz::QName QN_ECHO_ERROR(true, kNsEcho, "error");
const buzz::QName QN_ECHO_TEXT(true, kNsEcho, "text");

struct EchoRecord {
  bool sawOk = false;
  std::string text;
};

// The reader yields no record when the answer has no `text`, like the real
// readers that find no payload.
std::unique_ptr<EchoRecord> readEcho(bool ok, const buzz::XmlElement* iq) {
  const buzz::XmlElement* query = iq->FirstNamed(QN_ECHO_QUERY);
  const buzz::XmlElement* text = query ? query->FirstNamed(QN_ECHO_TEXT) : nullptr;
  const buzz::XmlElement* error = iq->FirstNamed(QN_ECHO_ERROR);
  // Only an answer with neither element gives null. If both are present, the error's text is the
  // one kept below.
  if (!text && !error) return nullptr;
  auto record = std::make_unique<EchoRecord>();
  record->sawOk = ok;
  record->text = error ? error->BodyText() : text->BodyText();
  return record;
}

// The smallest request over the template: it adds only an empty query and the reader. Send builds
// the packet and must come before Start, which lets the runner write it.
class EchoRequest : public buzz::XmppNotifierTask<EchoRecord> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void Send(const std::string& to) {
    MakePacket(buzz::STR_GET, buzz::Jid(to))->AddElement(new buzz::XmlElement(QN_ECHO_QUERY, true));
  }
  using XmppNotifierTask::ClassName;

 protected:
  // Passing `ok` on lets a test check that the reader and the callback were told the same outcome.
  std::unique_ptr<EchoRecord> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return readEcho(ok, iq);
  }
};

// A second request class over the same record type: it shares the counter.
class OtherEchoRequest : public EchoRequest {
 public:
  using EchoRequest::EchoRequest;
};

// Pushes are picked by the query's qualified name, not by an id. A push has no success flag, so
// the reader is always given true.
class EchoListener : public buzz::XmppListenerTask<EchoRecord> {
 public:
  explicit EchoListener(talk_base::TaskParent* parent) : XmppListenerTask(parent, QN_ECHO_QUERY) {}

 protected:
  std::unique_ptr<EchoRecord> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return readEcho(true, iq);
  }
};

struct Answer {
  bool ok;
  std::unique_ptr<EchoRecord> record;
};

// The pointers serve only for comparison. A reported task may already be deleted, so they must not
// be dereferenced.
class RecordingWatchdog : public buzz::RequestWatchdog {
 public:
  void OnPingmeBackFailed(buzz::XmppTask* task) override { reported.push_back(task); }
  std::vector<buzz::XmppTask*> reported;
};

// The trailing decimal counter of a request id.
int counterOf(const std::string& id, const std::string& className) {
  // The class name is cut off by its length because a mangled name can itself start with digits:
  // "23StandUpForNextRoundTask7" gives 7, while parsing from the front would give 23.
  EXPECT_EQ(id.compare(0, className.size(), className), 0) << id;
  return std::stoi(id.substr(className.size()));
}

// Logs a client in over a fake socket and drives both sides by hand: RunTasks advances the XMPP
// tasks, PumpMain runs what they posted for the main thread. The scheduler and the installed
// watchdog are process-wide, so the constructor and destructor both reset them.
class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() : clock_(1000) {
    plat::Scheduler::getInstance()->reset();
    buzz::RequestWatchdog::Install(&watchdog_);
    connection_.LogIn();
  }
  ~TemplatesTest() override {
    // The watchdog is a member, so the global pointer to it is cleared before the members are
    // destroyed.
    buzz::RequestWatchdog::Install(nullptr);
    // Closures left unrun free their records with the queue.
    plat::Scheduler::getInstance()->reset();
  }

  // A started request whose answers are recorded.
  template <typename Request = EchoRequest>
  Request* StartRequest(const std::string& to = "table@tables.tivoka.test/t1") {
    // The runner deletes the task once it has finished, so the returned pointer is good only until
    // an answer or the time-out has been processed. Tests that need the id later copy it first.
    auto* task = new Request(connection_.client);
    // The callback writes into the fixture, which is why closures still queued at tear-down must
    // be dropped and not run later.
    task->callback = [this](bool ok, std::unique_ptr<EchoRecord> record) {
      answers_.push_back({ok, std::move(record)});
    };
    task->Send(to);
    task->Start();
    // Start alone writes nothing to the socket; this run lets the task send its packet.
    connection_.runner.RunTasks();
    return task;
  }

  // Runs the XMPP side only. A matched answer is then queued for the main thread, and answers_
  // stays unchanged until PumpMain.
  void ServerSends(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
  }

  // The runner wakes timed-out tasks; the loop then runs them.
  void PollTasks() {
    connection_.runner.PollTasks();
    connection_.runner.RunTasks();
  }

  // Returns how many closures ran, so a test can tell "nothing was posted" from "posted without a
  // record".
  size_t PumpMain() { return plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

  // Members are built in this order and destroyed in reverse, so the fake clock is in place before
  // the connection exists and outlasts it.
  talk_base::ScopedFakeClock clock_;
  RecordingWatchdog watchdog_;
  testsupport::FakeXmppConnection connection_;
  std::vector<Answer> answers_;
};

TEST_F(TemplatesTest, RequestSendsItsPacketWithAnIdOfClassNameAndCounter) {
  EchoRequest* task = StartRequest();
  const std::string id = task->RequestId();
  const int first = counterOf(id, task->ClassName());
  EXPECT_EQ(task->ClassName(), typeid(EchoRequest).name());
  // Read before the next requests start, so that only the first packet is in the buffer.
  EXPECT_EQ(connection_.socket->TakeWritten(),
            "<iq type=\"get\" to=\"table@tables.tivoka.test/t1\" id=\"" + id +
                "\"><query xmlns=\"test:echo\"/></iq>");

  // One counter per record type, shared by every request class over it.
  EchoRequest* second = StartRequest();
  OtherEchoRequest* other = StartRequest<OtherEchoRequest>();
  EXPECT_EQ(second->RequestId(), task->ClassName() + std::to_string(first + 1));
  // The prefix changes with the class but the number runs on: if the first request got 4, the
  // second gets 5 and this one 6.
  EXPECT_EQ(other->RequestId(), other->ClassName() + std::to_string(first + 2));
}

// In the Itanium C++ ABI a plain class name is mangled as its length followed by the name, and
// "StandUpForNextRoundTask" has 23 letters. Written out as a literal, the prefix fails the test if
// the class is renamed.
TEST_F(TemplatesTest, StandUpRequestIdsCountFromTheMangledClassName) {
  auto* task = new StandUpForNextRoundTask(connection_.client);
  task->getStandUpSuccess("t@tables.tivoka.test", true);
  const int first = counterOf(task->RequestId(), "23StandUpForNextRoundTask");
  auto* next = new StandUpForNextRoundTask(connection_.client);
  next->getStandUpSuccess("t@tables.tivoka.test", false);
  EXPECT_EQ(next->RequestId(), "23StandUpForNextRoundTask" + std::to_string(first + 1));
  // These tasks were never started, so no runner owns them and the test has to delete them.
  delete task;
  delete next;
}

// Tries near misses first: an id with one extra letter, then the right id on a message instead of
// an iq. Both must leave the request waiting, or the real answer after them would find nobody.
TEST_F(TemplatesTest, AnswersAreMatchedByIdFromAnySenderAndReachTheMainThreadOnce) {
  EchoRequest* task = StartRequest();
  const std::string id = task->RequestId();
  ServerSends("<iq type='result' id='" + id + "x' from='table@tables.tivoka.test'>"
              "<query xmlns='test:echo'><text>wrong id</text></query></iq>");
  ServerSends("<message id='" + id + "'><query xmlns='test:echo'><text>not an iq</text></query></message>");
  EXPECT_EQ(PumpMain(), 0u);

  // Any sender will do: the server answers from addresses of its own.
  ServerSends("<iq type='result' id='" + id + "' from='someone@else.test/r'>"
              "<query xmlns='test:echo'><text>hello</text></query></iq>");
  // The first answer has ended the request, so this repeat of the same id must post no second
  // closure.
  ServerSends("<iq type='result' id='" + id + "'><query xmlns='test:echo'><text>again</text></query></iq>");
  EXPECT_TRUE(answers_.empty()) << "nothing runs before the main thread pumps";
  EXPECT_EQ(PumpMain(), 1u);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_TRUE(answers_[0].ok);
  ASSERT_TRUE(answers_[0].record);
  EXPECT_EQ(answers_[0].record->text, "hello");
}

// The error element stands directly under the iq and yields a record whatever the type, so the
// type attribute is the only thing that varies. The comparison is exact: "Result" with a capital
// counts as failure.
TEST_F(TemplatesTest, OnlyResultIsSuccessAndErrorTextsTravel) {
  struct Case {
    const char* name;
    const char* typeAttr;
    bool ok;
  } cases[] = {
      {"result", " type='result'", true},
      {"error", " type='error'", false},
      {"no type", "", false},
      {"other type", " type='set'", false},
      {"capital Result", " type='Result'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.clear();
    // An answer ends its request, so each row needs a new one with a new id.
    EchoRequest* task = StartRequest();
    ServerSends(std::string("<iq") + c.typeAttr + " id='" + task->RequestId() +
                "'><error xmlns='test:echo'>server says no</error></iq>");
    PumpMain();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].ok, c.ok);
    ASSERT_TRUE(answers_[0].record);
    EXPECT_EQ(answers_[0].record->sawOk, c.ok);
    EXPECT_EQ(answers_[0].record->text, "server says no");
  }
}

// The record may be null: a success or an error without payload still
// reaches the callback, once, with no record.
TEST_F(TemplatesTest, AnAnswerWithoutRecordReachesTheCallbackWithNone) {
  EchoRequest* success = StartRequest();
  ServerSends("<iq type='result' id='" + success->RequestId() + "'/>");
  EXPECT_EQ(PumpMain(), 1u);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_TRUE(answers_[0].ok);
  EXPECT_FALSE(answers_[0].record);

  EchoRequest* failure = StartRequest();
  ServerSends("<iq type='error' id='" + failure->RequestId() + "'/>");
  EXPECT_EQ(PumpMain(), 1u);
  // The answers are not cleared between the two halves, so the failure is the second entry.
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_FALSE(answers_[1].ok);
  EXPECT_FALSE(answers_[1].record);
}

TEST_F(TemplatesTest, RequestWithoutCallbackSendsMatchesAndEnds) {
  auto* task = new EchoRequest(connection_.client);
  task->Send("t@tables.tivoka.test");
  task->Start();
  connection_.runner.RunTasks();
  EXPECT_NE(connection_.socket->TakeWritten(), "");
  ServerSends("<iq type='result' id='" + task->RequestId() +
              "'><query xmlns='test:echo'><text>x</text></query></iq>");
  // Without a callback there is nothing to hand over, so no closure is posted even though the
  // answer carries a record.
  EXPECT_EQ(PumpMain(), 0u);
  EXPECT_TRUE(watchdog_.reported.empty());
}

TEST_F(TemplatesTest, UnansweredRequestReportsTheDeadConnectionOnceAfterThirtySeconds) {
  EchoRequest* task = StartRequest();
  // Copied now because the time-out deletes the task, and the late answer below still needs its
  // id.
  const std::string id = task->RequestId();
  // Stops one millisecond short of the limit; the single millisecond added next reaches exactly
  // 30000, so a limit off by one either way would fail.
  clock_.AdvanceMs(29999);
  PollTasks();
  EXPECT_TRUE(watchdog_.reported.empty());

  clock_.AdvanceMs(1);
  PollTasks();
  ASSERT_EQ(watchdog_.reported.size(), 1u);
  // Compares addresses only, as the task itself no longer exists here.
  EXPECT_EQ(watchdog_.reported[0], task);

  // The task is gone: a late answer finds nobody, and no second report comes.
  ServerSends("<iq type='result' id='" + id + "'><query xmlns='test:echo'><text>late</text></query></iq>");
  clock_.AdvanceMs(60000);
  PollTasks();
  EXPECT_EQ(watchdog_.reported.size(), 1u);
  EXPECT_EQ(PumpMain(), 0u);
  EXPECT_TRUE(answers_.empty());
}

TEST_F(TemplatesTest, AnsweredRequestNeverTimesOut) {
  EchoRequest* task = StartRequest();
  ServerSends("<iq type='result' id='" + task->RequestId() +
              "'><query xmlns='test:echo'><text>in time</text></query></iq>");
  // Four times the limit passes with the answer still waiting for the main thread. The request
  // counts as answered once the XMPP side has matched it, not when the callback runs.
  clock_.AdvanceMs(120000);
  PollTasks();
  EXPECT_TRUE(watchdog_.reported.empty());
  EXPECT_EQ(PumpMain(), 1u);
}

TEST_F(TemplatesTest, RecordOutlivesTheTaskUntilTheMainThreadRunsTheClosure) {
  EchoRequest* task = StartRequest();
  ServerSends("<iq type='result' id='" + task->RequestId() +
              "'><query xmlns='test:echo'><text>kept</text></query></iq>");
  connection_.runner.RunTasks();  // the finished task is deleted by now
  EXPECT_EQ(PumpMain(), 1u);
  ASSERT_EQ(answers_.size(), 1u);
  // The text is read after the task's end, so the closure must own the record and not point into
  // the task.
  EXPECT_EQ(answers_[0].record->text, "kept");
}

// Left for the fixture's tear-down, which drops the queue unrun: the
// sanitizer run shows the record is freed with it.
TEST_F(TemplatesTest, RecordOfAClosureNeverRunIsFreedWithTheQueue) {
  EchoRequest* task = StartRequest();
  ServerSends("<iq type='result' id='" + task->RequestId() +
              "'><query xmlns='test:echo'><text>dropped</text></query></iq>");
  EXPECT_TRUE(answers_.empty());
}

// Adds a running listener to the logged-in client. The base constructor has finished by then, so
// the login is complete before the listener starts.
class ListenerTest : public TemplatesTest {
 protected:
  ListenerTest() {
    listener_ = new EchoListener(connection_.client);
    listener_->callback = [this](std::unique_ptr<EchoRecord> record) {
      pushes_.push_back(std::move(record));
    };
    listener_->Start();
    connection_.runner.RunTasks();
    // Throws away what the login wrote, so the first acknowledgement can be compared as the whole
    // output.
    connection_.socket->TakeWritten();
  }
  EchoListener* listener_;
  std::vector<std::unique_ptr<EchoRecord>> pushes_;
};

// The acknowledgement repeats the push's id and goes to its sender; without a `from` it has no
// `to` either. Acknowledging and handing on are separate: "p3" is handed on without a reply, "p4"
// is acknowledged without a record.
TEST_F(ListenerTest, PushedSetIsAcknowledgedInExactFormAndHandedOn) {
  struct Case {
    const char* name;
    const char* push;
    const char* ack;
    size_t records;
  } cases[] = {
      {"set with from",
       "<iq type='set' id='p1' from='t@tables.tivoka.test/r'><query xmlns='test:echo'><text>a</text></query></iq>",
       "<iq type=\"result\" to=\"t@tables.tivoka.test/r\" id=\"p1\"/>", 1},
      {"set without from", "<iq type='set' id='p2'><query xmlns='test:echo'><text>b</text></query></iq>",
       "<iq type=\"result\" id=\"p2\"/>", 1},
      {"get is read but not answered",
       "<iq type='get' id='p3' from='t@x.test'><query xmlns='test:echo'><text>c</text></query></iq>", "", 1},
      {"set without payload record: acknowledged, nothing handed on",
       "<iq type='set' id='p4'><query xmlns='test:echo'/></iq>", "<iq type=\"result\" id=\"p4\"/>", 0},
      // Left to the engine, which refuses what nobody handles.
      {"other namespace", "<iq type='set' id='p5'><query xmlns='test:other'><text>d</text></query></iq>",
       "<iq type=\"error\" id=\"p5\"><query xmlns=\"test:other\"><text>d</text></query>"
       "<error code=\"501\" type=\"cancel\"><feature-not-implemented "
       "xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>",
       0},
      {"not an iq", "<message id='p6'><query xmlns='test:echo'><text>e</text></query></message>", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pushes_.clear();
    ServerSends(c.push);
    // Checked before PumpMain, which shows that the acknowledgement does not wait for the main
    // thread.
    EXPECT_EQ(connection_.socket->TakeWritten(), c.ack);
    PumpMain();
    EXPECT_EQ(pushes_.size(), c.records);
  }
}

// Both stanzas arrive in one piece of input before the runner gets a turn, so the listener has two
// queued at once. It must work through both in one run, as no further input comes to wake it.
TEST_F(ListenerTest, PushesQueuedTogetherAreEachAcknowledgedInOrder) {
  ServerSends("<iq type='set' id='a'><query xmlns='test:echo'><text>1</text></query></iq>"
              "<iq type='set' id='b'><query xmlns='test:echo'><text>2</text></query></iq>");
  EXPECT_EQ(connection_.socket->TakeWritten(),
            "<iq type=\"result\" id=\"a\"/><iq type=\"result\" id=\"b\"/>");
  EXPECT_EQ(PumpMain(), 2u);
  ASSERT_EQ(pushes_.size(), 2u);
  EXPECT_EQ(pushes_[0]->text, "1");
  EXPECT_EQ(pushes_[1]->text, "2");
}

}  // namespace
