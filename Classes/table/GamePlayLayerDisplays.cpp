// Small displays of the table layer: look-ups of seats, players and piles,
// cards from message records, card counts and money through the view
// controller, the card backs dealt at every seat when a game starts, the
// winner quick-message row, temporary items, the short message panel in
// the middle of the table, the turn count-down and downloaded avatars.
#include <algorithm>

#include "Classes/table/CardPicture.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableGeometry.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Action.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"

namespace {

constexpr const char* kSystemFont = "helvetica.ttf";
constexpr const char* kNotificationPicture = "tvka_table_notification.png";
constexpr const char* kCardSlot = "(__)";
constexpr int kBackFanDegrees = 160;
constexpr float kBackScale = 0.6f;
constexpr float kPanelWidthOfTable = 0.7f;
constexpr float kPanelShowSec = 2.0f;
constexpr float kMessageCardScale = 0.4f;
constexpr float kWinnerGapOfWidth = 0.02f;
constexpr float kMyTurnVolume = 100.0f;

plat::Label* whiteLabel(const std::string& text) {
  plat::Label* label = plat::Label::createWithSystemFont(text, kSystemFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  label->setTextColor(plat::Color4B(255, 255, 255, 255));
  return label;
}

// The id without its domain.
std::string bareId(const std::string& playerId) { return playerId.substr(0, playerId.find('@')); }

}  // namespace

Player* GamePlayLayer::getPlayerInfo(const std::string& playerId) const {
  // The player is reached through the seat: null means that no seat has this id or that the seat
  // holds no player.
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  return seat ? seat->getPlayer() : nullptr;
}

PileSprite* GamePlayLayer::getPileSprite(int tag) const {
  for (PileSprite* pile : piles_) {
    // Both the sprite and its model may be null; such entries are passed over, and the first pile
    // with the tag wins.
    const PileModel* model = pile ? pile->getPileModel() : nullptr;
    if (model && model->getTag() == tag) return pile;
  }
  return nullptr;
}

void GamePlayLayer::updatePile(const std::vector<PileInfo>& piles) {
  std::vector<PileModel>* held = view_ ? view_->getPiles() : nullptr;
  // The cards go into the view controller's piles and not into the sprites; applyPileUpdate binds
  // the sprites to them afterwards. A record whose id matches no held pile is skipped.
  if (!held) return;
  for (const PileInfo& record : piles) {
    auto same = std::find_if(held->begin(), held->end(),
                             [&](const PileModel& pile) { return pile.getTag() == record.pileId; });
    if (same != held->end()) same->appendCards(cardsFromRecords(record.cards));
  }
}

std::vector<Card> GamePlayLayer::getVectorOfCardsFromBaseCard(const std::vector<BaseCard>& cards) {
  return cardsFromRecords(cards);
}

void GamePlayLayer::updateDeckCountOfPlayer(const std::string& playerId) {
  if (view_) view_->updateDeckCountOfPlayer(playerId);
}

void GamePlayLayer::updatePlayerMoney(const std::string& playerId, money::Amount amount) {
  if (view_) view_->updatePlayerMoney(playerId, amount);
}

void GamePlayLayer::removeglowOnPlayerIfAny() {
  for (const auto& [index, seat] : seats_)
    if (seat) seat->hideGlowOnPlayer();
}

void GamePlayLayer::drawBackgroundCards() {
  if (!table_) return;
  const float halfTable = tableBox().size.width / 2;
  for (const auto& [index, seat] : seats_) {
    plat::Node* box = seat ? seat->getChildByTag(SpriteProperty::kCardCountBoxTag) : nullptr;
    const Player* player = seat ? seat->getPlayer() : nullptr;
    if (!box || !player) continue;
    // The backs of an earlier game go: no later move would take them.
    for (plat::Sprite* old : seat->getVectorOfBgCardSprite()) old->removeFromParentAndCleanup(true);
    std::vector<plat::Sprite*> backs;
    // The number of backs is the player's card count, which applyGameStart sets just before it
    // calls this.
    const int count = player->getCardCount();
    const plat::Size size = box->getBoundingBox().size;
    // A count of zero must not reach the division below.
    if (count >= 1) {
      // Whole degrees: 13 cards give 160 / 13 = 12 degrees a step. Beyond 160 cards the step is 0.
      const int step = kBackFanDegrees / count;
      for (int i = 0; i < count; ++i) {
        plat::Sprite* back = plat::Sprite::create(SpriteProperty::kCardBackPicture);
        if (!back) break;
        back->setScale(kBackScale);
        // All backs share one point at the middle of the box's right edge and are anchored there,
        // so turning each by its own angle spreads them into a fan.
        back->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
        back->setPosition(size.width, 0.5f * size.height);
        back->setRotation(tablegeometry::fanRotation(i, count, step));
        box->addChild(back, 0, i);
        backs.push_back(back);
      }
    }
    const float x = seat->getPositionX();
    // Only a seat at exactly x 0 or exactly half the table's width has its box turned round, which
    // turns the fan inside it as well.
    if (x == 0.0f || x == halfTable) {
      box->setRotation(180);
      box->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
    }
    // The list is stored even when it is empty: the seat's former pointers name sprites that were
    // removed above, and the next call walks through them.
    seat->setVectorOfBgCardSprite(std::move(backs));
  }
}

void GamePlayLayer::createInGameWinnerMsgs() {
  if (!view_) return;
  const float width = screenSize().width;
  const float gap = kWinnerGapOfWidth * width;
  // x is the left edge of the next button. On a screen 1000 wide the gap is 20, so a first button
  // 100 wide is centred at 70 and the next one starts at 140. A button that could not be made
  // takes up no room.
  float x = gap;
  for (const std::string& text : view_->getWinnigMsgs()) {
    plat::Node* button = createButtonWithMsg(text);
    if (!button) continue;
    const plat::Size box = button->getBoundingBox().size;
    button->setPosition(x + 0.5f * box.width, 0.5f * box.height + gap);
    x += box.width + gap;
  }
}

// The child is looked up again after each removal, so any number of items with this tag goes.
void GamePlayLayer::removeItemsWithTemporaryItemTag() {
  while (plat::Node* item = getChildByTag(kTemporaryItemTag)) item->removeFromParentAndCleanup(true);
}

void GamePlayLayer::showMessageOnTable(const std::string& text, int cardBaseValue) {
  if (!table_) return;
  const plat::Size table = tableBox().size;
  plat::Scale9Sprite* panel = plat::Scale9Sprite::create(kNotificationPicture);
  if (!panel) return;
  const float width = kPanelWidthOfTable * table.width;
  // The text decides the layout. Without a slot it becomes one wrapped label; "Play (__) now" is
  // split into "Play " and " now", with room for a card picture between them.
  const size_t slot = text.find(kCardSlot);
  if (slot == std::string::npos) {
    plat::Label* label = whiteLabel(text);
    // The line width is set before the height is measured, because wrapping can add lines and the
    // panel is made 1.5 times as high as the wrapped text.
    label->setMaxLineWidth(width);
    label->setAlignment(plat::TextHAlignment::CENTER);
    label->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    panel->setContentSize(plat::Size(width, 1.5f * label->getBoundingBox().size.height));
    label->setPosition(width / 2, panel->getContentSize().height / 2);
    panel->addChild(label);
  } else {
    const size_t close = text.find(')');
    plat::Label* left = whiteLabel(text.substr(0, slot));
    plat::Label* right = whiteLabel(close == std::string::npos ? std::string() : text.substr(close + 1));
    // Anchored at its right edge, the left part ends at half the panel's width, while the right
    // part starts at 0.6 of it. The tenth between them is kept for the card.
    left->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
    panel->setContentSize(plat::Size(width, 1.5f * left->getBoundingBox().size.height));
    const float height = panel->getContentSize().height;
    left->setPosition(0.5f * width, 0.6f * height);
    right->setAnchorPoint(plat::Vec2(0.0f, 0.5f));
    right->setPosition(0.6f * width, 0.6f * height);
    panel->addChild(left);
    panel->addChild(right);
    // Only a real card (1-52) has a picture.
    if (cardBaseValue >= 1 && cardBaseValue <= 52) {
      if (CardPicture* card = CardPicture::create(Card(cardBaseValue))) {
        card->setAnchorPoint(plat::Vec2(0.5f, 0.0f));
        card->setScale(kMessageCardScale);
        const plat::Size cardBox = card->getBoundingBox().size;
        card->setPosition(left->getPositionX() + 0.7f * cardBox.width, 0.5f * height);
        panel->addChild(card);
        panel->setContentSize(plat::Size(width, 1.2f * cardBox.height));
      }
    }
  }
  panel->setPosition(table.width / 2, table.height / 2);
  // The panel starts at scale zero and the sequence's first step brings it to full size. Two
  // seconds later it removes itself, so nobody has to keep a pointer to it.
  panel->setScale(0);
  table_->addChild(panel, kMessageZ);
  panel->runAction(plat::Sequence::create(plat::CallFuncN::create([](plat::Node* node) { node->setScale(1.0f); }),
                                          plat::DelayTime::create(kPanelShowSec), plat::RemoveSelf::create(true)));
}

void GamePlayLayer::showCountDownTimer() {
  TurnReceivedInfo* turn = view_ ? view_->getTurnInfo() : nullptr;
  if (!turn) return;
  removeglowOnPlayerIfAny();
  // Never more than the whole turn, never below nothing.
  const double length = std::max(0.0, turn->getEndTime() - turn->getStartTime());
  const double remaining =
      std::clamp(ScreenHelpers::GetUTCTimeIntervalSinceCurrent(turn->getEndTime()), 0.0, length);
  // The id is copied because the turn object may be replaced while the seat starts its timer.
  const std::string player = turn->getPlayerId();
  SpriteProperty* seat = getSpriteInfoOfPlayer(player);
  if (!seat) return;
  seat->showTurnIndicatorTimer(static_cast<float>(remaining), turn->getStartTime(), turn->getEndTime());
  // The seat's ring may have stored the turn again.
  turn = view_ ? view_->getTurnInfo() : nullptr;
  if (port_.isMyPlayer(player)) {
    plat::EffectPlayer::getInstance()->setEffectsVolume(kMyTurnVolume);
  } else if (turn) {
    turn->setTurn(false);
    view_->setTurnInfo(turn);
  }
}

void GamePlayLayer::updateWithDownloadedAvatar(const std::string& playerId) {
  for (const auto& [index, seat] : seats_) {
    const Player* player = seat ? seat->getPlayer() : nullptr;
    if (!player) return;
    // The seat's id loses its domain before the comparison and the given one does not, so a seat
    // "u7@host" matches "u7" only.
    if (bareId(player->getPlayerId()) == playerId) seat->updateAvatarImage(playerId);
  }
}
