// The local hand on the table layer: the first layout of a dealt hand (the
// fan at once, the linear hand dealt one card every 0.05 s before the game
// and at once during play), cards joining the hand, the re-layout, the tap
// selection, the throw hook that puts a card on pile 1 and sends it, the
// pick hook, the removal of a card the server played, and the Sort button.
//
// Why-notes:
// - The deal runs as one sequence on the layer that holds copies of the
//   dealt cards; a new layout stops it first, so two deals never mix, and a
//   layer that goes takes it along.
// - Every change of the hand ends in a layout that gives each card its
//   index as tag, which the cards' touches rely on.
#include <algorithm>

#include "Classes/table/CardGeometry.h"
#include "Classes/table/CardPicture.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"

namespace {

// Builds, orders and empties the row of card sprites at the bottom of the table, and reports
// throws and picks through the port. handCards_ is the shared state: a card's place in it becomes
// its tag, z-order and x or fan angle, so changes to the list are followed by a layout from the
// first index that moved. A new hand clears the old one and is then fanned, dealt or set out at
// once. Taps remember one selected card and its resting place; a throw or removal reads that
// memory. Throws and picks change the pile's model before the port is told.
constexpr const char* kCardHolderPicture = "tvka_hand_cardHolder.png";
constexpr const char* kSortPicture = "tvka_result_playbtn.png";
constexpr const char* kSystemFont = "helvetica.ttf";
constexpr const char* kSizingCard = "Card_joker.png";
// Shorter than the 0.1 s move, so the next card sets off while the last one is still sliding. With
// 13 cards the final one starts at 13 * 0.05 = 0.65 s and lands at about 0.75 s.
constexpr float kDealStepSec = 0.05f;
constexpr float kDealMoveSec = 0.1f;
// Cards take their index, 0 and up, as z-order. Negative values keep both backgrounds under the
// cards, with the coloured area below the holder picture.
constexpr int kAreaZ = -10;
constexpr int kHolderZ = -1;

// The size of a card face at the hand's scale, unturned.
plat::Size handCardSize(const plat::Node* card) {
  // Content size ignores rotation, so a card turned in the fan measures the same as a straight
  // one; its bounding box would grow with the angle.
  return card ? card->getContentSize() * CardSprite::kHandScale : plat::Size();
}

// Stands in for a real card when there is none to measure, as with an empty hand. The sprite is
// never added to the layer.
plat::Size jokerSize() {
  Card joker(Joker, ENone, -1);
  CardSprite* sizing = CardSprite::create(&joker);
  return handCardSize(sizing);
}

}  // namespace

plat::Size GamePlayLayer::screenSize() const {
  if (visibleSize_.width > 0 && visibleSize_.height > 0) return visibleSize_;
  return plat::Director::getInstance()->getVisibleSize();
}

// setCardsOnTable clears cardThrow_ as soon as a throw starts, so a second throw is refused until
// the flag is set again, even while the turn is still open.
bool GamePlayLayer::mayThrowNow() const { return cardThrow_ && isThrowTurnOpen(); }

// Needs a view with turn info and a live port. In a "pro" game that is enough; in other games the
// turn must also belong to the local player.
bool GamePlayLayer::isThrowTurnOpen() const {
  if (!view_ || !view_->getTurnInfo()) return false;
  std::shared_ptr<TablePort> hub = port_.get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  if (hub->getGameType() == "pro") return true;
  const Player* mine = view_->getMyPlayer();
  return mine && view_->getTurnInfo()->getPlayerId() == mine->getPlayerId();
}

// The common start of hand cards: scale, delegate and touch. Position, tag and parent are left to
// the caller, and null comes back when no sprite could be made.
CardSprite* GamePlayLayer::newHandCard(const Card& card) {
  CardSprite* sprite = CardSprite::create(&card);
  if (!sprite) return nullptr;
  sprite->setScale(CardSprite::kHandScale);
  sprite->setDelegate(view_);
  sprite->touchSprite();
  return sprite;
}

