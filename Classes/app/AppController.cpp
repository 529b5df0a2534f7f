// The hub object, the launch sequence, the top-level scene switches, the
// exits and the bots' script.
#include "Classes/app/AppController.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/purchases/ChipsPurchases.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/XmppWorkLink.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/SessionRecordSet.h"
#include "GameLib/tasks/lobby/SessionTaskSet.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Device.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

// Null until applicationDidFinishLaunching fills it, so code that can run at another time, such as
// the listener in showStartingScene, tests it before use.
TaskManager* g_mainApp = nullptr;
// Set by the constructor and cleared by the destructor. Callbacks in this code ask getInstance()
// when they run instead of capturing the hub, so a late one gets null and not a dangling pointer.
AppController* AppController::m_instance = nullptr;

namespace {

// One name for both the schedule and the unschedule call: the timer repeats, and a mismatch would
// leave it firing.
const char* const kResyncKey = "startScheduler";
const char* const kRetiredKey = "retired";

// The session's own tasks and record keeper, made with the hub and kept for
// the life of the process (the session controller reaches them through
// SessionServices).
struct SessionServiceSet {
  protocol::SessionTaskSet tasks;
  protocol::SessionRecordSet records;
  zorva::ChipsPurchases purchases;
};
SessionServiceSet* sessionServices() {
  // Built on the first call and never deleted. The launch code hands out raw pointers to its
  // members, and those must stay valid even after the hub itself is destroyed.
  static SessionServiceSet* set = new SessionServiceSet();
  return set;
}

}  // namespace

// The hub inherits TablePort and declares its own constant of the same name, which hides the
// inherited one. Changing only one of the two stops the build here.
static_assert(TablePort::kChatLayerTag == AppController::kChatLayerTag, "the chat layer has one tag");
// The string_view makes this compare the characters; two plain pointers would compare addresses.
static_assert(std::string_view(TablePort::kDefaultAvatar) == AppController::kDefaultAvatar, "one default picture");

// ---------------------------------------------------------------- object

AppController::AppController()
    : m_lifecycle(*this),
      m_shop(*this),
      m_playButtons(std::make_shared<PlayButtons>(*this)),
      m_chat(std::make_shared<Chat>(*this)),
      m_messages(std::make_shared<Messages>(*this)),
      m_links(*this),
      m_avatars(std::make_shared<Avatars>(*this)),
      m_friends(*this),
      m_invites(std::make_shared<Invites>(*this)),
      m_signIn(std::make_shared<SignIn>(*this)) {
  // Members are built in the order the header declares them, not in the order of the list above.
  // The services therefore exist before m_tableSession and the lobby port do, and a service
  // constructor must not call back into host methods that use those.
  m_instance = this;
  SessionHub::install(this);
  UiHub::install(this);
  // This shared_ptr form points at the LobbyHub part of this object but shares the anchor's count.
  // The anchor's deleter does nothing, so no port ever deletes the hub; the count only decides
  // when weak handles expire. The two table ports below work the same way.
  m_lobbyPort = std::shared_ptr<LobbyHub>(m_portAnchor, static_cast<LobbyHub*>(this));
  m_tablePort = std::shared_ptr<TablePort>(m_portAnchor, static_cast<TablePort*>(this));
  m_tableLooks = std::shared_ptr<TableLooks>(m_portAnchor, static_cast<TableLooks*>(this));
  LobbyHub::install(m_lobbyPort);
  // The start port is not made here because its initializer in the header has already built it
  // from the same anchor.
  StartPort::install(m_startPort);
  TablePort::install(m_tablePort);
  TableLooks::install(m_tableLooks);
  zorva::setAppHub(this);
  zorva::DeviceHelper::getInstance()->m_deepIntegratedMessageCallback =
      [](std::map<std::string, std::string> keyValues) {
        if (AppController* hub = AppController::getInstance()) hub->setDeepLinkValue(keyValues);
      };
}

