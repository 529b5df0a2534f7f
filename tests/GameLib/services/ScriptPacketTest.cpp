// Script packets over a logged-in client on a fake socket: the stanza byte
// for byte, which answers reach the script (on the main thread's queue), and
// every call that sends nothing.
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/SendLuaInfoTask.h"
#include "GameLib/services/scripting/XmppWorkLink.h"
#include "GameLib/talk/base/timeutils.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/ScriptTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

using zorva::LuaObject;
using zorva::LuaParam;

class RecordingWatchdog : public buzz::RequestWatchdog {
 public:
  void OnPingmeBackFailed(buzz::XmppTask*) override { ++reported; }
  int reported = 0;
};

class ScriptPacketTest : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    plat::Scheduler::getInstance()->reset();
    buzz::RequestWatchdog::Install(&watchdog_);
    ASSERT_TRUE(loadOwnScript(helper_));
    runLua("packet_status = nil packet_calls = 0 "
           "function onPacket(status) packet_status = status packet_calls = packet_calls + 1 end");
    connection_.LogIn();
    // The session's hand-over: the work waits for the XMPP thread's turn.
    zorva::setXmppWorkRunner([this](zorva::XmppWork work) { queued_.push_back(std::move(work)); });
  }
  void TearDown() override {
    zorva::setXmppWorkRunner(nullptr);
    buzz::RequestWatchdog::Install(nullptr);
    plat::Scheduler::getInstance()->reset();
    ScriptTest::TearDown();
  }

  // Runs the queued work as the XMPP thread would; gives what went out.
  std::string RunXmppThread() {
    std::vector<zorva::XmppWork> work;
    work.swap(queued_);
    for (auto& w : work) w(connection_.client);
    connection_.runner.RunTasks();
    return connection_.socket->TakeWritten();
  }
  void ServerSends(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
  }
  void RunMainThread() { plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

  // The id of the one IQ in `wire`, which is replaced by "{id}".
  static std::string TakeId(std::string* wire) {
    size_t at = wire->find("id=\"");
    if (at == std::string::npos) return "";
    size_t end = wire->find('"', at + 4);
    std::string id = wire->substr(at + 4, end - at - 4);
    wire->replace(at + 4, id.size(), "{id}");
    return id;
  }

  zorva::LuaHelper helper_;
  RecordingWatchdog watchdog_;
  talk_base::ScopedFakeClock clock_{1000};
  testsupport::FakeXmppConnection connection_;
  std::vector<zorva::XmppWork> queued_;
};

const char kNs[] = " xmlns=\"game:iq:luaInfo\"";

TEST_F(ScriptPacketTest, TheTableGoesAsOneIqSetWithItsEntriesInKeyOrder) {
  runLua("sendPacketToServer('onPacket', {z='last', level=3, name='a<b', seat={ok=true, no=false},"
         " ratio=2.9, f=function() end})");
  std::string wire = RunXmppThread();
  std::string id = TakeId(&wire);
  EXPECT_EQ(wire, std::string("<iq type=\"set\" id=\"{id}\"><query") + kNs + "><luaData" + kNs +
                      "><level" + kNs + ">3</level><name" + kNs + ">a&lt;b</name><ratio" + kNs +
                      ">2</ratio><seat" + kNs + "><no" + kNs + ">0</no><ok" + kNs +
                      ">1</ok></seat><z" + kNs + ">last</z></luaData></query></iq>");
  EXPECT_NE(id.find("SendLuaInfoTask"), std::string::npos) << id;

  ServerSends("<iq type=\"result\" id=\"" + id + "\"><query xmlns=\"game:iq:luaInfo\"><data>"
              "<seen>1</seen></data></query></iq>");
  EXPECT_EQ(globalInt("packet_calls"), 0) << "the answer waits for the main thread";
  RunMainThread();
  EXPECT_EQ(globalInt("packet_calls"), 1);
  EXPECT_EQ(globalText("packet_status"), "");
}