void GamePlayLayer::removeHand() {
  // The deal must stop before the list is cleared, or its remaining steps would push old cards
  // into the emptied hand.
  stopActionByTag(kDealActionTag);
  for (CardSprite* card : handCards_) card->removeFromParentAndCleanup(true);
  handCards_.clear();
  // The selected card was one of the sprites just removed, so the pointer must not outlive them.
  selectedCard_ = nullptr;
  for (int tag : {kDropAreaTag, kFanAreaTag, kCardHolderTag}) removeChildByTag(tag, true);
}

// The size passed in sets the height of both backgrounds, and the width is the whole screen.
// addSortButton later reads the area's height through kDropAreaTag.
void GamePlayLayer::addHandAreas(const plat::Size& card) {
  const plat::Size screen = screenSize();
  plat::LayerColor* area = plat::LayerColor::create(plat::Color4B(255, 10, 10, 100), screen.width, card.height);
  area->setOpacity(50);
  area->setAnchorPoint(plat::Vec2(0, 0));
  area->setPosition(0, 0);
  addChild(area, kAreaZ, kDropAreaTag);
  if (plat::Scale9Sprite* holder = plat::Scale9Sprite::create(kCardHolderPicture)) {
    holder->setContentSize(plat::Size(screen.width, card.height));
    holder->setPosition(screen.width / 2, 0.51f * card.height);
    addChild(holder, kHolderZ, kCardHolderTag);
  }
}

// Replaces the whole hand. A null or empty list still gets its backgrounds, sized by a joker. The
// fan gets only its own area, so kDropAreaTag finds nothing while a fan is shown.
void GamePlayLayer::setCardSpriteWithCard(const std::vector<Card>* cards) {
  removeHand();
  const plat::Size screen = screenSize();
  if (!cards || cards->empty()) {
    addHandAreas(jokerSize());
    return;
  }
  const int count = static_cast<int>(cards->size());
  const CardShape shape = view_ ? view_->getHandCardsShape() : CARD_SHAPE_LINEAR;
  if (shape == CARD_SHAPE_FLOWER) {
    plat::Rect last;
    for (int i = 0; i < count; ++i) {
      CardSprite* sprite = newHandCard((*cards)[static_cast<size_t>(i)]);
      if (!sprite) continue;
      // Taken from the list and not from i, so a card whose sprite failed leaves no gap in the
      // tags: if card 2 fails, card 3 gets tag 2.
      const int index = static_cast<int>(handCards_.size());
      const cardgeometry::CardPlacement place = cardgeometry::fanPlacement(index, count, screen);
      sprite->setAnchorPoint(plat::Vec2(0.5f, 0.0f));
      sprite->setRot(place.rotation);
      sprite->setPos(place.position.x, place.position.y);
      sprite->setTag(index);
      addChild(sprite, index);
      sprite->setZorder1(index);
      handCards_.push_back(sprite);
      last = sprite->getBoundingBox();
    }
    // Four times the width of the last card's turned box, centred at the bottom: a box 150 wide
    // gives an area 600 wide.
    plat::LayerColor* area =
        plat::LayerColor::create(plat::Color4B(255, 0, 0, 10), 4 * last.size.width, last.size.height);
    area->setOpacity(50);
    area->setIgnoreAnchorPointForPosition(false);
    area->setAnchorPoint(plat::Vec2(0.5f, 0.0f));
    area->setPosition(screen.width / 2, 0);
    addChild(area, kAreaZ, kFanAreaTag);
    return;
  }

  // The linear hand: measured on its first card.
  CardSprite* sizing = CardSprite::create(&cards->front());
  const plat::Size card = sizing ? handCardSize(sizing) : jokerSize();
  // Only a table that has not started yet deals card by card. With no view the hand is laid out at
  // once.
  if (view_ && view_->getTableState() < TS_GAME_STARTED) {
    GameSoundManager::getInstance()->playCardShuffleSound();
    dealOffset_ = cardgeometry::dealStartX(count, card.width, screen.width);
    const bool spread = cardgeometry::linearOverlaps(count, card.width, screen.width);
    dealStep_ = cardgeometry::linearStep(count, card.width, screen.width);
    // Right to left, one card every 0.05 s; then the hand is put in index
    // order again.
    std::vector<plat::FiniteTimeAction*> steps;
    // The steps run after this method has returned, when the caller's vector may be gone, so they
    // work on a copy.
    const std::vector<Card> dealt = *cards;
    for (int i = count - 1; i >= 0; --i) {
      steps.push_back(plat::DelayTime::create(kDealStepSec));
      steps.push_back(plat::CallFunc::create([this, dealt, i, spread, count]() {
        if (i < static_cast<int>(dealt.size()))
          showCardSpriteAnimation(dealt[static_cast<size_t>(i)], i, spread ? 1 : 0, count);
      }));
    }
    // Dealing pushes the highest index first, so three cards sit in the list as 2, 1, 0 until this
    // step makes them 0, 1, 2. Before it runs, a card's list position and its tag differ.
    steps.push_back(plat::CallFunc::create([this]() { std::reverse(handCards_.begin(), handCards_.end()); }));
    plat::Action* deal = plat::Sequence::create(steps);
    // removeHand finds the running deal by this tag.
    deal->setTag(kDealActionTag);
    runAction(deal);
  } else {
    float x = cardgeometry::linearStartX(count, card.width, screen.width);
    const float step = cardgeometry::linearStep(count, card.width, screen.width);
    for (int i = 0; i < count; ++i) {
      CardSprite* sprite = newHandCard((*cards)[static_cast<size_t>(i)]);
      if (!sprite) continue;
      const int index = static_cast<int>(handCards_.size());
      sprite->setAnchorPoint(plat::Vec2(0, 0));
      sprite->setRot(0);
      sprite->setTag(index);
      sprite->setPos(x, 0);
      addChild(sprite, index);
      sprite->setZorder1(index);
      handCards_.push_back(sprite);
      x += step;
    }
  }
  addHandAreas(card);
}