AppController::~AppController() {
  // Timers go first, so that none can fire into a hub that is being taken apart. This covers every
  // timer set with this object as its owner, including those the services set through schedule()
  // and scheduleOnce().
  plat::Scheduler::getInstance()->unscheduleAllFor(this);
  // Each slot is emptied only while it still names this hub, so a hub installed later keeps its
  // place.
  if (SessionHub::installed().get() == this) SessionHub::install(nullptr);
  if (UiHub::installed().get() == this) UiHub::install(nullptr);
  if (zorva::appHub().get() == this) zorva::setAppHub(nullptr);
  zorva::DeviceHelper::getInstance()->m_deepIntegratedMessageCallback = nullptr;
  m_signIn->setMine(nullptr);
  m_friends.dropLeaderboard();
  // The table goes before the rest: its destructor may still reach the hub.
  m_tableSession->endNow();
  // Screens and late callbacks still holding a port find it gone.
  m_tablePort.reset();
  m_tableLooks.reset();
  m_lobbyPort.reset();
  m_startPort.reset();
  // With the hub's own ports in use, five handles share one count: the anchor, the lobby, start
  // and table ports, and the table looks. Weak handles expire only when the last of them goes, so
  // leaving one out of these resets would let screens still lock a port to a half-destroyed hub.
  m_portAnchor.reset();
  if (m_instance == this) m_instance = nullptr;
}

// Takes shared ownership of the given ports and drops the hub's own two. Weak handles already
// given out to the hub's own ports stay good, because the anchor still keeps their count above
// zero.
void AppController::setTablePorts(std::shared_ptr<TablePort> table, std::shared_ptr<TableLooks> looks) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tablePort = std::move(table);
  m_tableLooks = std::move(looks);
  TablePort::install(m_tablePort);
  TableLooks::install(m_tableLooks);
}

// The default argument in the header is evaluated at the call site, so the thread check is given
// the name of the calling function and not of this one.
AppController* AppController::getInstance(const char* caller) {
  TIVOKA_MAIN_THREAD_ONLY_FROM("AppController::getInstance", caller);
  return m_instance;
}

void AppController::initGLContextAttrs() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  plat::GLView::setGLContextAttrs(attrs);
}

// ---------------------------------------------------------------- launch

void AppController::resetLaunchFields() {
  // These three are only starting values: the end of applicationDidFinishLaunching replaces them
  // with the stored settings, or stores them as true on a first launch.
  m_isPushEnabled = true;
  m_isChatNotificationOn = true;
  m_isActivityNotificationOn = true;
  m_tableSession->drop();
  m_signIn->setMine(nullptr);
  m_friends.dropLeaderboard();
  m_invites->dropList();
  m_invites->dropInfo();
  m_gameInfo = nullptr;
  m_luaHelper.reset();
  // This name is a reference to the table session's field, as m_isCaseOfResync is below, so the
  // write lands in the session.
  m_successFlag = false;
  // Written through the life cycle service because the hub's own m_isInBackground is a const
  // reference to this field.
  m_lifecycle.m_isInBackground = false;
  m_isCaseOfResync = false;
  m_wallet.reset();
  m_playButtons->forgetShown();
}

