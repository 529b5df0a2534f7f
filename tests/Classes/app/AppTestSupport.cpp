/*
 * Builds a running app around each test and takes it apart again. The constructor redirects the
 * server settings, then makes the home folder, the engine and the hub; a test may then call
 * startServer(), and launch() after it. The waiting helpers turn the main-thread queue until a
 * condition holds, and roundTrip() uses them as a barrier between client, server and hub.
 */
#include "tests/Classes/app/AppTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace apptest {

namespace {

// An IQ get the server knows nothing of, so it comes back as an error.
class RoundTripTask : public buzz::XmppNotifierTask<buzz::NoAnswer> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void send() {
    buzz::XmlElement* iq = MakePacket(buzz::STR_GET, buzz::Jid());
    iq->AddElement(new buzz::XmlElement(buzz::QName(kRoundTripNs, "query"), true));
  }

 protected:
  // roundTrip() only needs to know that an answer came, so nothing is taken from the packet.
  std::unique_ptr<buzz::NoAnswer> ExtractFromPacket(bool, const buzz::XmlElement*) override { return nullptr; }
};

}  // namespace

HubFixture::HubFixture(plat::Size frame) {
  // Until a test starts its server, a sign-in goes nowhere but loopback.
  const std::string nowhere = std::to_string(taskstest::closedLoopbackPort());
  ServerSettings::OverrideForRun(kTlsServerHostKey, "127.0.0.1");
  ServerSettings::OverrideForRun(kPlainServerHostKey, "127.0.0.1");
  ServerSettings::OverrideForRun(kTlsServerPortKey, nowhere);
  ServerSettings::OverrideForRun(kPlainServerPortKey, nowhere);
  home = std::make_unique<testsupport::TestHome>();
  engine = std::make_unique<testsupport::EngineDriver>(frame);
  plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
  // These are process-wide and may be left from an earlier test, so they go before the new hub is
  // built.
  zorva::LuaManager::destruct();
  zorva::DeviceHelper::destroyInstance();
  talk_base::SocketAddress::clearCache();
  installDeviceJava();
  newHub();
}

void HubFixture::newHub() {
  // The new hub is constructed before the assignment destroys one still held, so call endHub()
  // first if the two must not overlap.
  hub = std::make_unique<AppController>();
  animations_.clear();
  hub->m_tableSession->watchAnimations(
      [this](const GameAnimation& animation) { animations_.push_back(animation.getEvent()); });
}

void HubFixture::openPushedTable() {
  auto info = std::make_unique<TableInfo>();
  info->tableId = "t1@table.tivoka.test";
  info->maxPlayers = 4;
  info->tableType = "public";
  hub->setSuccessFlag(true);
  hub->OnTableInformationReceived(std::move(info));
  engine->frame();
}

std::vector<int>& HubFixture::animations() { return animations_; }

bool HubFixture::animated(int code) {
  const std::vector<int>& codes = animations();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

HubFixture::~HubFixture() {
  // The session and the hub end while the server, the services and the engine they use still
  // exist.
  endHub();
  server.reset();
  zorva::LuaManager::destruct();
  FacebookHandler::destroyInstance();
  ShareViaHandler::destruct();
  plat::plugin::PluginManager::getInstance()->reset();
  ServerSettings::ClearRunOverrides();
  zorva::DeviceHelper::destroyInstance();
  GameHelper::destroyInstance();
  talk_base::SocketAddress::clearCache();
  talk_base::SSLAdapter::SetExtraTrustedRootFile("");
  engine.reset();
  home.reset();
}

void HubFixture::startServer(const std::string& scenarioJson, bool plain) {
  testsupport::GameServerOptions options;
  options.scenarioJson = scenarioJson;
  server = std::make_unique<testsupport::GameServerHarness>(options);
  // A failed assertion leaves only this function: the settings stay on the closed port and the
  // calling test runs on.
  ASSERT_TRUE(server->started()) << server->error();
  taskstest::pointSettingsAt(*server);
  ServerSettings::OverrideForRun(kGuestDomainKey, server->guestDomain());
  ServerSettings::OverrideForRun(kUsersDomainKey, server->usersDomain());
  ServerSettings::OverrideForRun(kGameServiceHostKey, server->serviceHost());
  if (plain) plat::UserDefault::getInstance()->setBoolForKey("use_tls", false);
}

bool HubFixture::pumpUntil(const std::function<bool()>& condition, int limitMs) {
  return taskstest::pumpUntil(condition, limitMs);
}

bool HubFixture::framesUntil(const std::function<bool()>& condition, int limitMs) {
  // The condition is checked after a frame and before the deadline, so even a limit of 0 gives one
  // frame and one check. The limit is real time, while the engine clock runs ahead of it: 600
  // frames are 10 s of engine time but only about 1.2 s of sleeping.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (true) {
    engine->frame();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool HubFixture::tableCheckAnswered() {
  const bool sent = framesUntil([&] {
    const std::vector<std::string> asked = requestsSent();
    return std::find(asked.begin(), asked.end(), "game:iq:activetable") != asked.end();
  });
  // The log shows only that the check reached the server; the round trip, sent later, comes back
  // behind its answer.
  return sent && roundTrip(true);
}

bool HubFixture::roundTrip(bool withFrames) {
  if (!CJabber::isJabberInitialised()) return false;
  // Shared with the callback, because after a timeout the task may still answer when this call has
  // returned.
  auto answered = std::make_shared<bool>(false);
  const bool queued = CJabber::getInstance()->StartNotifierTask(protocol::requestClosure<RoundTripTask>(
      [answered](bool, std::unique_ptr<buzz::NoAnswer>) { *answered = true; },
      [](RoundTripTask& task) { task.send(); }));
  if (!queued) return false;
  auto done = [answered] { return *answered; };
  if (!(withFrames ? framesUntil(done, 60000) : pumpUntil(done, 60000))) return false;
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  // A closure may queue another, so the queue is run until a turn finds nothing; the cap stops
  // closures that keep queueing themselves.
  for (int turn = 0; turn < 100; ++turn)
    if (scheduler->runFunctionsToBePerformed() == 0) break;
  return true;
}

std::vector<std::string> HubFixture::requestsSent(int conn) const {
  std::vector<std::string> sent;
  if (!server) return sent;
  for (const testsupport::ServerLogEvent& e : server->events("stanza", conn)) {
    const std::string type = e.str("type");
    const std::string ns = e.str("query_ns");
    // Results and errors the client sends are answers, not requests, so only get and set count.
    // Leaving out the round trips lets a test call roundTrip() first and still compare the exact
    // list.
    if (e.str("name") == "iq" && (type == "get" || type == "set") && ns != "google:relay" && ns != kRoundTripNs)
      sent.push_back(ns);
  }
  return sent;
}

int HubFixture::connections() const { return server ? static_cast<int>(server->events("connect").size()) : 0; }
int HubFixture::logins() const { return server ? static_cast<int>(server->events("open").size()) : 0; }

void HubFixture::launch() {
  hub->run();
  engine->frame();
}

void HubFixture::endHub() {
  // Makes a second call harmless, as when a test ends the hub itself and the destructor follows.
  if (!hub) return;
  TaskManager::destroyInstance();
  g_mainApp = nullptr;
  CJabber::destruct();
  // Closures already queued run while the hub they may refer to is alive; the second run takes
  // what its destruction queued, so nothing reaches the next test.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  hub.reset();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
}

}  // namespace apptest
