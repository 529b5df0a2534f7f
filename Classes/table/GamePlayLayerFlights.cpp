// Cards moving across the table: a thrown card flying from its player's
// seat to the pile, a taken trick flying from its pile to the taker's seat,
// cards flying between piles, and a card shown on a pile as played from a
// seat.
//
// Why-note: each flight is a holder or a card copy on the table sprite that
// removes itself at the end of its move, so a table that goes mid-flight
// takes the flight with it and nothing runs late.
#include "Classes/table/CardGeometry.h"
#include "Classes/table/CardPicture.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableRandom.h"
#include "platform/engine/Action.h"
#include "platform/engine/SpriteFrameCache.h"

namespace {

constexpr float kFlyingScale = 0.5f;
constexpr float kThrowFlightSec = 0.3f;
constexpr float kTrickFlightSec = 0.3f;
constexpr float kPileToPileSec = 0.2f;
constexpr float kTurnStepDegrees = 40.0f;
constexpr int kTurnSteps = 10;
constexpr const char* kSizingCard = "Card_joker.png";

plat::LayerColor* newHolder(const plat::Size& size) {
  plat::LayerColor* holder = plat::LayerColor::create(plat::Color4B(255, 0, 0, 255), size.width, size.height);
  holder->setOpacity(0);
  holder->setIgnoreAnchorPointForPosition(false);
  holder->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  return holder;
}

// Half-scale faces of the cards at the holder's centre, each turned by a
// random multiple of 40 degrees.
void fillHolder(plat::Node* holder, const std::vector<Card>& cards) {
  const plat::Size size = holder->getContentSize();
  for (const Card& card : cards) {
    const int step = tablerandom::uniformInt(-kTurnSteps, kTurnSteps);
    CardPicture* picture = CardPicture::create(card);
    if (!picture) continue;
    picture->setScale(kFlyingScale);
    picture->setRotation(kTurnStepDegrees * static_cast<float>(step));
    picture->setPosition(size.width / 2, size.height / 2);
    holder->addChild(picture);
  }
}

void flyAndGo(plat::Node* node, float seconds, const plat::Vec2& to) {
  node->runAction(plat::Sequence::create(plat::MoveTo::create(seconds, to), plat::RemoveSelf::create(true)));
}

}  // namespace

float GamePlayLayer::animationOnThrowCard(PileSprite* pile, const std::string& playerId) {
  return animationOfCard(playerId, pile);
}

float GamePlayLayer::animationOfCard(const std::string& playerId, PileSprite* pile) {
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  const PileModel* model = pile ? pile->getPileModel() : nullptr;
  if (!seat || !model || model->cards().empty() || !table_) return kThrowFlightSec;
  CardPicture* picture = CardPicture::create(model->cards().back());
  if (!picture) return kThrowFlightSec;
  picture->setScale(kFlyingScale);
  picture->setPosition(seat->getPosition());
  table_->addChild(picture);
  const plat::Vec2 target = cardgeometry::throwLanding(seat->getPosition(), pile->getPosition(),
                                                       pile->getBoundingBox().size, tableBox().size);
  flyAndGo(picture, kThrowFlightSec, target);
  return kThrowFlightSec;
}

void GamePlayLayer::animationOnWinner(const std::string& playerId, int pileTag, std::vector<Card> cards) {
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  PileSprite* pile = getPileSprite(pileTag);
  if (!seat || !pile || !table_) return;
  plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(kSizingCard);
  const plat::Size card = frame ? frame->getOriginalSize() * kFlyingScale : plat::Size();
  plat::LayerColor* holder = newHolder(card);
  fillHolder(holder, cards);
  holder->setPosition(pile->getPosition());
  table_->addChild(holder);
  flyAndGo(holder, kTrickFlightSec, seat->getPosition());
}

void GamePlayLayer::animationOfCardFromPile(PileSprite* to, PileSprite* from, std::vector<Card> cards) {
  if (!from || !to || !table_) return;
  plat::LayerColor* holder = newHolder(to->getBoundingBox().size * 0.5f);
  fillHolder(holder, cards);
  holder->setPosition(from->getPosition());
  table_->addChild(holder);
  flyAndGo(holder, kPileToPileSec, to->getPosition());
}

void GamePlayLayer::drawCard(const Card* card, PileSprite* pile, const std::string& playerId) {
  if (!card || !pile) return;
  if (SpriteProperty* seat = getSpriteInfoOfPlayer(playerId)) {
    pile->addCard(card, pile, seat);
    return;
  }
  const PileModel* model = pile->getPileModel();
  if (playerId.empty() && model && model->getShape() == PILE_SHAPE_DEFAULT) pile->addCard(card, pile, nullptr);
}
