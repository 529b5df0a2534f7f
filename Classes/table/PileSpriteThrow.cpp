// The pile tap's throw of the selected hand card: the card flies to pile 1
// for 0.8 s, then the throw goes out and the card leaves the hand.
//
// Why-note: the delayed step keeps the card alive and looks again before it
// sends: a card that a missed turn or a redraw took out of the hand meanwhile,
// or a turn that has passed, sends nothing and the card goes back home.
#include <algorithm>

#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/PileSprite.h"
#include "platform/engine/Action.h"

namespace {

bool inHand(GamePlayLayer* layer, CardSprite* card) {
  const std::vector<CardSprite*> hand = layer->getVectorOfCardSprite();
  return std::find(hand.begin(), hand.end(), card) != hand.end();
}

}  // namespace

void PileSprite::throwSelectedCard() {
  plat::Node* table = getParent();
  auto* layer = table && dynamic_cast<plat::Sprite*>(table) ? dynamic_cast<GamePlayLayer*>(table->getParent()) : nullptr;
  if (!layer || !layer->getSelectedCard() || !layer->mayThrowNow()) return;
  // The first tap takes the flag: a second quick tap throws nothing.
  layer->setIsCardThrow(false);
  plat::RefPtr<CardSprite> card(layer->getSelectedCard());
  layer->animationOfHandCardToTabel(card.get());
  layer->runAction(plat::Sequence::create(
      plat::DelayTime::create(GamePlayLayer::kHandToPileSec), plat::CallFunc::create([layer, card]() {
        // The can-throw flag is this tap's own now; the turn must still be open.
        const bool stillAllowed = inHand(layer, card.get()) && layer->isThrowTurnOpen();
        if (stillAllowed && layer->setCardsOnTable(card.get())) {
          layer->removeCardFromHandsOnMiss(card.get());
          return;
        }
        card->stopAllActions();
        card->setScale(CardSprite::kHandScale);
        card->setPosition(card->getInitialPos());
      })));
}