// The order matters throughout: services before the session, cleared fields before anything fills
// them, the design resolution before the final visible size, and the script before a table that
// may need bots. The notification settings are read last, after the first scene has been chosen.
bool AppController::applicationDidFinishLaunching() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Before anything reads the settings: secrets an older version left in
  // the plain store move to the protected one.
  buzz::SessionSecrets::moveAllFromPlainStore();
  hub::logDebug("APPCONTROLLER", "ON DID FINISH LAUNCHING");

  // The session's services are in place before the session controller.
  SessionServiceSet* services = sessionServices();
  buzz::SessionServices::installTasks(&services->tasks);
  buzz::SessionServices::installRecords(&services->records);
  buzz::SessionServices::installPurchases(&services->purchases);
  g_mainApp = TaskManager::getInstance();
  g_mainApp->InitializeJabber();
  // Scripts reach the XMPP thread through the session's queue, and the web
  // services and scripts read the device's facts.
  zorva::setXmppWorkRunner([](zorva::XmppWork work) {
    // With no session the work is dropped silently; it is neither queued for later nor reported to
    // the script.
    if (!CJabber::isJabberInitialised()) return;
    // The closure keeps its own copy of the work, since it runs after this call has returned. The
    // client is looked up inside it, so the work gets the one that is current when the task runs.
    CJabber::getInstance()->StartNotifierTask([work] { work(CJabber::getXmppClient()); });
  });
  zorva::WebManager::setNetworkProbe([] { return zorva::DeviceHelper::getInstance()->IsNetworkAvailable(); });

  resetLaunchFields();
  m_chat->openStore();

  plat::Director* director = plat::Director::getInstance();
  m_visibleSize = director->getVisibleSize();
  if (!director->getOpenGLView()) director->setOpenGLView(plat::GLView::create("My Game"));

  // Clearing comes before the sheets are loaded; the other way round it could throw out the
  // textures the sheets had just brought in.
  plat::TextureCache::getInstance()->removeAllTextures();
  plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("cards.plist");
  frames->addSpriteFramesWithFile("Plist_Tuvek_1.plist");
  frames->addSpriteFramesWithFile("Plist_Tuvek_2.plist");

  director->setAnimationInterval(kAnimationIntervalSec);
  plat::Device::setKeepScreenOn(true);

  plat::GLView* view = director->getOpenGLView();
  const plat::Size frame = view->getFrameSize();
  hub::logDebug("APPCONTROLLER", "DESIGN SIZE %.0f x %.0f, FRAME SIZE %.0f x %.0f",
                static_cast<double>(kDesignWidth), static_cast<double>(kDesignHeight),
                static_cast<double>(frame.width), static_cast<double>(frame.height));
  // The design is 960 by 640, a ratio of 1.5. A 1024 by 768 frame gives 1.33, so the width stays
  // 960 and the height grows to 720. A 1920 by 1080 frame gives 1.78, so the height stays 640 and
  // the width grows to about 1138. Either way the whole design area fits. A ratio of exactly 1.5,
  // or a frame height of zero, takes the fixed height, and the height test also prevents a
  // division by zero.
  const bool narrow = frame.height > 0 && frame.width / frame.height < kWideFrameRatio;
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                narrow ? plat::ResolutionPolicy::FIXED_WIDTH
                                       : plat::ResolutionPolicy::FIXED_HEIGHT);
  // The design resolution changes what the director reports, so the value read earlier is
  // replaced.
  m_visibleSize = director->getVisibleSize();

  InitiateFontSizes();

  FacebookHandler::getInstance()->getRefferalCode([](const std::string& code) {
    if (AppController* hub = AppController::getInstance()) hub->onReferralCode(code);
  });

  const std::pair<const char*, float> sizes[] = {
      {"LARGE", ScreenHelpers::GET_FONT_SIZE_LARGE()},
      {"LARGER", ScreenHelpers::GET_FONT_SIZE_LARGER()},
      {"VERY_VERY_LARGE", ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE()},
      {"SMALL", ScreenHelpers::GET_FONT_SIZE_SMALL()},
      {"SMALLER", ScreenHelpers::GET_FONT_SIZE_SMALLER()},
      {"SMALLEST", ScreenHelpers::GET_FONT_SIZE_SMALLEST()},
      {"VERY_VERY_SMALL", ScreenHelpers::GET_FONT_SIZE_VERY_VERY_SMALL()},
      {"HEADING", ScreenHelpers::GET_FONT_SIZE_HEADING()},
      {"REGULAR", ScreenHelpers::GET_FONT_SIZE_REGULAR()},
  };
  for (const auto& [name, size] : sizes)
    hub::logDebug("APPCONTROLLER", "FONT SIZE %s %f", name, static_cast<double>(size));

  plat::UserDefault* store = plat::UserDefault::getInstance();
  // Written by the success callback in initLua, so it names a script that has started before. If
  // it is cleared below, initLua falls back to the built-in script.
  m_luaUrl = store->getStringForKey("lua_url");
  // A stored address passes the check a configured one does.
  if (!isAllowedScriptUrl(m_luaUrl)) m_luaUrl.clear();
  if (m_luaUrl.empty()) hub::logDebug("APPCONTROLLER", "LUA URL LENGTH 0");
  initLua();

  std::string refusal;
  // There are three outcomes: no record leads to the splash screen, a record with table states is
  // resumed, and a record without any starts a fresh game. The refusal text is used only in the
  // last case.
  std::unique_ptr<TableInfo> saved = JsonReadAndWrite::getInstance()->getGameData(&refusal);
  m_savedTableRefusal.clear();
  if (!saved) {
    hub::runScene(ShowSplash::showSplash());
  } else if (!saved->tableState.empty()) {
    auto engine = std::make_unique<Generator>(*this, saved.get());
    // Read before the move below, which leaves the engine pointer null. A refusal is only recorded
    // here; the table is shown either way.
    m_savedTableRefusal = engine->resumeRefusal();
    m_tableSession->setModel(std::move(engine));
    // m_game is a reference to the session's own handle, so it already names the model set on the
    // line above.
    showGameTable(m_game.get());
  } else {
    saved.reset();
    m_savedTableRefusal = refusal.empty() ? "it holds no step to resume" : refusal;
    hub::logError("GAME DATA", "saved table refused (%s); a fresh game starts", m_savedTableRefusal.c_str());
    startFreshGame();
  }

  // This marker tells a setting the player turned off from one that was never stored, since both
  // would read as false. Without it a first launch would start with all notifications off.
  if (store->getBoolForKey("AppConfigured")) {
    m_isPushEnabled = store->getBoolForKey("android_push");
    m_isActivityNotificationOn = store->getBoolForKey("player_notification_activity");
    m_isChatNotificationOn = store->getBoolForKey("player_chat_activity");
  } else {
    store->setBoolForKey("AppConfigured", true);
    store->setBoolForKey("android_push", true);
    store->setBoolForKey("player_notification_activity", true);
    store->setBoolForKey("player_chat_activity", true);
    m_isPushEnabled = true;
    m_isActivityNotificationOn = true;
    m_isChatNotificationOn = true;
    hub::writeSoundDefaults();
  }

  FacebookHandler::getInstance()->activateApp();
  store->flush();
  return true;
}

