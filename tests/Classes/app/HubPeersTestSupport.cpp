#include "tests/Classes/app/HubPeersTestSupport.h"

#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <thread>

#include "Classes/game/Game.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/engine/Image.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/jni/Java.h"

namespace apptest {

std::string pngBytes(int width, int height, const plat::Color4B& colour) {
  plat::Image* image = plat::Image::create(width, height, colour);
  std::string bytes;
  EXPECT_TRUE(image && image->encodePng(&bytes));
  return bytes;
}

void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0),
              ZIP_OK);
    if (!bytes.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

plat::Node* runPlainScreen(testsupport::EngineDriver& engine) {
  // The scene's camera is its first child, the screen its second.
  plat::Scene* scene = plat::Scene::create();
  plat::LayerColor* screen = plat::LayerColor::create(plat::Color4B(40, 44, 52, 255));
  for (int i = 0; i < 4; ++i) {
    plat::LayerColor* mark = plat::LayerColor::create(plat::Color4B(200, 200, 210, 255), 60, 60);
    mark->setPosition(40 + 240 * i, 40 + 140 * i);
    screen->addChild(mark);
  }
  scene->addChild(screen);
  engine.run(scene);
  return screen;
}

int ratingDialogs() {
  plat::Scene* scene = plat::Director::getInstance()->getRunningScene();
  if (!scene) return 0;
  return static_cast<int>(testsupport::EngineDriver::findAll(scene, [](plat::Node* node) {
                            return node->getTag() == ApplicationRatingManager::kDialogTag;
                          }).size());
}

void installLinkAndMailJava() {
  auto* java = plat::jni::JavaRegistry::getInstance();
  const char* helper = "com/zorva/DeviceHelper/Helper";
  java->registerStaticMethod(helper, "getKeyValueFromUrl", "(Ljava/lang/String;)Lorg/json/JSONObject;",
                             [](const std::vector<plat::jni::Value>& args) {
                               plat::jni::StringMap values;
                               const std::string url = std::get<std::string>(args.at(0));
                               const size_t query = url.find('?');
                               if (query == std::string::npos) return plat::jni::Value(values);
                               std::string rest = url.substr(query + 1);
                               size_t start = 0;
                               while (start <= rest.size()) {
                                 size_t end = rest.find('&', start);
                                 if (end == std::string::npos) end = rest.size();
                                 const std::string pair = rest.substr(start, end - start);
                                 const size_t eq = pair.find('=');
                                 if (!pair.empty())
                                   values[UrlDecodeString(pair.substr(0, eq))] =
                                       eq == std::string::npos ? std::string() : UrlDecodeString(pair.substr(eq + 1));
                                 start = end + 1;
                               }
                               return plat::jni::Value(values);
                             });
  auto text = [java, helper](const char* method, std::string value) {
    java->registerStaticMethod(helper, method, "()Ljava/lang/String;",
                               [value](const std::vector<plat::jni::Value>&) { return plat::jni::Value(value); });
  };
  text("getDeviceOSVersion", "14");
  text("getDeviceModel", "Pixel 8");
  text("getDeviceOEM", "Tivo");
  const char* activity = "org/appshell/cpp/AppActivity";
  auto ignore = [](const std::vector<plat::jni::Value>&) { return plat::jni::Value(); };
  java->registerStaticMethod(activity, "WriteEmailTo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             ignore);
  java->registerStaticMethod(activity, "showTopAnimatedNotificationWithMessage", "(Ljava/lang/String;)V", ignore);
}

std::vector<std::vector<std::string>> javaCalls(const std::string& method) {
  std::vector<std::vector<std::string>> found;
  for (const plat::jni::Call& call : plat::jni::JavaRegistry::getInstance()->calls()) {
    if (call.method != method) continue;
    std::vector<std::string> args;
    for (const plat::jni::Value& arg : call.args)
      args.push_back(std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : std::string("?"));
    found.push_back(args);
  }
  return found;
}

HubPeersFixture::HubPeersFixture() {
  zorva::WebManager::setNetworkProbe(nullptr);
  installLinkAndMailJava();
}

HubPeersFixture::~HubPeersFixture() {
  // The session first (its thread may still answer), then the web services
  // and the sprites their requests hold, then the peers.
  endHub();
  zorva::WebManager::destroyInstance();
  zorva::OHttpClient::destroyInstance();
  zorva::OHttpClient::setExtraTrustedCaFile("");
  zorva::WebManager::setNetworkProbe(nullptr);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  web.reset();
  server.reset();
}

void HubPeersFixture::launchToLobby() {
  launch();
  hub->StartGameScene();
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  // The lobby puts the session's state up as it enters (no session runs
  // here); the box would take every touch and key the tests make.
  hub->removeMessageDialog();
  engine->frame();
}

// ---------------------------------------------------------------- the game server

GamePlayLayer* HubPeersFixture::showTableSeating(const std::string& tableId, const std::vector<std::string>& seated) {
  TableInfo info;
  info.tableId = tableId;
  for (size_t i = 0; i < seated.size(); ++i) {
    PlayerInfoStruct seat;
    seat.playerId = seated[i];
    seat.name = "Seat " + std::to_string(i);
    seat.seatIndex = std::to_string(i);
    seat.index = std::to_string(i + 1);
    info.players.push_back(seat);
  }
  info.maxPlayers = static_cast<int>(seated.size());
  hub->setGame(std::make_unique<Game>(*hub, info));
  hub->showGameTable(hub->getGame());
  engine->frame();
  hub->removeMessageDialog();
  return screen<GameScene>() ? screen<GameScene>()->getGamePlayLayer() : nullptr;
}

void HubPeersFixture::signInAsGuest() {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("LoginKey", "GUEST");
  store->setStringForKey("GuestLoginKey", "GUEST");
  signIn();
}

void HubPeersFixture::signInAsSocial(const std::string& socialId) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("LoginKey", "Facebook");
  store->setStringForKey("GuestLoginKey", "");
  store->setStringForKey("FB_AccountUserIdIdKey", socialId);
  buzz::SessionSecrets::store(buzz::kSecretSocialTokenKey, "token-" + socialId);
  signIn();
}

void HubPeersFixture::signIn() {
  ASSERT_TRUE(server) << "start the server first";
  ASSERT_NE(g_mainApp, nullptr) << "launch the hub first";
  g_mainApp->DoLoginMainApp();
  ASSERT_TRUE(pumpUntil([] { return CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn(); }))
      << "no session";
  // Whatever the sign-in brought (the session's own first answers) has run,
  // and the hub's wait box went with the last of them.
  pumpUntil([this] { return !server->events("open").empty(); });
  pumpUntil([] { return ScreenHelpers::getMessageDialog() == nullptr; });
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
}

std::string HubPeersFixture::userName() const {
  return g_mainApp && g_mainApp->GetClientSettings() ? g_mainApp->GetClientSettings()->user() : std::string();
}

std::string HubPeersFixture::myJid() const {
  return CJabber::isJabberInitialised() ? CJabber::getInstance()->GetMyJid().Str() : std::string();
}

void HubPeersFixture::push(const std::string& ns, const std::string& payload, const std::string& from) {
  const size_t before = server->events("ack").size();
  std::string command = "{\"cmd\":\"push\",\"ns\":\"" + ns + "\",\"payload\":\"" + payload + "\"";
  if (!from.empty()) command += ",\"from\":\"" + from + "\"";
  server->sendCommand(command + "}");
  ASSERT_TRUE(pumpUntil([&] { return server->events("ack").size() > before; })) << "push not acknowledged: " << ns;
  // The record reached the main thread before the acknowledgement left; what
  // it queues there in turn (the controller hands some records on once more)
  // runs before the test goes on, however slow the machine.
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  for (int turn = 0; turn < 100; ++turn)
    if (scheduler->runFunctionsToBePerformed() == 0) break;
}

std::vector<testsupport::ServerLogEvent> HubPeersFixture::requests(const std::string& ns) const {
  std::vector<testsupport::ServerLogEvent> found;
  for (const testsupport::ServerLogEvent& e : server->events("stanza"))
    if (e.str("name") == "iq" && e.str("query_ns") == ns && e.str("type") != "result") found.push_back(e);
  return found;
}

std::vector<testsupport::ServerLogEvent> HubPeersFixture::stanzas() const {
  std::vector<testsupport::ServerLogEvent> found;
  for (const testsupport::ServerLogEvent& e : server->events("stanza"))
    if (e.str("type") != "result" && e.str("query_ns") != kRoundTripNs) found.push_back(e);
  return found;
}

bool HubPeersFixture::waitForRequests(const std::string& ns, size_t count) {
  return pumpUntil([&] { return requests(ns).size() >= count; });
}

// ---------------------------------------------------------------- the web peer

void HubPeersFixture::startWeb() {
  const std::string folder = home->path() + "webpeer";
  ::mkdir(folder.c_str(), 0700);
  web = std::make_unique<webtest::WebPeer>(folder);
  ASSERT_TRUE(zorva::OHttpClient::setExtraTrustedCaFile(web->caFile()));
  ::mkdir(web->servedFolder().c_str(), 0700);
}

std::string HubPeersFixture::served(const std::string& name, const std::string& bytes) {
  testsupport::writeWholeFile(web->servedFolder() + name, bytes);
  return web->https("/served/" + name);
}

size_t HubPeersFixture::webRequests(const std::string& path) { return web->countLines("REQ GET " + path); }

bool HubPeersFixture::webSettled() {
  zorva::OHttpClient* transfers = zorva::OHttpClient::getInstance();
  return zorva::WebManager::getInstance()->getAllRequestedUrls().empty() && transfers->queuedCount() == 0 &&
         transfers->liveTransferCount() == 0;
}

}  // namespace apptest
