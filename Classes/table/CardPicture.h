// A card shown on the table (on a pile, in flight): a sprite of the card's
// face from the card sheet, or of another picture, that keeps its own copy of
// the card. Its user data points at that copy, so it never outlives it.
#pragma once

#include <string>

#include "Classes/game/Card.h"
#include "platform/engine/Sprite.h"

namespace plat {
class SpriteFrame;
}

class CardPicture : public plat::Sprite {
 public:
  // The card's face; null when the card has no face in the card sheet.
  static CardPicture* create(const Card& card);
  // Another picture standing for the card (a closed deck); null when the
  // picture cannot be loaded.
  static CardPicture* createWithFile(const Card& card, const std::string& picture);

  const Card& getCard() const { return card_; }
  // The frame of the card's face in the card sheet, or null.
  static plat::SpriteFrame* faceFrame(const Card& card);

 protected:
  explicit CardPicture(const Card& card) : card_(card) {}

 private:
  Card card_;
};
