// The bots' script context the hub keeps, the switches between the top-level
// screens, the start of offline play, and the helpers the table model and the
// offline engine ask the hub for.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/game/OfflineRules.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
// The flag is true or absent until the first launch is complete, and false from then on.
constexpr const char* kFirstLaunchKey = "firstLaunch";

// A seed that tests and the host's command line may fix; otherwise each
// shuffle seeds from the engine clock.
std::optional<uint32_t> g_fixedShuffleSeed;

}  // namespace

// ---------------------------------------------------------------- the script

void AppController::initializeLuaWithUrlAndHash(const std::string& url, const std::string& hash) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The old context goes before the address is looked at, so an empty url leaves the hub with no
  // script context at all.
  m_luaHelper.reset();
  if (url.empty()) return;
  // The hash becomes the query: url "u" with hash "h" gives "u?h", while an empty hash gives plain
  // "u" without the question mark.
  const std::string address = hash.empty() ? url : url + "?" + hash;
  m_luaHelper = std::make_unique<zorva::LuaHelper>();
  zorva::Info info;
  info.url = address;
  // The callback captures nothing and looks the hub up when it runs, so a report that arrives when
  // there is no hub does nothing.
  m_luaHelper->initializeLua(info, [](bool ok) {
    if (AppController* hub = AppController::getInstance()) hub->initializeLuaMethod(ok);
  });
}

void AppController::initializeLuaMethod(bool ok) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (ok) {
    hub::logDebug(kTag, "lua initialized");
    removeMessageDialog();
    return;
  }
  hub::logDebug(kTag, "lua initialization failed");
  // Not at once: the context may be the one reporting. The closure owns it,
  // so it goes whether the closure runs or is dropped.
  if (m_luaHelper) {
    // release() empties the member at once, so the hub no longer sees the failed context although
    // it lives a little longer. A shared_ptr keeps the closure copyable, which a captured
    // unique_ptr would not.
    std::shared_ptr<zorva::LuaHelper> failed(m_luaHelper.release());
    plat::Scheduler::getInstance()->performFunctionInMainThread([failed] {});
  }
}

void AppController::luaInitializationSuccess() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug(kTag, "lua initialization success");
  removeMessageDialog();
}

// Unlike initializeLuaMethod(false), this keeps m_luaHelper and takes the message dialog away.
void AppController::luaInitializationFailed() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug(kTag, "lua initialization failed");
  removeMessageDialog();
}

void AppController::checkForLuaInitialization() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The context is asked only once the configuration has arrived and a context exists; the answer
  // is dropped on purpose.
  if (m_gameStuff && m_luaHelper) (void)m_luaHelper->isLuaInitialized();
}

void AppController::checkAndDownloadLocationFile(const std::string& url, const std::string& hash) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* request = new zorva::ORequest(url + "?" + hash, [](zorva::OResponse* response) {
    AppController* hub = AppController::getInstance();
    // The result is only logged. A missing response, an empty one, a missing hub and an app in the
    // background all end in the same failure line.
    if (response && response->data && hub && !hub->IsApplicationRunningInBackground())
      hub::logDebug(kTag, "location file download success");
    else
      hub::logDebug(kTag, "location file download error or app in bg");
  });
  zorva::WebManager::getInstance()->getWebPage(request);
}

// ---------------------------------------------------------------- scenes

void AppController::createMainScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::runScene(MainScene::createScene(m_lobbyPort));
}

void AppController::createLoginScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::runScene(LoginScene::createScene(m_startPort));
}

void AppController::createModeScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The table session is dropped before the mode screen is built, so the player does not arrive
  // there with a table still held.
  m_tableSession->drop();
  hub::runScene(ModeScene::createScene(m_startPort));
}

void AppController::createGuestLoginScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::runScene(GuestLoginScene::createScene(m_startPort, true));
}

void AppController::offlineButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableSession->drop();
  // The saved data is cleared before the new game starts, so that what the new game may store is
  // not wiped. playOffline starts a game without this step and without dropping the session.
  JsonReadAndWrite::getInstance()->clearData();
  startFreshGame();
}

void AppController::playOffline() {
  TIVOKA_MAIN_THREAD_ONLY();
  startFreshGame();
}

bool AppController::isFirstLaunch() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The default of true makes a device with no stored flag count as a first launch.
  return plat::UserDefault::getInstance()->getBoolForKey(kFirstLaunchKey, true);
}

void AppController::setFirstLaunchComplete() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault::getInstance()->setBoolForKey(kFirstLaunchKey, false);
}

// ---------------------------------------------------------------- for the table model

void AppController::setShuffleSeed(std::optional<uint32_t> seed) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The seed is shared by every later shuffle until it is set again; passing no value goes back to
  // seeding from the clock.
  g_fixedShuffleSeed = seed;
}

std::vector<int> AppController::getShuffledNumbers(int n) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The low 32 bits of the clock in microseconds.
  const uint32_t seed = g_fixedShuffleSeed.value_or(
      static_cast<uint32_t>(static_cast<uint64_t>(plat::EngineClock::nowMs()) * 1000u));
  // A fixed seed is used as it is, zero included. Otherwise the clock's product wraps to 32 bits:
  // 5,000,000 ms gives 5,000,000,000, of which 705,032,704 is kept.
  return offline::shuffledNumbers(n, seed);
}

// Only the deck's ids have a suit and a value.
int AppController::getSuit(int cardId) { return cardId > offline::kDeckSize ? 0 : offline::suitOf(cardId); }

// The test is strict: kDeckSize itself is still looked up, and kDeckSize + 1 is the first id that
// gives 0.
int AppController::getValue(int cardId) { return cardId > offline::kDeckSize ? 0 : offline::valueOf(cardId); }

std::string AppController::getPlayerAvatar(const std::string& userId) {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string url = getUrlForFbAvatar(userId);
  if (!url.empty()) {
    const std::string file = zorva::WebManager::getInstance()->getCompleteFileName(url, "");
    // An empty file name falls through to the default picture, as an empty url does, so the caller
    // gets a picture name in each case.
    if (!file.empty()) return file;
  }
  return kDefaultAvatar;
}

void AppController::onPTableInfo(std::unique_ptr<Debug_Struct> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!m_game || !record || !m_gameViewController) return;
  // The table's text goes in as an argument and not as the format, so a percent sign in it is
  // printed as it stands.
  hub::logDebug(kTag, "%s", record->probabilityTable.c_str());
}
