// The social invitation report and the social post push over a logged-in
// client on a fake socket: the report's exact wire form, its record for
// either answer, and what the post listener reads and acknowledges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/SocialMessages.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

// Checks two tasks against a client logged in over a fake socket: one reports invited players, the
// other listens for pushed posts. The report is first compared as an unsent packet, then started
// and answered through the socket; the listener is started once and fed several stanzas. Every
// answer takes the same path: text into the socket, a run of the tasks, then a run of the
// scheduler's queue, after which the callbacks' results are compared.
const buzz::Jid kService("game.tivoka.test");

class SocialMessagesTest : public ::testing::Test {
 protected:
  // The scheduler is shared by the whole process, so it is reset before the login; the destructor
  // resets it again while connection_ still exists.
  SocialMessagesTest() {
    plat::Scheduler::getInstance()->reset();
    connection_.LogIn();
  }
  ~SocialMessagesTest() override { plat::Scheduler::getInstance()->reset(); }

  // Set the callback before calling this, since the task already runs here.
  void start(talk_base::Task* task) {
    task->Start();
    connection_.runner.RunTasks();
  }
  // The order matters: the tasks must see the stanza before the queue is run, so that a callback
  // they post there has happened on return.
  void serverSends(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }

  testsupport::FakeXmppConnection connection_;
};

TEST_F(SocialMessagesTest, TheReportNamesEveryPlayerThenTheRequestId) {
  struct Case {
    const char* name;
    std::function<void(buzz::FacebookInvitationTask&)> build;
    const char* xml;
  };
  // The argument's type picks the overload: a vector for a list of players, a plain string for
  // one. In the last case < and & are escaped, while the quote in r"4 stays as it is because it
  // stands in element text, not in an attribute.
  const Case cases[] = {
      {"two players in order",
       [](auto& t) { t.SendFacebookInvitation(std::vector<std::string>{"p1", "p2"}, "r1", kService); },
       "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:facebook:invitation\">"
       "<player>p1</player><player>p2</player><requestid>r1</requestid></query></iq>"},
      {"no ids: the request id alone",
       [](auto& t) { t.SendFacebookInvitation(std::vector<std::string>{}, "r2", kService); },
       "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:facebook:invitation\">"
       "<requestid>r2</requestid></query></iq>"},
      {"one-player form",
       [](auto& t) { t.SendFacebookInvitation(std::string("p9"), "r3", kService); },
       "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:facebook:invitation\">"
       "<player>p9</player><requestid>r3</requestid></query></iq>"},
      {"texts are escaped, not spliced",
       [](auto& t) { t.SendFacebookInvitation(std::vector<std::string>{"a<b&c"}, "r\"4", kService); },
       "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:facebook:invitation\">"
       "<player>a&lt;b&amp;c</player><requestid>r\"4</requestid></query></iq>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Never started, so it can live on the stack; the packet is complete as soon as the request is
    // built.
    buzz::FacebookInvitationTask task(connection_.client);
    c.build(task);
    // rfind from position 0 can match only at the start, so this is a prefix test. The type name
    // differs between compilers and is therefore not spelled out.
    EXPECT_EQ(task.RequestId().rfind(typeid(buzz::FacebookInvitationTask).name(), 0), 0u);
    EXPECT_EQ(taskstest::printedWithoutId(*task.Packet(), task.RequestId()), c.xml);
  }
}

TEST_F(SocialMessagesTest, EitherAnswerGivesTheKeptRequestId) {
  struct Case {
    const char* type;
    const char* body;
    bool ok;
  };
  // The second answer names another request id, yet the callback must give req-7, the one that was
  // sent; the error must give it too.
  const Case cases[] = {
      {"result", "", true},
      {"result", "<query xmlns='game:iq:facebook:invitation'><requestid>other</requestid></query>", true},
      {"error", "<error code='501'/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.body);
    std::vector<std::string> seen;
    auto* task = new buzz::FacebookInvitationTask(connection_.client);
    task->callback = [&](bool ok, std::unique_ptr<std::string> requestId) {
      // A failure here leaves only the lambda; seen then stays empty and the comparison below
      // fails as well.
      ASSERT_TRUE(requestId);
      seen.push_back((ok ? "ok " : "failed ") + *requestId);
    };
    task->SendFacebookInvitation(std::vector<std::string>{"p1"}, "req-7", kService);
    // Taken before the start, because the answer must carry this id and the task is not touched
    // once it runs.
    const std::string id = task->RequestId();
    start(task);
    serverSends(std::string("<iq type='") + c.type + "' id='" + id + "' from='game.tivoka.test'>" +
                c.body + "</iq>");
    EXPECT_EQ(seen, std::vector<std::string>{(c.ok ? "ok " : "failed ") + std::string("req-7")});
  }
}

TEST_F(SocialMessagesTest, ThePostIsReadFromASetAndEverySetIsAcknowledged) {
  struct Case {
    const char* name;
    const char* xml;
    const char* post;
    const char* ack;  // what goes back, "" for nothing
  };
  // An empty post still means one callback, with an empty string. Only a set is acknowledged: p3
  // is a get, so its post is not read and nothing goes back, while p4 is acknowledged although its
  // post is in a foreign namespace.
  const Case cases[] = {
      {"a set with a post",
       "<iq type='set' id='p1' from='game.tivoka.test'><query xmlns='game:iq:fbpost'><post>Won 500 chips!</post>"
       "</query></iq>",
       "Won 500 chips!", "<iq type=\"result\" to=\"game.tivoka.test\" id=\"p1\"/>"},
      {"a set without post",
       "<iq type='set' id='p2' from='game.tivoka.test'><query xmlns='game:iq:fbpost'/></iq>", "",
       "<iq type=\"result\" to=\"game.tivoka.test\" id=\"p2\"/>"},
      {"a get with a post",
       "<iq type='get' id='p3' from='game.tivoka.test'><query xmlns='game:iq:fbpost'><post>x</post></query></iq>",
       "", ""},
      {"a post of another namespace",
       "<iq type='set' id='p4' from='game.tivoka.test'><query xmlns='game:iq:fbpost'>"
       "<post xmlns='other'>x</post></query></iq>",
       "", "<iq type=\"result\" to=\"game.tivoka.test\" id=\"p4\"/>"},
  };
  std::vector<std::string> posts;
  // One listener serves all the cases, so it must stay alive after each push.
  auto* listener = new buzz::GameFBPostListenerTask(connection_.client);
  listener->callback = [&](std::unique_ptr<std::string> post) { posts.push_back(*post); };
  start(listener);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    // Drops what was written earlier, so that only this case's answer is compared.
    connection_.socket->TakeWritten();
    serverSends(c.xml);
    EXPECT_EQ(posts, std::vector<std::string>{c.post});
    EXPECT_EQ(connection_.socket->TakeWritten(), c.ack);
  }
}

}  // namespace
