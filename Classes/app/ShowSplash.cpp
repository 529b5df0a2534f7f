/*
 * Builds a scene around one picture layer and, when the layer's timer first fires, asks the hub
 * through a weak port for the starting scene, then stops the layer's timers. If the hub is gone by
 * then, no scene is asked for and the timers still stop.
 */
#include "Classes/app/ShowSplash.h"

#include "Classes/ui/ScreenParts.h"
#include "platform/engine/Director.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {
constexpr const char* kLogTag = "SPLASH";
constexpr const char* kHandOverKey = "splashCallBack";
}  // namespace

plat::Scene* ShowSplash::showSplash() {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::sceneWith(ShowSplash::create());
}

plat::Scene* ShowSplash::showSplash(std::weak_ptr<StartPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::sceneWith(plat::createNode<ShowSplash>(std::move(port)));
}

bool ShowSplash::init() {
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  if (!plat::LayerColor::initWithColor(plat::Color4B(0, 0, 0, kDimAlpha), visible.width, visible.height))
    return false;
  // Without a picture the splash is just the dimmed layer, and the hand-over below is scheduled
  // all the same.
  if (plat::Sprite* picture = plat::Sprite::create(kPicture)) {
    screens::coverVisibleArea(picture, visible);
    addChild(picture);
  }
  // A node's timers wait while it is off screen, so the 2 s count from the
  // frame the splash is shown.
  schedule([this](float dt) { CallBack(dt); }, kHandOverSec, kHandOverKey);
  screens::logDebug(kLogTag, "SPLASH SCREEN CRAETED");
  return true;
}

void ShowSplash::CallBack(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  screens::logDebug(kLogTag, "STARTING SCENE CALLED FROM SPLASH SCREEN");
  if (std::shared_ptr<StartPort> hub = port()) hub->showStartingScene();
  unscheduleAllCallbacks();
}
