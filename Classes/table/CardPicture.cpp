/*
 * Creates autoreleased sprites for single cards, with the card's face or a substitute file, and
 * returns null instead of a sprite whose picture did not load.
 */
#include "Classes/table/CardPicture.h"

#include <new>

#include "platform/engine/SpriteFrameCache.h"

namespace {

// Autoreleased and pointing at its own card when its picture loaded; gone
// otherwise.
CardPicture* finished(CardPicture* picture, bool loaded) {
  if (!picture || !loaded) {
    // Not autoreleased yet, so it is deleted directly; after a failed allocation this deletes
    // null, which does nothing.
    delete picture;
    return nullptr;
  }
  picture->setUserData(const_cast<Card*>(&picture->getCard()));
  picture->autorelease();
  return picture;
}

}  // namespace

plat::SpriteFrame* CardPicture::faceFrame(const Card& card) {
  const std::string name = CardUtils::getCardName(card.getvalue(), card.getsuit());
  return name.empty() ? nullptr : plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

CardPicture* CardPicture::create(const Card& card) {
  plat::SpriteFrame* frame = faceFrame(card);
  // Checked before allocating: a card without a name or a frame gets no sprite.
  if (!frame) return nullptr;
  auto* picture = new (std::nothrow) CardPicture(card);
  return finished(picture, picture && picture->initWithSpriteFrame(frame));
}

CardPicture* CardPicture::createWithFile(const Card& card, const std::string& file) {
  auto* picture = new (std::nothrow) CardPicture(card);
  return finished(picture, picture && picture->initWithFile(file));
}
