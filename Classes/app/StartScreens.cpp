/*
 * Builds the opening screens' scenes and passes the player on to the hub. A static factory puts
 * one new layer in a fresh scene, and the layer then acts from onEnter or from a call such as
 * continueAsGuest. The hub is looked up only when a step needs it, and without one that step ends
 * quietly.
 */
#include "Classes/app/StartScreens.h"

#include "Classes/app/AppController.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace {

template <class LayerType>
plat::Scene* sceneWith(LayerType* layer) {
  plat::Scene* scene = plat::Scene::create();
  // A layer that could not be created arrives as null; the caller then gets an empty scene.
  if (layer) scene->addChild(layer);
  return scene;
}

}  // namespace

plat::Scene* ShowSplash::showSplash() { return sceneWith(ShowSplash::create()); }

bool ShowSplash::init() {
  if (!plat::Layer::init()) return false;
  // A picture that cannot be loaded does not fail init, so the splash still appears and still
  // hands over.
  if (plat::Sprite* picture = plat::Sprite::create(kPicture)) {
    const plat::Size size = plat::Director::getInstance()->getVisibleSize();
    picture->setPosition(size.width / 2, size.height / 2);
    addChild(picture);
  }
  return true;
}

void ShowSplash::onEnter() {
  plat::Layer::onEnter();
  scheduleOnce(
      [](float) {
        if (AppController* hub = AppController::getInstance()) hub->showStartingScene();
      },
      kHandOverSec, "handOver");
}

plat::Scene* ModeScene::createScene() { return sceneWith(ModeScene::create()); }

void ModeScene::onEnter() {
  plat::Layer::onEnter();
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent);
}

plat::Scene* LoginScene::createScene() { return sceneWith(LoginScene::create()); }

plat::Scene* GuestLoginScene::createScene(bool forOfflinePlay) {
  GuestLoginScene* layer = GuestLoginScene::create();
  if (layer) layer->offline_ = forOfflinePlay;
  return sceneWith(layer);
}

void GuestLoginScene::continueAsGuest(const std::string& nickname, const std::string& picturePath) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("GuestNickNameKey", nickname);
  store->setStringForKey("GuestAvatarImageKey", picturePath);
  store->setStringForKey("GuestLoginKey", "GUEST");
  // Flushed before the hub is called, so the guest's profile is written out before the login
  // starts.
  store->flush();
  if (AppController* hub = AppController::getInstance()) hub->doGuestLogin();
}