void AppController::InitiateFontSizes() {
  TIVOKA_MAIN_THREAD_ONLY();
  ScreenHelpers::resetFontSizes();
}

// Only the first code delivered this way is kept, and the flag blocks later ones. The flag does
// not bind saveDeepLinkReferralCodeString, which always overwrites. If a deep link stores A, the
// first code B from here replaces it, a later C is ignored, and a new deep link D replaces B.
void AppController::onReferralCode(const std::string& code) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  if (store->getBoolForKey("isfbreferdone")) return;
  store->setStringForKey("ReferralCodeKey", code);
  store->setBoolForKey("isfbreferdone", true);
  store->flush();
}

void AppController::saveDeepLinkReferralCodeString(const std::string& code) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("ReferralCodeKey", code);
  store->flush();
}

void AppController::setDeepLinkValue(const std::map<std::string, std::string>& keyValues) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_links.keep(keyValues);
}

// ---------------------------------------------------------------- the script

void AppController::initLua() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The recursion is one level deep at most, because the built-in name is not empty.
  if (m_luaUrl.empty()) {
    hub::logDebug("APPCONTROLLER", "failed to initialize lua for url url emmpty");
    m_luaUrl = kBuiltInScript;
    initLua();
    return;
  }
  // The callback holds its own copy, so it still knows which script it started if m_luaUrl changes
  // in the meantime.
  const std::string url = m_luaUrl;
  zorva::LuaManager::getInstance()->initializeLua(url, [url](bool ok) {
    // A failed start stores nothing, so the address saved earlier remains for the next launch.
    if (!ok) {
      hub::logDebug("APPCONTROLLER", "failed to initialize lua for url");
      return;
    }
    AppController* hub = AppController::getInstance();
    plat::UserDefault* store = plat::UserDefault::getInstance();
    // Saves the hub's current address, or the one started here when the hub is gone.
    store->setStringForKey("lua_url", hub ? hub->m_luaUrl : url);
    store->flush();
    zorva::LuaHelper* script = zorva::LuaManager::getInstance()->getLuaHelper(url);
    hub::logDebug("APPCONTROLLER", "LUA INIT URL %s", url.c_str());
    if (script) script->callVoidLuaFuncWithParam("initialize", nullptr);
  });
}

