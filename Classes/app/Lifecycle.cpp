// The app's life cycle: background, foreground, connectivity.
#include "Classes/app/Lifecycle.h"

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/device/BackgroundRunner.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/MainThread.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace {

// Both caches are emptied before cards.plist is read again, so that no old frame keeps pointing at
// a dropped texture.
void reloadCardTextures() {
  plat::TextureCache::getInstance()->removeAllTextures();
  plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
  plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cards.plist");
  plat::TextureCache::getInstance()->reloadAllTextures();
}

std::string sessionUserName() {
  // An empty name stands for no session, no settings or no user; the callers below take it to mean
  // that nobody can be signed in again.
  if (!CJabber::isJabberInitialised() || !CJabber::getInstance()->GetSettings()) return std::string();
  return CJabber::getInstance()->GetSettings()->user();
}

}  // namespace

void Lifecycle::toBackground() {
  TIVOKA_MAIN_THREAD_ONLY();
  Game* game = host_.getGame();
  MainView* view = host_.getGameViewController();
  // The cast gives null for a missing game as well as for one of another type, so a save is
  // written only for a Generator whose view reports offline play.
  const bool offlineTable = dynamic_cast<Generator*>(game) && view && view->isUserPlayingOffline();
  if (offlineTable) {
    JsonReadAndWrite* save = JsonReadAndWrite::getInstance();
    save->createJsonFileForObject(game);
    // A table that failed is not resumed.
    if (host_.isOfflineCrash()) save->clearData();
  }
  hub::stopSounds(true);
  FacebookHandler::getInstance()->deactivateApp();
  zorva::WebManager::getInstance()->setInBackground(true);
  if (auto* table = screens::shown<GameScene>()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->pause();
    table->pause();
  }
  // From here on connectivityChanged() only notes a change and leaves acting on it to
  // toForeground().
  m_isInBackground = true;
  hub::logDebug("APPCONTROLLER", "app in background %d", 1);
  plat::Director* director = plat::Director::getInstance();
  director->stopAnimation();
  director->pause();
  zorva::BackgroundRunner::getInstance()->Start();
}

void Lifecycle::toForeground() {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug("APPCONTROLLER", "app in foreground");
  FacebookHandler::getInstance()->activateApp();
  zorva::WebManager::getInstance()->setInBackground(false);
  zorva::BackgroundRunner::getInstance()->Stop();
  reloadCardTextures();
  // Must be cleared before connectivityChanged() is called below, which would otherwise only note
  // a change and return.
  m_isInBackground = false;
  // Taken and cleared together, so one change in the background is acted on once.
  const bool networkChanged = m_isNetworkChangedInBackground;
  m_isNetworkChangedInBackground = false;
  plat::Director* director = plat::Director::getInstance();
  director->stopAnimation();
  director->resume();
  director->startAnimation();
  hub::logDebug("APPCONTROLLER", "app in foreground %d", 0);

  CJabber* session = CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr;
  // A missing or logged-out session is handled as a connectivity event with the network's present
  // state, which may start a sign-in. A live session is logged out if the network changed
  // meanwhile, and otherwise just pinged.
  if (!session || session->IsLoggedOut()) {
    connectivityChanged(zorva::DeviceHelper::getInstance()->IsNetworkAvailable());
  } else if (networkChanged) {
    hub::logDebug("APPCONTROLLER", "IS NETWORK CHANGED IN BACKGROUND");
    if (!sessionUserName().empty() && g_mainApp) g_mainApp->DoLogoutMainApp(false);
  } else {
    session->StartSinglePing();
  }

  if (!director->getRunningScene()) return;
  if (screens::shown<GameScene>()) {
    reloadCardTextures();
    host_.reSyncGame("");
  } else if (MainScene* lobby = screens::shown<MainScene>(); lobby && !host_.getGame()) {
    reloadCardTextures();
    hub::logDebug("APPCONTROLLER", "CHECKING MAINSCENE----1");
    lobby->removeChildByTag(hubnames::kLobbyReconnectOverlayTag, true);
  } else if (Game* game = host_.getGame()) {
    reloadCardTextures();
    host_.showGameTable(game);
    return;
  }

  hub::logDebug("APPCONTROLLER", "DIRECTOR RESUMED");
  // A table that has been synced again ends here; only the lobby goes on, to the login screen
  // without a user name or else to a fresh lobby scene.
  if (!screens::shown<MainScene>()) return;
  if (sessionUserName().empty()) {
    host_.showLoginScene();
    return;
  }
  reloadCardTextures();
  // The new lobby must not start a second sign-in.
  host_.listenOnce(hubnames::kShowGameSceneEvent, [] {});
  hub::runScene(MainScene::createScene(host_.lobbyPorts()));
}

void Lifecycle::connectivityChanged(bool available) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_isInBackground) {
    hub::logDebug("APPCONTROLLER", "onNetworkConnectivityChanged-----0");
    // Loss and return are noted alike. toForeground() asks the device for the present state if it
    // needs it.
    m_isNetworkChangedInBackground = true;
    return;
  }
  if (!available) {
    hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY CHANGED DO LOGOUT MAIN APP");
    if (g_mainApp) g_mainApp->DoLogoutMainApp(false);
    return;
  }
  // The return of the network starts no sign-in over the guest login screen. A loss has already
  // been handled above, whatever the screen.
  if (screens::shown<GuestLoginScene>()) {
    hub::logDebug("APPCONTROLLER", "CHECKING FOR GUEST LOGIN SCENE");
    return;
  }
  if (!plat::Director::getInstance()->getRunningScene()) return;
  if (sessionUserName().empty()) {
    hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY USER NEVER LOGGED IN");
    return;
  }
  hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY CHANGED DO LOGIN MAIN APP");
  // Forgotten before the sign-in starts, so that its own failures are counted afresh.
  host_.forgetFailedReconnects();
  if (g_mainApp) g_mainApp->DoLoginMainApp();
}
