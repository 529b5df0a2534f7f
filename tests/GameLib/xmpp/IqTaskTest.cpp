/*
 * Runs room look-ups over a fake XMPP connection and checks the request on the wire, the reading
 * of answers, and the ways a request can end. A look-up is started and its request taken off the
 * socket; then the test feeds in stanzas or moves a fake clock, and runs the task runner after
 * each step. The task's signals are written down as short strings, which are compared whole. The
 * runner's task count, less what was there after login, shows whether the request is still
 * waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/IqTask.h"
#include "GameLib/xmpp/MucRoomLookupTask.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;

// Both the address asked and the default sender in Answer(), since an answer must come from the
// address the request went to.
const char kLookup[] = "search.tivoka.test";

// What a look-up reported: "room <jid> <name> <domain>", "error <element>
// <first child>" or "error null".
struct Outcome : public sigslot::has_slots<> {
  void OnResult(const MucRoomInfo& room) {
    seen.push_back("room " + room.jid.Str() + " " + room.name + " " + room.domain);
  }
  // A null error stands for several cases: silence, a result that cannot be read, and an error
  // answer without an error element. The element is read only during the call and not kept.
  void OnError(const XmlElement* error) {
    if (!error) {
      seen.push_back("error null");
      return;
    }
    const XmlElement* condition = error->FirstElement();
    seen.push_back("error " + error->Name().LocalPart() + " " +
                   (condition ? condition->Name().LocalPart() : std::string()));
  }
  void Watch(MucRoomLookupTask* task) {
    task->SignalResult.connect(this, &Outcome::OnResult);
    task->SignalError.connect(this, &Outcome::OnError);
  }
  std::vector<std::string> seen;
};

class IqTaskTest : public ::testing::Test {
 protected:
  // The count is taken after the login, so that RequestTasks() leaves out whatever the connection
  // itself keeps running.
  IqTaskTest() : clock_(1000000) {
    c_.LogIn();
    clientTasks_ = c_.runner.task_count();
  }

  // The request tasks still alive (the client is a task of the runner too).
  size_t RequestTasks() { return c_.runner.task_count() - clientTasks_; }

  // Connects the outcome before starting, so no signal is missed, and discards the written
  // request. The task ends with its answer, so callers must read task_id() before they send one.
  MucRoomLookupTask* StartLookup() {
    MucRoomLookupTask* task =
        MucRoomLookupTask::CreateWithRoomName(c_.client, Jid(kLookup), "Lobby", "tivoka.test");
    outcome_.Watch(task);
    task->Start();
    c_.runner.RunTasks();
    c_.socket->TakeWritten();
    return task;
  }

  void ServerSends(const std::string& stanza) {
    c_.socket->ServerSends(stanza);
    c_.runner.RunTasks();
  }

  // Polling finds the tasks whose time has run out, and running them lets them act on it; moving
  // the clock alone would change nothing.
  void Advance(int ms) {
    clock_.AdvanceMs(ms);
    c_.runner.PollTasks();
    c_.runner.RunTasks();
  }

  // The parts are joined without escaping, so body can carry markup and must itself be well
  // formed.
  static std::string Answer(const std::string& type, const std::string& id,
                            const std::string& body, const std::string& from = kLookup) {
    return "<iq type=\"" + type + "\" id=\"" + id + "\" from=\"" + from + "\">" + body + "</iq>";
  }

  talk_base::ScopedFakeClock clock_;
  FakeXmppConnection c_;
  Outcome outcome_;
  size_t clientTasks_ = 0;
};

// Neither request is answered, so both are alive when their ids are compared at the end. The room
// name must be escaped on the wire: "Lobby & Co" leaves as "Lobby &amp; Co".
TEST_F(IqTaskTest, TheLookupAsksByNameOrByAddress) {
  MucRoomLookupTask* byName =
      MucRoomLookupTask::CreateWithRoomName(c_.client, Jid(kLookup), "Lobby & Co", "tivoka.test");
  byName->Start();
  c_.runner.RunTasks();
  EXPECT_EQ("<iq type=\"get\" to=\"search.tivoka.test\" id=\"" + byName->task_id() +
                "\"><query xmlns=\"jabber:iq:search\"><room-name>Lobby &amp; Co</room-name>"
                "<organizers-domain>tivoka.test</organizers-domain></query></iq>",
            c_.socket->TakeWritten());

  // The address leaves in prepared form, because Jid turns "Room1@Muc" into "room1@muc".
  MucRoomLookupTask* byJid =
      MucRoomLookupTask::CreateWithRoomJid(c_.client, Jid(kLookup), Jid("Room1@Muc.tivoka.test"));
  byJid->Start();
  c_.runner.RunTasks();
  EXPECT_EQ("<iq type=\"get\" to=\"search.tivoka.test\" id=\"" + byJid->task_id() +
                "\"><query xmlns=\"jabber:iq:search\"><room-jid>room1@muc.tivoka.test</room-jid>"
                "</query></iq>",
            c_.socket->TakeWritten());
  EXPECT_NE(byName->task_id(), byJid->task_id());
}

TEST_F(IqTaskTest, ResultsAreReadIntoTheRoomOrReportedAsErrors) {
  // Left open on purpose: each case that uses it adds its children and closes item and query.
  const std::string item = "<query xmlns=\"jabber:iq:search\"><item jid=\"room1@muc.tivoka.test\">";
  struct Case {
    const char* name;
    std::string body;
    std::string outcome;
  } cases[] = {
      {"whole", item + "<room-name>Lobby</room-name><organizers-domain>tivoka.test</organizers-domain>"
                       "</item></query>",
       "room room1@muc.tivoka.test Lobby tivoka.test"},
      {"bare item", item + "</item></query>", "room room1@muc.tivoka.test  "},
      {"no query", "", "error null"},
      {"no item", "<query xmlns=\"jabber:iq:search\"/>", "error null"},
      {"item without jid", "<query xmlns=\"jabber:iq:search\"><item/></query>", "error null"},
      {"invalid jid", "<query xmlns=\"jabber:iq:search\"><item jid=\"a@b..c\"/></query>", "error null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outcome is shared by all cases, so it is emptied before each look-up.
    outcome_.seen.clear();
    MucRoomLookupTask* task = StartLookup();
    ServerSends(Answer("result", task->task_id(), c.body));
    EXPECT_EQ(std::vector<std::string>{c.outcome}, outcome_.seen);
    EXPECT_EQ(0u, RequestTasks()) << "one answer ends the task";
  }
}

TEST_F(IqTaskTest, AnErrorAnswerCarriesItsErrorElement) {
  MucRoomLookupTask* task = StartLookup();
  ServerSends(Answer("error", task->task_id(),
                     "<error type=\"cancel\"><item-not-found "
                     "xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error>"));
  EXPECT_EQ(std::vector<std::string>{"error error item-not-found"}, outcome_.seen);

  outcome_.seen.clear();
  task = StartLookup();
  ServerSends(Answer("error", task->task_id(), ""));
  EXPECT_EQ(std::vector<std::string>{"error null"}, outcome_.seen);
}

// The three strangers differ from the true answer in one thing each: id, sender or type. Appending
// "0" to the id also shows that a matching beginning is not enough.
TEST_F(IqTaskTest, OnlyTheAnswerToThisRequestIsTaken) {
  MucRoomLookupTask* task = StartLookup();
  const std::string id = task->task_id();
  const std::string room = "<query xmlns=\"jabber:iq:search\"><item jid=\"r@muc.tivoka.test\"/></query>";
  ServerSends(Answer("result", id + "0", room));                 // another id
  ServerSends(Answer("result", id, room, "other.tivoka.test"));  // another sender
  ServerSends(Answer("set", id, room));                          // not an answer
  EXPECT_TRUE(outcome_.seen.empty());
  // The task must still be waiting; a stranger that ended it would make the true answer below go
  // unheard.
  EXPECT_EQ(1u, RequestTasks());
  ServerSends(Answer("result", id, room));
  ServerSends(Answer("result", id, room));  // the task has ended
  EXPECT_EQ(std::vector<std::string>{"room r@muc.tivoka.test  "}, outcome_.seen);
}

TEST_F(IqTaskTest, SilenceIsAnErrorWithoutElementAfterFifteenSeconds) {
  StartLookup();
  // With kTimeoutSeconds at 15 this is 14999 ms, and the next step reaches exactly 15000.
  Advance(IqTask::kTimeoutSeconds * 1000 - 1);
  EXPECT_TRUE(outcome_.seen.empty());
  Advance(1);
  EXPECT_EQ(std::vector<std::string>{"error null"}, outcome_.seen);
  EXPECT_EQ(0u, RequestTasks());
}

TEST_F(IqTaskTest, ARequestThatCannotBeSentEndsInError) {
  c_.socket->ServerCloses(0);
  MucRoomLookupTask* task =
      MucRoomLookupTask::CreateWithRoomJid(c_.client, Jid(kLookup), Jid("r@muc.tivoka.test"));
  outcome_.Watch(task);
  // Stepped by hand and not by the runner, which drops ended tasks, so that the task can still be
  // asked for its state.
  task->Start();
  while (!task->Blocked()) task->Step();
  // The failure to send shows only in the task's state; SignalError is not raised for it.
  EXPECT_TRUE(task->HasError());
  EXPECT_TRUE(outcome_.seen.empty());
  EXPECT_EQ("", c_.socket->TakeWritten());
}

}  // namespace
}  // namespace buzz
