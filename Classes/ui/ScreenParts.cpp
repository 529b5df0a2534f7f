/*
 * Assembles small screen pieces from engine objects. The functions keep no state of their own:
 * what they create goes to the caller or, for the key listener, to the event dispatcher.
 */
#include "Classes/ui/ScreenParts.h"

#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"

namespace screens {

plat::Scene* sceneWith(plat::Layer* layer) {
  plat::Scene* scene = plat::Scene::create();
  if (layer) scene->addChild(layer);
  return scene;
}

void coverVisibleArea(plat::Node* node, const plat::Size& visible) {
  if (!node) return;
  const plat::Size own = node->getContentSize();
  // The size test avoids a division by zero; a node without a size is still centred. A 200 x 100
  // picture over an 800 x 600 area gets scales 4 and 6.
  if (own.width > 0 && own.height > 0) node->setScale(visible.width / own.width, visible.height / own.height);
  node->setPosition(visible.width * 0.5f, visible.height * 0.5f);
}

plat::Button* createHitArea() {
  plat::Button* button = plat::Button::create(kTransparentPicture, kTransparentPicture, kTransparentPicture);
  if (button) button->setScale9Enabled(true);
  return button;
}

void listenForKeyRelease(plat::Layer* layer,
                         std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> onRelease) {
  plat::EventListenerKeyboard* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = std::move(onRelease);
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, layer);
}

plat::ActionInterval* easedScaleSteps(const std::vector<std::pair<float, float>>& steps) {
  // The pairs hold the scale first while ScaleTo takes the duration first, hence the swap below.
  std::vector<plat::FiniteTimeAction*> actions;
  for (const auto& [scale, seconds] : steps)
    actions.push_back(plat::EaseIn::create(plat::ScaleTo::create(seconds, scale), 2.0f));
  return plat::Sequence::create(actions);
}

}  // namespace screens