TEST_F(ScriptPacketTest, OnlyAResultWithDataConfirms) {
  struct Case {
    const char* name;
    std::string answer;  // with {id}
    int calls;
    const char* status;
  } cases[] = {
      {"data", "<iq type='result' id='{id}'><query xmlns='game:iq:luaInfo'><data/></query></iq>", 1, ""},
      {"no data", "<iq type='result' id='{id}'><query xmlns='game:iq:luaInfo'/></iq>", 1, "Error"},
      {"no query", "<iq type='result' id='{id}'/>", 1, "Error"},
      {"data elsewhere", "<iq type='result' id='{id}'><query xmlns='game:iq:luaInfo'><data xmlns='x'/></query></iq>", 1, "Error"},
      {"error", "<iq type='error' id='{id}'><query xmlns='game:iq:luaInfo'><data/></query></iq>", 1, "Error"},
      {"other id", "<iq type='result' id='{id}x'><query xmlns='game:iq:luaInfo'><data/></query></iq>", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runLua("packet_status = nil packet_calls = 0 sendPacketToServer('onPacket', {a=1})");
    std::string wire = RunXmppThread();
    std::string id = TakeId(&wire);
    ASSERT_FALSE(id.empty());
    std::string answer = c.answer;
    answer.replace(answer.find("{id}"), 4, id);
    ServerSends(answer);
    RunMainThread();
    EXPECT_EQ(globalInt("packet_calls"), c.calls);
    if (c.calls) {
      EXPECT_EQ(globalText("packet_status"), c.status);
    }
  }
}

TEST_F(ScriptPacketTest, AnUnansweredPacketReportsADeadConnectionAndNotTheScript) {
  runLua("sendPacketToServer('onPacket', {a=1})");
  ASSERT_FALSE(RunXmppThread().empty());
  clock_.AdvanceMs(29000);
  connection_.runner.PollTasks();
  connection_.runner.RunTasks();
  EXPECT_EQ(watchdog_.reported, 0);
  clock_.AdvanceMs(1500);
  connection_.runner.PollTasks();
  connection_.runner.RunTasks();
  RunMainThread();
  EXPECT_EQ(watchdog_.reported, 1);
  EXPECT_EQ(globalInt("packet_calls"), 0);
}

TEST_F(ScriptPacketTest, ArgumentsAndTablesThatSendNothing) {
  const char* calls[] = {
      "sendPacketToServer()",
      "sendPacketToServer(5)",
      "sendPacketToServer('onPacket')",
      "sendPacketToServer({a=1}, 'onPacket')",  // the table must come last
      "sendPacketToServer(nil)",
      // Keys that are no XML names, at any depth.
      "sendPacketToServer({10, 20})",
      "sendPacketToServer({['a:b']=1})",
      "sendPacketToServer({['a b']=1})",
      "sendPacketToServer({['']=1})",
      "sendPacketToServer({['-a']=1})",
      "sendPacketToServer({ok={['<x']=1}})",
      // Texts that XML cannot carry.
      "sendPacketToServer({a='bell\\7'})",
      "sendPacketToServer({a='\\255\\254'})",
      "sendPacketToServer({a={b='\\192\\128'}})",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    runLua(std::string("local ok, e = pcall(function() ") + call + " end) assert(ok, e)");
    EXPECT_TRUE(queued_.empty());
  }
  EXPECT_EQ(RunXmppThread(), "");
}

TEST_F(ScriptPacketTest, TheLastArgumentIsTheTableAndANameIsOptional) {
  // No name: the status goes nowhere (the empty global is no function).
  runLua("sendPacketToServer(5, {b='x', a='y'})");
  std::string wire = RunXmppThread();
  std::string id = TakeId(&wire);
  EXPECT_NE(wire.find(std::string("<luaData") + kNs + "><a" + kNs + ">y</a><b" + kNs + ">x</b></luaData>"),
            std::string::npos)
      << wire;
  ServerSends("<iq type='result' id='" + id + "'><query xmlns='game:iq:luaInfo'><data/></query></iq>");
  RunMainThread();
  EXPECT_EQ(globalInt("packet_calls"), 0);
  EXPECT_EQ(stackTop(), 0);

  // Texts, tabs and line breaks, and multi-byte letters travel as they are.
  runLua("sendPacketToServer('onPacket', {t='caf\\195\\169\\tline\\n'})");
  wire = RunXmppThread();
  EXPECT_NE(wire.find("<t" + std::string(kNs) + ">caf\xC3\xA9\tline\n</t>"), std::string::npos) << wire;
}

TEST_F(ScriptPacketTest, WithoutASessionNothingIsSentAndNoScriptIsCalled) {
  zorva::setXmppWorkRunner(nullptr);
  runLua("sendPacketToServer('onPacket', {a=1})");
  EXPECT_EQ(RunXmppThread(), "");
  RunMainThread();
  EXPECT_EQ(globalInt("packet_calls"), 0);

  // A session that drops the work (signed out) is the same to the script.
  zorva::setXmppWorkRunner([](zorva::XmppWork) {});
  runLua("sendPacketToServer('onPacket', {a=1})");
  RunMainThread();
  EXPECT_EQ(globalInt("packet_calls"), 0);
}

// The element builder on its own, for the kinds scripts cannot make.
TEST_F(ScriptPacketTest, ListsMapsAndEmptyValuesGiveEmptyElements) {
  LuaObject table;
  table.insertVal("cards", LuaParam(std::vector<std::string>{"5", "9"}));
  table.insertVal("map", LuaParam(std::map<std::string, LuaParam>{{"a", LuaParam(1)}}));
  table.insertVal("none", LuaParam());
  table.insertVal("text", LuaParam(""));
  auto* nested = new LuaObject();
  nested->insertVal("deep", LuaParam(-7));
  table.insertVal("inner", LuaParam(nested));
  std::unique_ptr<buzz::XmlElement> luaData =
      zorva::LuaManager::getInstance()->getXmlFromLuaObject("ns:x", table);
  ASSERT_TRUE(luaData);
  EXPECT_EQ(luaData->Str(),
            "<luaData xmlns=\"ns:x\"><cards xmlns=\"ns:x\"/><inner xmlns=\"ns:x\"><deep "
            "xmlns=\"ns:x\">-7</deep></inner><map xmlns=\"ns:x\"/><none xmlns=\"ns:x\"/><text "
            "xmlns=\"ns:x\"/></luaData>");

  table.insertVal("bad key", LuaParam(1));
  EXPECT_FALSE(zorva::LuaManager::getInstance()->getXmlFromLuaObject("ns:x", table));
  buzz::XmlElement parent(buzz::QName(false, "ns:x", "p"));
  EXPECT_FALSE(zorva::LuaManager::getInstance()->getXmlFromLuaObject(&parent, "ns:x", table));
  EXPECT_FALSE(parent.FirstElement()) << "nothing half-built";
}

}  // namespace
