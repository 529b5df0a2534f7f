/*
 * Builds the table scene and keeps its connection to the view controller. createScene wraps a
 * GameScene layer in an engine scene and gives it the view and port before anything can enter the
 * screen. onEnter then makes the table layer through addGameLayer and picks at most one notice
 * from the session state, the network and the table state. The table layer is looked up by tag at
 * each use, so the methods that forward to it do nothing when it is gone.
 */
#include "Classes/table/GameScene.h"

#include "Classes/table/MainView.h"
#include "Classes/ui/MadeScreens.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Check.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kLoggedOutText = "Logged Out";
constexpr const char* kWaitingForNetworkText = "Waiting for network...";
constexpr const char* kConnectingText = "Connecting...";
constexpr const char* kLoggingInText = "Logging In...";
constexpr const char* kWaitingForPlayersText = "Waiting for players";

int jabberState() {
  // Before the session controller exists (offline play) nothing is signed in.
  if (!CJabber::isJabberInitialised()) return 0;
  return CJabber::getInstance()->GetJabberState();
}

bool networkAvailable() {
  zorva::DeviceHelper* device = zorva::DeviceHelper::getInstance();
  return device != nullptr && device->IsNetworkAvailable();
}

}  // namespace

plat::Scene* GameScene::createScene(MainView* view) {
  TIVOKA_MAIN_THREAD_ONLY();
  return createScene(view, view ? view->port() : TablePortRef());
}

// The scene comes back even when the layer could not be made; it then has no child with
// kSceneLayerTag. View and port are set before addChild because onEnter and addGameLayer read
// both.
plat::Scene* GameScene::createScene(MainView* view, TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Scene* scene = plat::Scene::create();
  if (GameScene* layer = GameScene::create()) {
    layer->view_ = view;
    layer->port_ = std::move(port);
    scene->addChild(layer, 0, kSceneLayerTag);
    screens::MadeScreens<GameScene>::note(layer);
  }
  return scene;
}

// Found among the children each time: the hub may take the layer off the
// scene (and free it) while the scene lives on.
GamePlayLayer* GameScene::getGamePlayLayer() const {
  return getChildByTag<GamePlayLayer*>(GamePlayLayer::kTableLayerTag);
}

GamePlayLayer* GameScene::runningTableLayer() {
  auto* table = dynamic_cast<GameScene*>(plat::screen::mainLayer());
  return table ? table->getGamePlayLayer() : nullptr;
}

// The change is passed on at once so that the table layer does not go on using a view that is
// being destroyed; MainView::detachScene relies on this when it passes null.
void GameScene::setGameViewController(MainView* view) {
  view_ = view;
  if (GamePlayLayer* layer = getGamePlayLayer()) layer->setGameViewController(view);
}

// The network matters only for states 0 and 4: state 4 without a network gives "Waiting for
// network...", while state 2 gives "Logging In..." either way. An empty result means there is no
// connection notice to show.
std::string GameScene::connectionText(int state, bool network) {
  switch (state) {
    case 0:  // none
    case 4:  // closed
      return network ? kLoggedOutText : kWaitingForNetworkText;
    case 1:
      return kConnectingText;
    case 2:
      return kLoggingInText;
    default:
      return std::string();
  }
}

void GameScene::onEnter() {
  plat::Layer::onEnter();
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "ON GAME SCENE");
  addGameLayer();

  const std::string text = connectionText(jabberState(), networkAvailable());
  const int state = view_ ? static_cast<int>(view_->getTableState()) : 0;
  zorva::Log* log = zorva::Log::getInstance();
  log->writeLog(zorva::Log::LOG_DEBUG, kTag, "on enter 2...%s...%i",
                MainView::tableStateName(state).c_str(), state);
  log->writeLog(zorva::Log::LOG_DEBUG, kTag, "STATE IS...%s", text.c_str());
  std::shared_ptr<TablePort> hub = port_.get();
  std::shared_ptr<TableLooks> looks = port_.looks();
  TIVOKA_CHECK_OR_RETURN(hub);
  TIVOKA_CHECK_OR_RETURN(looks);
  const bool offline = view_ && view_->isUserPlayingOffline();
  // An offline table needs no session, so its connection text is ignored. Online, a connection
  // notice ends the method here, and the waiting notice below cannot cover it.
  if (!text.empty() && !offline) {
    looks->showMessageDialog(text, false, false, false);
    return;
  }
  log->writeLog(zorva::Log::LOG_DEBUG, kTag, "CHECKING FOR WAITING FOR PLAYERS....TableState.....%d",
                state);
  if (hub->getGameViewController() && view_ && state < TS_GAME_STARTED &&
      view_->getTableType() == "public")
    looks->showMessageDialog(kWaitingForPlayersText, false, true, false);
}

void GameScene::addGameLayer() {
  // Entering the screen again finds the layer of the first entry and stops here, so the invite
  // prompt below is scheduled only along with a newly made layer.
  if (getGamePlayLayer()) return;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "addGameLayer func call");
  GamePlayLayer* layer = GamePlayLayer::createLayer(view_, port_);
  if (!layer) return;
  addChild(layer, 0, GamePlayLayer::kTableLayerTag);

  // The admin of a private table who sits alone is asked a second later
  // whether to invite friends or leave.
  if (!view_) return;
  const Player* mine = view_->getMyPlayer();
  if (view_->getTableType() == "private" && mine &&
      mine->getPlayerId() == view_->getPrivateTableAdmin() &&
      view_->getTableState() < TS_GAME_STARTED && view_->getSpritesInfo().size() <= 1) {
    schedule([this](float dt) { showPopUpWithDelayOnGamePlayLayer(dt); }, kInvitePromptDelaySec,
             kInvitePromptKey);
  }
}

void GameScene::showPopUpWithDelayOnGamePlayLayer(float) {
  // The timer is removed before the prompt opens, so the same schedule cannot open it a second
  // time.
  if (isScheduled(kInvitePromptKey)) unschedule(kInvitePromptKey);
  if (GamePlayLayer* layer = getGamePlayLayer()) layer->showPopUpWithDelay(0.0f);
}

void GameScene::onExit() {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "ON GAME SCENE ON EXIT");
  // A prompt due after the table has left the screen would open over
  // whatever screen came next.
  unschedule(kInvitePromptKey);
  if (GamePlayLayer* layer = getGamePlayLayer()) layer->unscheduleUpdate();
  plat::Layer::onExit();
}

void GameScene::refreshLeaderboard() {
  if (GamePlayLayer* layer = getGamePlayLayer()) layer->refreshLeaderboard();
}
