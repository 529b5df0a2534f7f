// A script packet end to end: a real client logged in to the loopback game
// server, the stanza as the server received it, and the server's answer
// reaching the script through the main thread's queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/scripting/XmppWorkLink.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/ScriptTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/LoopbackServerFixture.h"

namespace {

using testsupport::GameServerHarness;
using testsupport::GameServerOptions;

const char kGuestToken[] = "guest-token-0815";

class ScriptPacketServerTest : public scripttest::ScriptTest, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    plat::Scheduler::getInstance()->reset();
    GameServerOptions options;
    options.scenarioJson =
        "{\"answers\": {\"game:iq:luaInfo\": [{\"result\": \"<data>stored</data>\"},"
        " {\"error\": \"not now\"}]}}";
    server_ = std::make_unique<GameServerHarness>(options);
    ASSERT_TRUE(server_->started()) << server_->error();
    ASSERT_TRUE(loadOwnScript(helper_));
    runLua("packet_status = nil packet_calls = 0 "
           "function onPacket(status) packet_status = status packet_calls = packet_calls + 1 end");

    testsupport::setGuestLogin(settings_, *server_, server_->plainPort(), false, kGuestToken);
    pump_.client()->SignalStateChange.connect(this, &ScriptPacketServerTest::OnState);
    pump_.DoLogin(settings_, new buzz::XmppSocket(&settings_), nullptr);
    ASSERT_TRUE(RunUntil([this] { return open_ || closed_; }));
    ASSERT_TRUE(open_);

    // This thread plays the XMPP thread: queued work runs in its loop.
    zorva::setXmppWorkRunner([this](zorva::XmppWork work) { queued_.push_back(std::move(work)); });
  }
  void TearDown() override {
    zorva::setXmppWorkRunner(nullptr);
    plat::Scheduler::getInstance()->reset();
    server_.reset();
    ScriptTest::TearDown();
  }

  void OnState(buzz::XmppEngine::State state) {
    if (state == buzz::XmppEngine::STATE_OPEN) open_ = true;
    if (state == buzz::XmppEngine::STATE_CLOSED) closed_ = true;
  }

  // Runs the XMPP side (queued work, sockets, tasks) and the main thread's
  // queue in turn until `done`.
  bool RunUntil(const std::function<bool()>& done, int limitMs = 30000) {
    for (int waited = 0; waited < limitMs && !done(); waited += 10) {
      std::vector<zorva::XmppWork> work;
      work.swap(queued_);
      for (auto& w : work) w(pump_.client());
      talk_base::Thread::Current()->ProcessMessages(10);
      plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    }
    return done();
  }

  std::vector<testsupport::ServerLogEvent> Packets() const {
    std::vector<testsupport::ServerLogEvent> packets;
    for (const auto& e : server_->events("stanza"))
      if (e.str("query_ns") == "game:iq:luaInfo") packets.push_back(e);
    return packets;
  }

  std::unique_ptr<GameServerHarness> server_;
  zorva::LuaHelper helper_;
  buzz::XmppClientSettings settings_;
  buzz::XmppPump pump_;
  bool open_ = false;
  bool closed_ = false;
  std::vector<zorva::XmppWork> queued_;
};

TEST_F(ScriptPacketServerTest, TheServerReceivesTheTableAndItsAnswerReachesTheScript) {
  runLua("sendPacketToServer('onPacket', {score=120, who='me', hand={c1=true}})");
  ASSERT_TRUE(RunUntil([this] { return globalInt("packet_calls") == 1; }));
  EXPECT_EQ(globalText("packet_status"), "");

  std::vector<testsupport::ServerLogEvent> packets = Packets();
  ASSERT_EQ(packets.size(), 1u);
  std::string id = packets[0].str("id");
  const std::string ns = " xmlns=\"game:iq:luaInfo\"";
  EXPECT_EQ(packets[0].str("xml"),
            "<iq type=\"set\" id=\"" + id + "\"><query" + ns + "><luaData" + ns + "><hand" + ns +
                "><c1" + ns + ">1</c1></hand><score" + ns + ">120</score><who" + ns +
                ">me</who></luaData></query></iq>");
  EXPECT_EQ(packets[0].str("type"), "set");

  // The server's second answer is an error.
  runLua("sendPacketToServer('onPacket', {score=121})");
  ASSERT_TRUE(RunUntil([this] { return globalInt("packet_calls") == 2; }));
  EXPECT_EQ(globalText("packet_status"), "Error");
  EXPECT_EQ(Packets().size(), 2u);
  EXPECT_FALSE(closed_);
}

}  // namespace
