#include "Classes/ui/KitParts.h"

#include "platform/engine/Action.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TableView.h"

namespace uikit {

plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture) {
  if (plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
    return plat::Scale9Sprite::createWithSpriteFrame(frame);
  return plat::Scale9Sprite::create(picture);
}

void removeListenersOf(plat::Node* node) {
  if (node) plat::EventDispatcher::getInstance()->removeEventListenersForTarget(node, true);
}

void swallowPopupTouches(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded) {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  if (touchEnded)
    touches->onTouchEnded = [touchEnded = std::move(touchEnded)](plat::Touch* touch, plat::Event*) {
      touchEnded(touch);
    };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, popup);
}

void listenForKeyReleases(plat::Node* node,
                          std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased) {
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = std::move(keyReleased);
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, node);
}

void acceptPopupInput(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded,
                      std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased) {
  swallowPopupTouches(popup, std::move(touchEnded));
  listenForKeyReleases(popup, std::move(keyReleased));
}

plat::TableViewCell* emptiedCell(plat::TableView* table) {
  plat::TableViewCell* cell = table->dequeueCell();
  if (!cell) return plat::TableViewCell::create();
  cell->removeAllChildrenWithCleanup(true);
  return cell;
}

void spin(plat::Node* spinner) {
  auto* step = plat::CallFuncN::create([](plat::Node* node) { node->setRotation(node->getRotation() + 36.0f); });
  spinner->runAction(plat::RepeatForever::create(plat::Sequence::create(plat::DelayTime::create(0.2f), step)));
}

}  // namespace uikit
