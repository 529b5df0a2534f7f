// The helpers screens reach through the hub, and the UI kit's and the table
// model's questions about the screens and the device.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/MainThread.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

// These methods let screens ask the hub for font sizes, times, trimmed texts, device facts and the
// kind of a layer. Most check that they are on the main thread and pass the question straight to
// ScreenHelpers or a device helper, keeping no state of their own. Questions about layers go to
// the registry of made screens, which is searched by node. The hub namespace at the end holds the
// shared steps for showing a scene and for taking a node away, and the hub's scene switches all
// end in runScene.
float AppController::GET_FONT_SIZE_VERY_VERY_SMALL() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_VERY_VERY_SMALL();
}
float AppController::GET_FONT_SIZE_TINY() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_TINY();
}
float AppController::GET_FONT_SIZE_SMALLEST() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_SMALLEST();
}
float AppController::GET_FONT_SIZE_SMALLER() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_SMALLER();
}
float AppController::GET_FONT_SIZE_SMALL() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_SMALL();
}
float AppController::GET_FONT_SIZE_REGULAR() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_REGULAR();
}
float AppController::GET_FONT_SIZE_HEADING() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_HEADING();
}
float AppController::GET_FONT_SIZE_LARGE() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_LARGE();
}
float AppController::GET_FONT_SIZE_LARGER() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_LARGER();
}
float AppController::GET_FONT_SIZE_VERY_VERY_LARGE() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE();
}
// The yes or no comes back as a float, so callers test it as a number.
float AppController::isDeviceLayoutTypeLarge() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::isDeviceLayoutTypeLarge();
}

double AppController::GetUTCTimeIntervalSince1970() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GetUTCTimeIntervalSince1970();
}
double AppController::GetUTCTimeIntervalSinceCurrent(double t) {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::GetUTCTimeIntervalSinceCurrent(t);
}
double AppController::getNextBonuxTimeoutTime() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The stored time of the next bonus comes from the hub's wallet, so the answer is only as
  // current as that field.
  return ScreenHelpers::getNextBonuxTimeoutTime(m_wallet.m_nextBonusTime);
}

std::string AppController::getTrimmedStringWithRange(const std::string& text, float count) {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::getTrimmedStringWithRange(text, count);
}
std::string AppController::getTrimmedStringDiff(const std::string& text, int n) {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::getTrimmedStringDiff(text, n);
}
std::string AppController::getTrimmedStringToFitIn(const std::string& text, float width,
                                                   const std::string& font, float size) {
                                                     TIVOKA_MAIN_THREAD_ONLY();
                                                     return ScreenHelpers::getTrimmedStringToFitIn(text, width, font, size);
                                                   }

plat::Node* AppController::tableLayerOf(plat::Node* mainLayer) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The node is looked up among the made table screens instead of being cast, so a layer of
  // another kind gives null here and the caller gets null.
  GameScene* table = screens::MadeScreens<GameScene>::find(mainLayer);
  return table ? table->getGamePlayLayer() : nullptr;
}

bool AppController::isLobbyLayer(plat::Node* mainLayer) {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::MadeScreens<MainScene>::find(mainLayer) != nullptr;
}

// The table screen's special-feature popups come with the table screen.
bool AppController::removeSpecialFunctionalityPopUp(plat::Node*) {
  TIVOKA_MAIN_THREAD_ONLY();
  return false;
}

std::string AppController::getAndroidId() {
  TIVOKA_MAIN_THREAD_ONLY();
  return zorva::DeviceHelper::getInstance()->getAndroidId();
}

void AppController::ShowActionBarNotification(const std::string& text, bool ownTurn, const std::string& tableId,
                                              const std::string& picture) {
                                                TIVOKA_MAIN_THREAD_ONLY();
                                                GameHelper::getInstance()->ShowActionBarNotification(text, ownTurn, tableId, picture);
                                              }

namespace hub {

// Asks for the table screen now shown, where tableLayerOf starts from a node the caller has. The
// result is null when another screen is up, so callers must test it.
GamePlayLayer* shownTableLayer() {
  GameScene* table = screens::shown<GameScene>();
  return table ? table->getGamePlayLayer() : nullptr;
}

void runScene(plat::Scene* scene) {
  // A scene that could not be made leaves the current screen in place.
  if (!scene) return;
  plat::Director* director = plat::Director::getInstance();
  // A scene that is waiting to start counts as well as a running one. Two switches in a row at
  // startup therefore do not both take the runWithScene path, which is meant for the first scene
  // only.
  if (director->getRunningScene() || director->getNextScene())
    director->replaceScene(scene);
  else
    director->runWithScene(scene);
}

// Takes a node off the screen at once but keeps the object alive until the autorelease pool is
// emptied, so a node can be removed from within its own callback.
void removeLater(plat::Node* node) {
  if (!node) return;
  // This must come before the removal, since the parent may hold the last reference. With a count
  // of 1, retain makes it 2, the removal brings it back to 1, and the pool gives up that last one
  // later.
  node->retain();
  node->removeFromParentAndCleanup(true);
  // Balances the retain above; without it the node would never be freed.
  node->autorelease();
}

}  // namespace hub
