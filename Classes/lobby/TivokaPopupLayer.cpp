#include "Classes/lobby/TivokaPopupLayer.h"

#include <climits>

#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"

void TivokaPopupLayer::createAndShowPopUpDialog() {
  plat::Node* parent = ScreenHelpers::getDialogHostLayer();
  if (!parent) return;
  if (TivokaPopupLayer* popup = create()) parent->addChild(popup, INT_MAX);
}

bool TivokaPopupLayer::init() {
  if (!plat::Layer::init()) return false;
  plat::LayerColor* backdrop = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239));
  backdrop->setTag(kBackdropTag);
  addChild(backdrop);
  auto* touch = plat::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touch->onTouchEnded = [this](plat::Touch*, plat::Event*) { removeFromParentAndCleanup(true); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touch, backdrop);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    event->stopPropagation();
    if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeFromParentAndCleanup(true);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}
