#include "Classes/ui/KitParts.h"

#include "platform/engine/Action.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

namespace uikit {

plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture) {
  if (plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
    return plat::Scale9Sprite::createWithSpriteFrame(frame);
  return plat::Scale9Sprite::create(picture);
}

void removeListenersOf(plat::Node* node) {
  if (node) plat::EventDispatcher::getInstance()->removeEventListenersForTarget(node, true);
}

void spin(plat::Node* spinner) {
  auto* step = plat::CallFuncN::create([](plat::Node* node) { node->setRotation(node->getRotation() + 36.0f); });
  spinner->runAction(plat::RepeatForever::create(plat::Sequence::create(plat::DelayTime::create(0.2f), step)));
}

}  // namespace uikit