// One step of the deal. dealOffset_ carries the resting x from call to call, so the calls must
// come in order from the right. Starting at 600 with a step of 40, cards rest at 600, 560, 520.
void GamePlayLayer::showCardSpriteAnimation(const Card& card, int index, int spread, int count) {
  CardSprite* sprite = newHandCard(card);
  if (!sprite) return;
  sprite->setAnchorPoint(plat::Vec2(0, 0));
  sprite->setRot(0);
  sprite->setTag(index);
  sprite->setZorder1(index);
  handCards_.push_back(sprite);
  const plat::Rect box = sprite->getBoundingBox();
  // Starts three card widths left of its resting place and slides right: with a rest at 600 and a
  // width of 90 it starts at 330.
  sprite->setPosition(dealOffset_ - 3 * box.size.width, 0);
  addChild(sprite, index);
  const float restX = dealOffset_;
  sprite->runAction(plat::Sequence::create(plat::MoveTo::create(kDealMoveSec, plat::Vec2(restX, 0)),
                                           plat::CallFuncN::create([](plat::Node* node) {
                                             auto* dealtCard = static_cast<CardSprite*>(node);
                                             // MoveTo changes only the node's position, so the
                                             // landing hands the resting place to the card through
                                             // setPos, the setter the other layouts use.
                                             dealtCard->setPos(dealtCard->getPositionX(), 0);
                                           })));
  // Overlapping cards step as the hand's layout does, so the deal ends where
  // the hand rests.
  dealOffset_ -= spread != 0 && count > 0 ? dealStep_ : box.size.width;
}

