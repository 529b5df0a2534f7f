// Background, foreground and connectivity: a running offline game is saved,
// sounds stop and queued work keeps running while in the background; on the
// way back the textures and screens are rebuilt and the session is checked.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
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
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace {

void reloadCardTextures() {
  plat::TextureCache::getInstance()->removeAllTextures();
  plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
  plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cards.plist");
  plat::TextureCache::getInstance()->reloadAllTextures();
}

std::string sessionUserName() {
  if (!CJabber::isJabberInitialised() || !CJabber::getInstance()->GetSettings()) return std::string();
  return CJabber::getInstance()->GetSettings()->user();
}

}  // namespace

void AppController::applicationDidEnterBackground() {
  const bool offlineTable = dynamic_cast<Generator*>(m_game.get()) && m_gameViewController &&
                            m_gameViewController->isUserPlayingOffline();
  if (offlineTable) {
    JsonReadAndWrite* save = JsonReadAndWrite::getInstance();
    save->createJsonFileForObject(m_game.get());
    // A table that failed is not resumed.
    if (m_isOfflineCrash) save->clearData();
  }
  hub::stopSounds(true);
  FacebookHandler::getInstance()->deactivateApp();
  zorva::WebManager::getInstance()->setInBackground(true);
  if (auto* table = hub::mainLayerAs<GameScene>()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->pause();
    table->pause();
  }
  m_isInBackground = true;
  hub::logDebug("APPCONTROLLER", "app in background %d", 1);
  plat::Director* director = plat::Director::getInstance();
  director->stopAnimation();
  director->pause();
  zorva::BackgroundRunner::getInstance()->Start();
}

void AppController::applicationWillEnterForeground() {
  hub::logDebug("APPCONTROLLER", "app in foreground");
  FacebookHandler::getInstance()->activateApp();
  zorva::WebManager::getInstance()->setInBackground(false);
  zorva::BackgroundRunner::getInstance()->Stop();
  reloadCardTextures();
  m_isInBackground = false;
  const bool networkChanged = m_isNetworkChangedInBackground;
  m_isNetworkChangedInBackground = false;
  plat::Director* director = plat::Director::getInstance();
  director->stopAnimation();
  director->resume();
  director->startAnimation();
  hub::logDebug("APPCONTROLLER", "app in foreground %d", 0);

  CJabber* session = CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr;
  if (!session || session->IsLoggedOut()) {
    onNetworkConnectivityChanged(zorva::DeviceHelper::getInstance()->IsNetworkAvailable());
  } else if (networkChanged) {
    hub::logDebug("APPCONTROLLER", "IS NETWORK CHANGED IN BACKGROUND");
    if (!sessionUserName().empty() && g_mainApp) g_mainApp->DoLogoutMainApp(false);
  } else {
    session->StartSinglePing();
  }

  if (!director->getRunningScene()) return;
  if (hub::mainLayerAs<GameScene>()) {
    reloadCardTextures();
    reSyncGame("");
  } else if (hub::mainLayerAs<MainScene>() && !m_game) {
    reloadCardTextures();
    hub::logDebug("APPCONTROLLER", "CHECKING MAINSCENE----1");
    ScreenHelpers::getMainLayer()->removeChildByTag(kLobbyReconnectOverlayTag, true);
  } else if (m_game) {
    reloadCardTextures();
    showGameTable(m_game.get());
    return;
  }

  hub::logDebug("APPCONTROLLER", "DIRECTOR RESUMED");
  if (!hub::mainLayerAs<MainScene>()) return;
  if (sessionUserName().empty()) {
    showLoginScene();
    return;
  }
  reloadCardTextures();
  // The new lobby must not start a second sign-in.
  listenOnce(kShowGameSceneEvent, [] {});
  hub::runScene(MainScene::createScene());
}

void AppController::onNetworkConnectivityChanged(bool available) {
  if (m_isInBackground) {
    hub::logDebug("APPCONTROLLER", "onNetworkConnectivityChanged-----0");
    m_isNetworkChangedInBackground = true;
    return;
  }
  if (!available) {
    hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY CHANGED DO LOGOUT MAIN APP");
    if (g_mainApp) g_mainApp->DoLogoutMainApp(false);
    return;
  }
  if (hub::mainLayerAs<GuestLoginScene>()) {
    hub::logDebug("APPCONTROLLER", "CHECKING FOR GUEST LOGIN SCENE");
    return;
  }
  if (!plat::Director::getInstance()->getRunningScene()) return;
  if (sessionUserName().empty()) {
    hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY USER NEVER LOGGED IN");
    return;
  }
  hub::logDebug("APPCONTROLLER", "ON NETWORK CONNECTIVITY CHANGED DO LOGIN MAIN APP");
  m_failedReconnects = 0;
  if (g_mainApp) g_mainApp->DoLoginMainApp();
}
