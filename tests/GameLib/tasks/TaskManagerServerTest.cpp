// The manager against the loopback game server: a guest login from the
// stored keys, every game push delivered, and after a reconnect each push
// namespace delivered exactly once again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/jni/Java.h"
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using testsupport::GameServerHarness;
using testsupport::GameServerOptions;
using testsupport::ServerLogEvent;
using taskstest::pumpUntil;

const char* const kTable = "t1@table.tivoka.test";

// Every push the listener set takes: its namespace, a payload that makes a
// record, and the hub line it must yield (empty: handed to nobody).
struct PushCase {
  const char* ns;
  const char* payload;
  const char* hubLine;
};
const std::vector<PushCase> kPushes = {
    {"mcg:iq:tableinfo", "", "push tableinfo"},
    {"mcg:iq:testing", "", ""},
    {"mcg:iq:bot_debug", "", "push bot_debug"},
    {"mcg:iq:startgame", "", "push startgame"},
    {"mcg:iq:tableupdate", "<kill>over</kill>", "push tableupdate"},
    // Delivered only while a table is open (checked below).
    {"mcg:iq:displaymsg", "", "push displaymsg"},
    {"mcg:iq:invitation", "", "push invitation"},
    {"mcg:iq:playerturn", "", "push playerturn"},
    {"mcg:iq:updatemoney", "", "push updatemoney"},
    {"mcg:iq:turnmissedlistener", "", "push turnmissedlistener"},
    {"mcg:iq:seatupdate", "", "push seatupdate"},
    {"mcg:iq:updatemodelhandcard", "", "push updatemodelhandcard"},
    {"mcg:iq:pileinfo", "", "push pileinfo"},
    {"mcg:iq:broadcastclaimcheater", "<msg/>", "push broadcastclaimcheater"},
    {"mcg:iq:privatelevels", "<private_table/>", "push privatelevels"},
    {"mcg:iq:handcards", "", "push handcards"},
    {"mcg:iq:playerleft", "", "push playerleft"},
    {"mcg:iq:winnerinfo", "<winner/>", "push winnerinfo"},
    {"mcg:iq:result", "", "push result"},
    {"mcg:iq:buttonorder", "", "push buttonorder"},
};

std::string scenario() {
  std::string pushes;
  for (const PushCase& push : kPushes) {
    if (!pushes.empty()) pushes += ",";
    pushes += std::string("{\"ns\":\"") + push.ns + "\",\"payload\":\"" + push.payload +
              "\",\"from\":\"" + kTable + "\"}";
  }
  return "{\"login\":\"check\",\"pushes\":[" + pushes + "]}";
}

class TaskManagerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    talk_base::SocketAddress::clearCache();
    zorva::DeviceHelper::destroyInstance();
    taskstest::installDeviceJava();
    GameServerOptions options;
    options.scenarioJson = scenario();
    server.reset(new GameServerHarness(options));
    ASSERT_TRUE(server->started()) << server->error();
    taskstest::pointSettingsAt(*server);
  }

  void TearDown() override {
    taskstest::endSession();
  }

  // Acknowledged pushes of one connection, by namespace.
  std::map<std::string, int> acks(int conn) {
    std::map<std::string, int> byNs;
    for (const ServerLogEvent& e : server->events("ack", conn)) ++byNs[e.str("ns")];
    return byNs;
  }

  bool allAcked(int conn) { return acks(conn).size() == kPushes.size(); }

  // `popUpsSoFar`: logins so far during which a table was open.
  void expectEachPushOnce(int conn, int deliveriesSoFar, int popUpsSoFar) {
    std::map<std::string, int> byNs = acks(conn);
    for (const PushCase& push : kPushes) {
      SCOPED_TRACE(push.ns);
      EXPECT_EQ(byNs[push.ns], 1) << "acknowledged once on connection " << conn;
      const bool popUp = std::string(push.ns) == "mcg:iq:displaymsg";
      if (*push.hubLine) {
        EXPECT_EQ(hub.count(push.hubLine), popUp ? popUpsSoFar : deliveriesSoFar);
      }
    }
    // The message dialog closes before the hand is handled.
    for (size_t i = 0; i < hub.lines.size(); ++i) {
      if (hub.lines[i] == "push handcards") {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(hub.lines[i - 1], "remove-dialog");
      }
    }
  }

  testsupport::TestHome home;
  taskstest::RecordingHub hub;
  std::unique_ptr<GameServerHarness> server;
};