// Builds a line from the file name and the script's own answer: "scripts/brain.lua" with the
// answer "12" gives "brain version : 12". The version stays empty when the file is not found, the
// script reports an error, or the address is not the saved one.
std::string AppController::getVersionForLua(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::string version;
  std::string name;
  if (!url.empty()) {
    const std::string file = zorva::WebManager::getInstance()->getCompleteFileName(url, "");
    if (!file.empty()) {
      zorva::LuaHelper* script = zorva::LuaManager::getInstance()->getLuaHelper(url);
      // A context made here is nobody else's: it goes when the answer is read.
      std::unique_ptr<zorva::LuaHelper> made;
      if (!script) {
        made = std::make_unique<zorva::LuaHelper>();
        made->initializeLua(file);
        // The owner is declared outside this block, so the borrowed pointer stays valid for the
        // call below.
        script = made.get();
      }
      // Only the address saved after a successful start is asked for its version.
      if (url == plat::UserDefault::getInstance()->getStringForKey("lua_url")) {
        zorva::Response answer = script->callStringLuaFuncWithParam("getLuaVersion", nullptr);
        if (!answer.isError) version = answer.stringResult;
      }
    }
    const size_t slash = url.rfind('/');
    if (slash != std::string::npos) name = url.substr(slash + 1);
    // Everything from the first ".lua" on is cut, so "brain.lua?v=2" also becomes "brain".
    const size_t lua = name.find(".lua");
    if (lua != std::string::npos) name = name.substr(0, lua);
  }
  return name + " version : " + version;
}

// ---------------------------------------------------------------- scenes

void AppController::startFreshGame() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug("APPCONTROLLER", "STARTING FRESH GENERATOR");
  // The old table must be closed before the new model is set, because closing afterwards would
  // take down the table just made.
  clearAllMembers();
  m_tableSession->setModel(Generator::createGenerator(*this));
  showGameTable(m_game.get());
}

void AppController::showSplashScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::runScene(ShowSplash::showSplash());
}

void AppController::showStartingScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // Either stored identity is enough to go to the lobby; with neither, the login screen is shown
  // and no listener is registered.
  const bool knownUser = !store->getStringForKey("FB_AccountUserIdIdKey").empty() ||
                         !store->getStringForKey("GuestLoginKey").empty();
  if (!knownUser) {
    showLoginScene();
    return;
  }
  // Registered before the scene is made, so that an event sent while the lobby is being built is
  // not missed.
  listenOnce(kShowGameSceneEvent, [] {
    if (g_mainApp) g_mainApp->DoLoginMainApp();
  });
  StartGameScene();
}

void AppController::StartGameScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  removeMessageDialog();
  hub::runScene(MainScene::createScene(m_lobbyPort));
}

