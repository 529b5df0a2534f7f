// The analytics parameters push: its reader as a table, and the listener on a
// logged-in client acknowledging each pushed set and handing the record to
// the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameLib/tasks/lobby/AnalyticsParameterMessages.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

// std::tie builds tuples of references, so the fields are compared in place without copies. A
// field added to the record must be added here as well, or the tests below would miss differences
// in it.
inline bool operator==(const AnalyticsParameter& a, const AnalyticsParameter& b) {
  auto tie = [](const AnalyticsParameter& r) {
    return std::tie(r.level, r.chips, r.is_paid_user, r.is_first_time_login, r.keys_ini_url,
                    r.events_ini_url);
  };
  return tie(a) == tie(b);
}

namespace {

using taskstest::checkRows;
using taskstest::make;

// Rows put their children between these two pieces. The children inherit the query's default
// namespace, which is why a plain level element counts as the reader's own and one with another
// xmlns doesn't.
const std::string kOpen = "<iq type='set' id='p1'><query xmlns='game:iq:analyticsparameters'>";
const std::string kClose = "</query></iq>";

// The reader goes by child name, not position, and keeps values as text, so 7 stays "7" and true
// stays "true". Missing children, or a missing query, give empty strings rather than a failure.
TEST(AnalyticsParameterReaderTest, ChildrenFillTheirFieldsAndMissingOnesStayEmpty) {
  checkRows<AnalyticsParameter>(
      {
          {"all six, in the record's order",
           kOpen + "<level>7</level><chips>12500</chips><is_paid_user>true</is_paid_user>"
                   "<is_first_time_login>false</is_first_time_login>"
                   "<keys_ini_url>https://cdn.test/keys.ini</keys_ini_url>"
                   "<events_ini_url>https://cdn.test/events.ini</events_ini_url>" + kClose,
           AnalyticsParameter{"7", "12500", "true", "false", "https://cdn.test/keys.ini",
                              "https://cdn.test/events.ini"}},
          {"no level: both addresses still taken",
           kOpen + "<events_ini_url>e</events_ini_url><keys_ini_url>k</keys_ini_url>" + kClose,
           make<AnalyticsParameter>([](auto& r) {
             // The XML has these two in the opposite order, so a reader relying on position would
             // swap them.
             r.keys_ini_url = "k";
             r.events_ini_url = "e";
           })},
          {"empty query: an empty record", kOpen + kClose, AnalyticsParameter{}},
          {"first of two levels", kOpen + "<level>3</level><level>9</level>" + kClose,
           make<AnalyticsParameter>([](auto& r) { r.level = "3"; })},
          {"a child of another namespace is not one of ours",
           kOpen + "<level xmlns='other:ns'>5</level>" + kClose, AnalyticsParameter{}},
          {"no query: an empty record", "<iq type='set' id='p1'/>", AnalyticsParameter{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readAnalyticsParameter(iq); });
}

// Keeps one listener running on a logged-in client. A push travels from the fake socket through
// the task runner to the listener, which writes the acknowledgement at once; the record waits in
// the scheduler until the test runs it.
class AnalyticsParameterListenerTest : public ::testing::Test {
 protected:
  AnalyticsParameterListenerTest() {
    // The scheduler is a singleton shared between tests. It is reset before and after, so that a
    // queued callback holding this fixture's pointer can't run in a later test.
    plat::Scheduler::getInstance()->reset();
    connection_.LogIn();
    auto* listener = new talk_common::AnalyticsParameterTask(connection_.client);
    // Set before Start, so no push can arrive without a receiver. The record's ownership moves
    // into records_.
    listener->callback = [this](std::unique_ptr<AnalyticsParameter> record) {
      records_.push_back(std::move(record));
    };
    listener->Start();
    connection_.runner.RunTasks();
    // Drops what login and start have written, so that the next TakeWritten holds just the answer
    // to a push.
    connection_.socket->TakeWritten();
  }
  ~AnalyticsParameterListenerTest() override { plat::Scheduler::getInstance()->reset(); }

  // Returns what the client wrote in answer to xml. It doesn't run the scheduler, so records_ is
  // unchanged afterwards.
  std::string ServerPushes(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
    return connection_.socket->TakeWritten();
  }

  testsupport::FakeXmppConnection connection_;
  std::vector<std::unique_ptr<AnalyticsParameter>> records_;
};

TEST_F(AnalyticsParameterListenerTest, EveryPushedSetIsAcknowledgedEmptyAndReachesTheMainThread) {
  // The push's from becomes the answer's to, and the id is repeated. The second push has no from,
  // so its answer has no to.
  EXPECT_EQ(ServerPushes("<iq type='set' id='a1' from='game.tivoka.test'>"
                         "<query xmlns='game:iq:analyticsparameters'><level>4</level>"
                         "<keys_ini_url>https://cdn.test/k</keys_ini_url></query></iq>"),
            "<iq type=\"result\" to=\"game.tivoka.test\" id=\"a1\"/>");
  // A push without children is still acknowledged and handed on.
  EXPECT_EQ(ServerPushes("<iq type='set' id='a2'><query xmlns='game:iq:analyticsparameters'/></iq>"),
            "<iq type=\"result\" id=\"a2\"/>");
  EXPECT_TRUE(records_.empty()) << "records wait for the main thread";
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  // An ASSERT, because the lines below index into the vector; the records arrive in push order.
  ASSERT_EQ(records_.size(), 2u);
  EXPECT_EQ(records_[0]->level, "4");
  EXPECT_EQ(records_[0]->keys_ini_url, "https://cdn.test/k");
  EXPECT_TRUE(*records_[1] == AnalyticsParameter{});
}

}  // namespace