// Positions are worked out again for the whole hand, since the step and start depend on the count.
// Tags and z-order are renewed only from fromIndex, which must be no higher than the first card
// whose index changed. With 13 cards and fromIndex 5, all 13 are placed and cards 5 to 12 are
// retagged.
void GamePlayLayer::layOutHand(int fromIndex) {
  if (handCards_.empty()) return;
  const plat::Size screen = screenSize();
  const int count = static_cast<int>(handCards_.size());
  const CardShape shape = view_ ? view_->getHandCardsShape() : CARD_SHAPE_LINEAR;
  const float cardWidth = handCardSize(handCards_.front()).width;
  float x = cardgeometry::linearStartX(count, cardWidth, screen.width);
  const float step = cardgeometry::linearStep(count, cardWidth, screen.width);
  for (int i = 0; i < count; ++i) {
    CardSprite* card = handCards_[static_cast<size_t>(i)];
    if (shape == CARD_SHAPE_FLOWER) {
      const cardgeometry::CardPlacement place = cardgeometry::fanPlacement(i, count, screen);
      card->setPos(place.position.x, place.position.y);
      card->setRot(place.rotation);
    } else {
      card->setPos(x, 0);
      x += step;
    }
    if (i >= fromIndex) {
      card->setTag(i);
      card->setZorder1(i);
    }
  }
}

// A card enters the local player's own list only when its sprite was made, which keeps the two in
// step. The layout runs once, after the last card.
void GamePlayLayer::drawCardSprite(const std::vector<Card>& cards) {
  const int first = static_cast<int>(handCards_.size());
  for (const Card& card : cards) {
    CardSprite* sprite = addJoiningCard(card);
    if (sprite && view_ && view_->getMyPlayer()) view_->getMyPlayer()->addHandCardsToPlayer({card});
  }
  if (view_) view_->setPositionOfHandCard(first);
}

// Reads the card from either kind of sprite and ignores others. Unlike the overload above, it
// leaves the player's card list alone.
void GamePlayLayer::drawCardSprite(plat::Sprite* pileCard) {
  const Card* card = nullptr;
  if (auto* picture = dynamic_cast<CardPicture*>(pileCard)) card = &picture->getCard();
  else if (auto* handCard = dynamic_cast<CardSprite*>(pileCard)) card = handCard->getCard();
  if (!card) return;
  const int first = static_cast<int>(handCards_.size());
  addJoiningCard(*card);
  if (view_) view_->setPositionOfHandCard(first);
}

// Appends without placing: a hand of 13 gives the new card tag 13. The caller must run a layout
// afterwards to give it a position.
CardSprite* GamePlayLayer::addJoiningCard(const Card& card) {
  CardSprite* sprite = newHandCard(card);
  if (!sprite) return nullptr;
  const bool linear = !view_ || view_->getHandCardsShape() == CARD_SHAPE_LINEAR;
  sprite->setAnchorPoint(linear ? plat::Vec2(0, 0) : plat::Vec2(0.5f, 0.0f));
  if (linear) sprite->setRot(0);
  const int index = static_cast<int>(handCards_.size());
  sprite->setTag(index);
  addChild(sprite, index);
  handCards_.push_back(sprite);
  return sprite;
}

// ---------------------------------------------------------------- selection

void GamePlayLayer::removeTapHint() {
  if (table_) table_->removeChildByTag(kTapHintTag, true);
}

// place is where the card goes back to if another is chosen later. The first tap only records it,
// and a tap on the card already selected, matched by id, changes nothing.
void GamePlayLayer::showTapToThrowCardImage(CardSprite* card, const plat::Vec2& place) {
  if (!card || !card->getCard()) return;
  if (!selectedCard_) {
    selectedCard_ = card;
    selectedCardX_ = place.x;
    selectedCardY_ = place.y;
    return;
  }
  if (selectedCard_->getCard() && selectedCard_->getCard()->getCardId() == card->getCard()->getCardId()) return;
  // The earlier card is put back only while its initial position still equals the remembered
  // place. If the two differ, the remembered place is out of date and the card stays where it is.
  if (selectedCard_->getInitialPos() == plat::Vec2(selectedCardX_, selectedCardY_))
    selectedCard_->setPos(selectedCardX_, selectedCardY_);
  selectedCard_ = card;
  selectedCardX_ = place.x;
  selectedCardY_ = place.y;
  removeTapHint();
}