void AppController::showLoginScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->dropList();
  removeMessageDialog();
  removePopUpDialogifAny();
  hub::runScene(ModeScene::createScene(m_startPort));
  clearAllMembers();
}

void AppController::startGuestScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::runScene(GuestLoginScene::createScene(m_startPort, false));
}

// Closes the table session and nothing else: the signed-in user's record, the invitations and the
// settings stay as they are.
void AppController::clearAllMembers() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableSession->close();
}

// Ownership passes to the table session, so the caller's pointer is null afterwards.
void AppController::setGameViewController(std::unique_ptr<MainView> view) { m_tableSession->setView(std::move(view)); }

void AppController::retire(std::unique_ptr<MainView> view) { m_tableSession->retire(std::move(view)); }

// ---------------------------------------------------------------- exits

void AppController::onBackbuttonForGameExit() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug("APPCONTROLLER", "ANDROID BACK BUTTON PRESSED : Tivoka game does not exist");
  // A press that arrives while the app is in the background does nothing, and the saved game is
  // kept.
  if (m_isInBackground) return;
  JsonReadAndWrite::getInstance()->clearData();
  // The session is dealt with before the director is told to end.
  onApplicationWillTerminate();
  plat::Director::getInstance()->end();
}

void AppController::onApplicationWillTerminate() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Only an open online table leads to the session being destroyed here; an offline table, or
  // none, leaves it alone.
  if (m_game && !m_game->isUserPlayingOffline()) CJabber::destruct();
}

void AppController::stopAllSounds() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::stopSounds(false);
}

void AppController::startSchedulerForResync() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Scheduler::getInstance()->schedule(
      this, kResyncKey,
      [](float dt) {
        if (AppController* hub = AppController::getInstance()) hub->startScheduler(dt);
      },
      3.0f);
}

void AppController::startScheduler(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The timer repeats every 3 seconds, so it has to be cancelled here to act once. A resync asked
  // for at second 10 opens a fresh table at second 13; without this line another would replace it
  // at second 16.
  plat::Scheduler::getInstance()->unschedule(this, kResyncKey);
  startFreshGame();
}

// ---------------------------------------------------------------- shared helpers

void AppController::listenOnce(const std::string& eventName, std::function<void()> handler) {
  // Every listener of the name goes before the handler runs, so one the
  // handler registers for the same name stays.
  plat::EventListenerCustom* listener = plat::EventListenerCustom::create(
      eventName, [eventName, handler](plat::EventCustom*) {
        plat::EventDispatcher::getInstance()->removeCustomEventListeners(eventName);
        handler();
      });
  // A fixed-priority listener is tied to no node, so it survives the scene switch that
  // showStartingScene makes right after registering it.
  plat::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(listener, 1);
}

// False covers two cases that callers can't tell apart: no initialised session, where the instance
// is not even asked for, and a task the session did not accept.
bool AppController::startRequest(std::function<void()> closure) {
  // One look at the session: a check here and another in the controller
  // could disagree when the session closes in between.
  return CJabber::isJabberInitialised() && CJabber::getInstance()->StartNotifierTask(closure);
}

// ---------------------------------------------------------------- the hub's timers

void AppController::schedule(const std::string& key, std::function<void(float)> callback, float intervalSec) {
  TIVOKA_MAIN_THREAD_ONLY();
  // All services share the hub as the timer's owner, so their keys share one namespace, and
  // "startScheduler" is already taken by the resync. A service needs a key that no other service
  // uses.
  plat::Scheduler::getInstance()->schedule(this, key, std::move(callback), intervalSec);
}

void AppController::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delaySec) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Scheduler::getInstance()->scheduleOnce(this, key, std::move(callback), delaySec);
}

void AppController::unschedule(const std::string& key) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Reaches only timers owned by the hub, whether set as repeating or as one-shot.
  plat::Scheduler::getInstance()->unschedule(this, key);
}
