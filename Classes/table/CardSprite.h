// One card of the local hand on the table layer. Its card is a copy it
// keeps (its user data points at it); its node tag is its index in the
// hand, left to right.
#pragma once

#include "Classes/game/Card.h"
#include "platform/engine/Sprite.h"

class CardSprite : public plat::Sprite {
 public:
  // Null for a null card, or for a card without a face in the card sheet.
  static CardSprite* create(const Card* card);

  // Null only for a sprite made without a card.
  const Card* getCard() const { return hasCard_ ? &card_ : nullptr; }
  void initOption(const Card* card);

 protected:
  CardSprite() = default;

 private:
  Card card_;
  bool hasCard_ = false;
};
