/*
 * Builds an autoreleased nine-slice sprite from a key, asking the texture look-up first and the
 * sprite frame cache only when that finds nothing.
 */
#include "Classes/ui/Scale9SpriteBase.h"

#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/Texture2D.h"

Scale9SpriteBase* Scale9SpriteBase::scale9SpriteWithKey(const std::string& key) {
  plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
  plat::SpriteFrame* frame = nullptr;
  if (plat::Texture2D* texture = uikit::textureForKey(key)) {
    const plat::Size size = texture->getContentSize();
    frame = plat::SpriteFrame::createWithTexture(texture, plat::Rect(0, 0, size.width, size.height));
    frames->addSpriteFrame(frame, key);
  } else {
    frame = frames->getSpriteFrameByName(key);
  }
  if (!frame) return nullptr;
  auto* sprite = new Scale9SpriteBase();
  // The sprite has not been autoreleased yet, so a failed init has to delete it here.
  if (!sprite->initWithSpriteFrame(frame)) {
    delete sprite;
    return nullptr;
  }
  sprite->markMadeByKey();
  sprite->autorelease();
  return sprite;
}