TEST_F(TaskManagerServerTest, GuestLoginTakesEveryPushAndAgainAfterReconnect) {
  TaskManager* manager = TaskManager::getInstance();
  manager->InitializeJabber();
  hub.loginAgain = true;
  manager->DoLoginMainApp();

  ASSERT_TRUE(pumpUntil([&] { return hub.loggedIn == 1 && allAcked(1); }));
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  expectEachPushOnce(1, 1, 0);
  std::vector<ServerLogEvent> auth = server->events("auth", 1);
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].str("outcome"), "success");
  EXPECT_EQ(auth[0].str("transport"), "tls");
  EXPECT_EQ(auth[0].str("kind"), "guest");
  EXPECT_EQ(auth[0].str("domain"), "guest.tivoka.test");
  EXPECT_EQ(auth[0].str("user"), zorva::md5(taskstest::kDeviceId));
  EXPECT_EQ(auth[0].str("resource"), "Tivoka");
  EXPECT_EQ(auth[0].str("platform"), "android");

  // The server drops the connection; the hub tears the session down and the
  // manager logs in again on a new client with a fresh listener set.
  hub.gameOpen = true;
  server->sendCommand("{\"cmd\":\"action\",\"action\":\"close\"}");
  ASSERT_TRUE(pumpUntil([&] { return hub.loggedOut >= 1 && hub.loggedIn == 2 && allAcked(2); }));
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  // Connection closed (8), and not by the user: the manager logs in again.
  EXPECT_TRUE(hub.has("logged-out 8 0 again"));
  expectEachPushOnce(2, 2, 1);
  EXPECT_TRUE(server->events("unmatched-answer").empty());

  // A logout the user asks for ends the session and shows the login screen.
  manager->DoLogoutMainApp(true);
  ASSERT_TRUE(pumpUntil([&] { return hub.loggedOut >= 2; }));
  EXPECT_EQ(hub.lines.back(), "logged-out 0 0 login");
  // The server logs the stream's end once it has read it, which may come
  // after the hub heard of the logout.
  EXPECT_TRUE(pumpUntil([&] { return !server->events("stream-end", 2).empty(); })) << "the stream was ended cleanly";
}

// Connected after the manager, it keeps the XMPP thread inside the listener
// signal for a while, as a slow receiver would.
class HoldingReceiver : public sigslot::has_slots<> {
 public:
  void onListenersReady() {
    entered = true;
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(300));
    left = true;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> left{false};

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
};

TEST_F(TaskManagerServerTest, TheManagerEndsOnlyAfterAListenerStartUnderWay) {
  TaskManager* manager = TaskManager::getInstance();
  manager->InitializeJabber();
  HoldingReceiver holder;
  struct EndController {
    ~EndController() { CJabber::destruct(); }
  } endController;
  CJabber::getInstance()->SignalListenersReady.connect(&holder, &HoldingReceiver::onListenersReady);
  manager->DoLoginMainApp();
  // The manager's slot has run; the signal is still being raised.
  ASSERT_TRUE(pumpUntil([&] { return holder.entered.load(); }));
  TaskManager::destroyInstance();
  EXPECT_TRUE(holder.left.load()) << "the manager went while its signal was raised";
  // The controller stays, and its session goes on.
  EXPECT_TRUE(pumpUntil([] { return CJabber::getInstance()->IsLoggedIn(); }));
}

}  // namespace
