#include "Classes/table/CardSprite.h"

#include <new>

#include "Classes/table/CardPicture.h"

CardSprite* CardSprite::create(const Card* card) {
  if (!card) return nullptr;
  plat::SpriteFrame* frame = CardPicture::faceFrame(*card);
  if (!frame) return nullptr;
  auto* sprite = new (std::nothrow) CardSprite();
  if (!sprite || !sprite->initWithSpriteFrame(frame)) {
    delete sprite;
    return nullptr;
  }
  sprite->initOption(card);
  sprite->autorelease();
  return sprite;
}

void CardSprite::initOption(const Card* card) {
  hasCard_ = card != nullptr;
  card_ = card ? *card : Card();
  setUserData(hasCard_ ? &card_ : nullptr);
}