void GamePlayLayer::removeCardFromHandsOnMiss(const CardSprite* card) {
  const Card* played = card ? card->getCard() : nullptr;
  int from = 1;
  // Searches from the back. The test lowers i before the body uses it, so a size of 3 visits 2, 1,
  // 0 and the unsigned index never wraps inside the loop.
  for (size_t i = handCards_.size(); played && i-- > 0;) {
    CardSprite* held = handCards_[i];
    if (!held->getCard() || held->getCard()->getCardId() != played->getCardId()) continue;
    // Read before the sprite is removed, as it may not exist afterwards. Cards behind the gap move
    // down by one, so retagging starts here.
    from = held->getTag();
    handCards_.erase(handCards_.begin() + static_cast<long>(i));
    if (selectedCard_ == held) selectedCard_ = nullptr;
    held->removeFromParentAndCleanup(true);
    break;
  }
  selectedCard_ = nullptr;
  if (view_) view_->setPositionOfHandCard(from);
}

// ---------------------------------------------------------------- throw and pick

bool GamePlayLayer::setCardsOnTable(CardSprite* card) {
  const Card* held = card ? card->getCard() : nullptr;
  if (!held) return false;
  // A copy by value, so the later steps do not depend on the sprite staying alive.
  const Card thrown = *held;
  cardThrow_ = false;
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->stopPlayerTurnSound();
  sounds->stopCurrentSound();
  sounds->stopAllEffects();
  sounds->playCardMomentSound();
  removeTapHint();
  // If a different card was raised by a tap, it goes back to its normal scale and remembered
  // place; the thrown card itself is not moved here.
  if (selectedCard_ && selectedCard_->getCard() && selectedCard_->getCard()->getCardId() != thrown.getCardId()) {
    selectedCard_->setScale(CardSprite::kHandScale);
    selectedCard_->setPos(selectedCardX_, selectedCardY_);
  }

  // Pile 1 is the only pile a throw goes to; with no such pile the throw
  // still names it.
  int pileTag = kThrowPileTag;
  bool placed = false;
  for (PileSprite* pile : piles_) {
    PileModel* model = pile ? pile->getPileModel() : nullptr;
    if (!model || model->getTag() != kThrowPileTag || !model->isAddable()) continue;
    std::vector<Card> onPile = model->getPileOfCards();
    onPile.push_back(thrown);
    model->setPileOfCards(onPile);
    pileTag = model->getTag();
    placed = true;
    // The pointer goes into the model's own list, so it must be taken after setPileOfCards has
    // stored the new card.
    if (view_ && view_->getMyPlayer()) drawCard(&model->cards().back(), pile, view_->getMyPlayer()->getPlayerId());
    break;
  }

  // Numbers the cards suit by suit in blocks of 13: value 5 gives 5 in suit 1 and 5 + 13 * 2 = 31
  // in suit 3. A card without a suit gives 0.
  const int baseValue = thrown.getsuit() == ENone ? 0 : thrown.getvalue() + 13 * (thrown.getsuit() - 1);
  if (view_ && view_->getTurnInfo() && view_->getMyPlayer()) {
    // The turn is closed locally before the throw is sent, so isThrowTurnOpen is not the only
    // guard; cardThrow_ is already false by now.
    view_->getTurnInfo()->setTurn(false);
    view_->setCardThrown();
    if (SpriteProperty* mine = getSpriteInfoOfPlayer(view_->getMyPlayer()->getPlayerId())) mine->hideGlowOnPlayer();
  }
  if (std::shared_ptr<TablePort> hub = port_.get()) hub->sendCardThrown(thrown.getCardId(), baseValue, pileTag);
  return placed;
}

// Only moves the sprite. The hand list and the pile's model stay as they are.
void GamePlayLayer::animationOfHandCardToTabel(CardSprite* card) {
  if (!card || !table_) return;
  for (PileSprite* pile : piles_) {
    const PileModel* model = pile ? pile->getPileModel() : nullptr;
    if (!model || model->getTag() != kThrowPileTag) continue;
    const plat::Rect box = pile->getBoundingBox();
    // The pile's point is in the table's space; the card flies in the layer's.
    const plat::Vec2 onTable(pile->getPositionX() + 0.2f * box.size.width,
                             pile->getPositionY() + 0.15f * box.size.height);
    // Goes through world space because the two parents differ. A pile at (400, 300) with a 100 by
    // 140 box gives (420, 321) on the table before the conversion.
    const plat::Vec2 target = convertToNodeSpace(table_->convertToWorldSpace(onTable));
    card->runAction(plat::MoveTo::create(kHandToPileSec, target));
  }
  removeTapHint();
}

// The model drops its last card while the id sent comes from the picture, so callers must pass the
// picture of the pile's top card.
void GamePlayLayer::cardPickedFromPile(plat::Sprite* cardSprite, PileSprite* pile) {
  const PileModel* given = pile ? pile->getPileModel() : nullptr;
  const CardPicture* picture = dynamic_cast<CardPicture*>(cardSprite);
  if (!given || !picture) return;
  // Copied now because the picture may be destroyed when it is removed from the pile below.
  const Card picked = picture->getCard();
  const int pileTag = given->getTag();
  for (PileSprite* sprite : piles_) {
    PileModel* model = sprite ? sprite->getPileModel() : nullptr;
    if (!model || model->getTag() != pileTag) continue;
    // Nothing to take from an empty pile: nothing changes, nothing goes out.
    if (model->cards().empty()) return;
    std::vector<Card> cards = model->getPileOfCards();
    cards.pop_back();
    model->setPileOfCards(cards);
    // Only a picture that is a child of this pile is removed. It leaves the image list first, so
    // the list does not keep a pointer to a removed sprite.
    if (cardSprite->getParent() == sprite) {
      std::vector<plat::Sprite*> images = sprite->getImagesOfPileCard();
      images.erase(std::remove(images.begin(), images.end(), cardSprite), images.end());
      sprite->setImagesOfPileCard(std::move(images));
      sprite->removeChild(cardSprite, true);
    }
    break;
  }
  if (std::shared_ptr<TablePort> hub = port_.get())
    hub->sendCardPicked(picked.getCardId(), picked.getbaseVal(), pileTag);
}

// ---------------------------------------------------------------- sort

void GamePlayLayer::sortButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type != plat::Widget::TouchEventType::ENDED) return;
  std::vector<CardSprite*> sorted = handCards_;
  std::sort(sorted.begin(), sorted.end(), mySortFunction);
  handCards_ = std::move(sorted);
  if (view_) view_->setPositionOfHandCard(0);
}

plat::Node* GamePlayLayer::addSortButton() {
  // One button however often the hand is drawn (a rejoin draws it from the
  // table's state and again from the hand push).
  while (plat::Node* earlier = getChildByTag(kSortButtonTag)) removeChild(earlier, true);
  plat::Button* button = plat::Button::create(kSortPicture);
  if (!button) return nullptr;
  button->setTag(kSortButtonTag);
  plat::Label* label =
      plat::Label::createWithSystemFont("Sort", kSystemFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  label->setTextColor(plat::Color4B(0, 0, 0, 255));
  const plat::Size size = button->getContentSize();
  label->setPosition(size.width / 2, size.height / 2);
  button->addChild(label);
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { sortButtonPressed(sender, type); });
  button->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  // Stands at the left edge, just above the hand area, so the hand should be laid out first. A 120
  // by 50 button over an area 200 high is centred at (60, 225); without the area it sits at the
  // bottom.
  const plat::Node* area = getChildByTag(kDropAreaTag);
  const float areaHeight = area ? area->getBoundingBox().size.height : 0.0f;
  button->setPosition(size.width / 2, areaHeight + size.height / 2);
  addChild(button, 0, kSortButtonTag);
  shakyAnimation(button, 1.0f);
  return button;
}
