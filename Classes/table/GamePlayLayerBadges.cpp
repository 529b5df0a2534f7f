// Rank badges on finished players' seats (and the badge that flies there),
// the game-request button with its count, the friend list from an empty
// seat of a private table, and stopping every animation below a node.
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Action.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

namespace {

// Puts rank badges on seats along two paths: showCrownOnWinner matches the view's winner list
// against the seats and places badges at once, while animateRankOfPlayer flies a temporary badge
// from the table's middle and lets createPlayerRank place the lasting one. Both paths share
// rankBadge for the picture and rankBadgePlace for the spot, which is measured from the seat's
// cheat button. The request button, its pop-up and the friend list are found again by their tags
// on this layer, so a new pop-up or list replaces the one before it. showRequestButton shows or
// hides the button by the count and refreshes an open pop-up.
constexpr const char* kRankBackPicture = "tvka_rankbg.png";
constexpr const char* kRankFlairPicture = "tvka_rankflair.png";
constexpr const char* kRequestPicture = "tvka_friend_request.png";
constexpr const char* kCountBadgePicture = "notification-circle.png";
constexpr const char* kSystemFont = "helvetica.ttf";
constexpr const char* kCreatorLeftText = "This table has been destroyed as the creator has left.";
// One tag serves three nested levels: the item in the menu, the count picture in the item and the
// label in the picture. Each lookup starts from the parent just found, so the equal tags do not
// clash.
constexpr int kRequestItemTag = 10;
// Ten steps of 36 degrees make a full turn, so at 0.2 s a step the flair goes round once in 2 s.
constexpr float kFlairStepDegrees = 36.0f;
constexpr float kFlairStepSec = 0.2f;

// Turns the flair by 36 degrees every 0.2 s; the action dies with it.
void turnForever(plat::Node* flair) {
  flair->runAction(plat::RepeatForever::create(plat::Sequence::create(
      plat::DelayTime::create(kFlairStepSec),
      plat::CallFuncN::create([](plat::Node* n) { n->setRotation(n->getRotation() + kFlairStepDegrees); }))));
}

// Which part rankBadge adds last and so draws on top: the flair for a badge resting on a seat, the
// number for the one in flight.
enum class FlairOrder { OverNumber, UnderNumber };

// The badge with its number picture (none when the rank has no picture:
// a plain badge) and its turning flair.
plat::Sprite* rankBadge(int rank, FlairOrder order) {
  plat::Sprite* badge = plat::Sprite::create(kRankBackPicture);
  if (!badge) return nullptr;
  const plat::Vec2 centre(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
  plat::Sprite* number = plat::Sprite::create("tvka_rank_" + std::to_string(rank) + ".png");
  plat::Sprite* flair = plat::Sprite::create(kRankFlairPicture);
  for (plat::Sprite* part : order == FlairOrder::OverNumber ? std::vector<plat::Sprite*>{number, flair}
                                                             : std::vector<plat::Sprite*>{flair, number}) {
    // Either picture may fail to load on its own; the badge is then built from what is left.
    if (!part) continue;
    part->setPosition(centre);
    badge->addChild(part);
  }
  if (flair) turnForever(flair);
  return badge;
}

}  // namespace

// Gives a point in the seat's own coordinates. The caller must have checked that the cheat button
// exists, because it is used here unchecked. With a table 1000 wide, an 80 by 100 seat and the
// button at (40, 50), a seat left of 500 gives (0, 100), one right of 500 gives (80, 100), and one
// exactly at 500 gives (-40, 50).
plat::Vec2 GamePlayLayer::rankBadgePlace(SpriteProperty* seat, const plat::Size& seatSize) const {
  const plat::Vec2 cheat = seat->getChildByTag(SpriteProperty::kCheatButtonTag)->getPosition();
  const float half = tableBox().size.width / 2;
  const float x = seat->getPositionX();
  if (x < half) return plat::Vec2(cheat.x - 0.5f * seatSize.width, cheat.y + 0.5f * seatSize.height);
  if (x > half) return plat::Vec2(cheat.x + 0.5f * seatSize.width, cheat.y + 0.5f * seatSize.height);
  return plat::Vec2(cheat.x - seatSize.width, cheat.y);
}

// Does nothing when the player has no seat or the seat has no cheat button. This matters for the
// delayed call from animateRankOfPlayer, since the seat is looked up afresh when the flight is
// over.
void GamePlayLayer::createPlayerRank(int rank, const std::string& playerId) {
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  if (!seat || !seat->getChildByTag(SpriteProperty::kCheatButtonTag)) return;
  plat::Sprite* badge = rankBadge(rank, FlairOrder::OverNumber);
  if (!badge) return;
  badge->setPosition(rankBadgePlace(seat, seat->getContentSize()));
  seat->addChild(badge, kRankBadgeZ);
}

void GamePlayLayer::showCrownOnWinner() {
  const std::vector<Winners>* winners = view_ ? view_->getWinners() : nullptr;
  if (!winners || winners->empty()) return;
  // Goes by seat, so a winner who is no longer seated is passed over. The first entry with the
  // player's id decides the rank, and the break keeps a repeated entry from adding a second badge.
  for (const auto& [index, seat] : seats_) {
    const Player* player = seat ? seat->getPlayer() : nullptr;
    if (!player) continue;
    for (const Winners& winner : *winners) {
      if (winner.playerId != player->getPlayerId()) continue;
      createPlayerRank(winner.rank, winner.playerId);
      break;
    }
  }
}

void GamePlayLayer::animateRankOfPlayer(int rank, const std::string& playerId) {
  if (!table_) return;
  plat::Sprite* badge = rankBadge(rank, FlairOrder::UnderNumber);
  if (!badge) return;
  const plat::Size table = tableBox().size;
  badge->setPosition(table.width / 2, table.height / 2);
  table_->addChild(badge, kRankBadgeZ);
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  if (!seat || !seat->getChildByTag(SpriteProperty::kCheatButtonTag)) return;
  const plat::Vec2 onSeat = rankBadgePlace(seat, seat->getBoundingBox().size);
  // The spot is in seat coordinates but the flying badge is a child of table_, so the point goes
  // through world space into the table's coordinates before MoveTo can use it.
  const plat::Vec2 target = table_->convertToNodeSpace(seat->convertToWorldSpace(onSeat));
  shakyAnimation(badge, 1.3f);
  // The badge waits 0.8 s, moves and shrinks to 0.7 for 2 s, and waits 0.8 s more. The seat badge
  // therefore appears after 3.6 s, and the flying one is removed at 4.4 s, so the two overlap and
  // the rank does not blink out in between.
  badge->runAction(plat::Sequence::create(
      plat::DelayTime::create(0.8f),
      plat::Spawn::create(plat::MoveTo::create(2.0f, target), plat::ScaleTo::create(2.0f, 0.7f)),
      plat::DelayTime::create(0.8f), plat::CallFunc::create([this, rank, playerId]() { createPlayerRank(rank, playerId); }),
      plat::DelayTime::create(0.8f), plat::RemoveSelf::create(true)));
}

// Works down the tree depth first. The node passed in keeps its own actions; only its descendants
// are stopped.
void GamePlayLayer::stopAllAnimations(plat::Node* node) {
  if (!node) return;
  // Walks a copy of the child list, so a change to the real list during the walk cannot upset the
  // loop.
  for (plat::Node* child : std::vector<plat::Node*>(node->getChildren())) {
    child->stopAllActions();
    stopAllAnimations(child);
  }
}

void GamePlayLayer::updateDeckCountOfPlayer(const std::string& playerId, int count) {
  if (view_) view_->updateDeckCountOfPlayer(playerId, count);
}

// ---------------------------------------------------------------- requests and invitations

void GamePlayLayer::showRequestButton(int count, bool flag) {
  auto* menu = dynamic_cast<plat::Menu*>(getChildByTag(kRequestMenuTag));
  plat::Node* popup = getChildByTag(kRequestPopUpTag);
  // Zero or a negative count hides the button but keeps it, so a later positive count can reuse
  // it. The menu's name is switched between "show" and "hide" along with its visibility.
  if (count <= 0) {
    if (menu && menu->isVisible()) {
      menu->setVisible(false);
      menu->setName("hide");
    }
    for (plat::Node* child : getChildren())
      if (child->getTag() == kRequestMenuTag) child->setVisible(false);
    // The notice appears only if the pop-up was open and flag is set; with no pop-up on screen the
    // button just disappears.
    if (popup) {
      popup->removeFromParentAndCleanup(true);
      std::shared_ptr<TableLooks> looks = port_.looks();
      if (flag && looks) looks->showTopAnimatedNotificationWithMessage(kCreatorLeftText);
    }
    return;
  }
  if (menu) {
    // The button already exists, so only the number changes. If the count picture could not be
    // loaded when it was built, there is no label to set and the button is shown without a number.
    plat::Node* item = menu->getChildByTag(kRequestItemTag);
    plat::Node* badge = item ? item->getChildByTag(kRequestItemTag) : nullptr;
    if (auto* label = badge ? badge->getChildByTag<plat::Label*>(kRequestItemTag) : nullptr)
      label->setString(std::to_string(count));
    menu->setName("show");
    menu->setVisible(true);
  } else {
    plat::MenuItemImage* item =
        plat::MenuItemImage::create(kRequestPicture, kRequestPicture, [this](plat::Ref* sender) { requestButtonPressed(sender); });
    if (!item) return;
    item->setTag(kRequestItemTag);
    if (plat::Sprite* badge = plat::Sprite::create(kCountBadgePicture)) {
      plat::Label* label =
          plat::Label::createWithSystemFont(std::to_string(count), kSystemFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
      label->setTextColor(plat::Color4B(255, 255, 255, 255));
      label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
      badge->addChild(label, kRequestItemTag, kRequestItemTag);
      // Centres the count picture on the item's top right corner.
      badge->setPosition(item->getContentSize().width, item->getContentSize().height);
      item->addChild(badge, kRequestItemTag, kRequestItemTag);
    }
    plat::Menu* built = plat::Menu::createWithArray({item});
    built->setContentSize(item->getContentSize());
    item->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    // On a layer 1000 by 600 with a button 60 high, this gives (200, 540): a fifth of the way
    // across, and one button height below the top.
    built->setPosition(0.2f * getContentSize().width, getContentSize().height - built->getContentSize().height);
    built->setName("show");
    addChild(built, kRequestMenuTag, kRequestMenuTag);
    built->setVisible(true);
  }
  if (auto* requests = dynamic_cast<GameRequestLayer*>(popup)) requests->refresh();
}

void GamePlayLayer::requestButtonPressed(plat::Ref*) {
  // The new layer is made before the old one is removed, so a failed creation leaves the open
  // pop-up in place.
  GameRequestLayer* requests = handedPort(GameRequestLayer::createGameRequest(), port_.lobbyPorts());
  if (!requests) return;
  removeChildByTag(kRequestPopUpTag, true);
  addChild(requests, kRequestPopUpTag, kRequestPopUpTag);
}

bool GamePlayLayer::addTouchOnSprite(plat::Touch* touch, plat::Event* event) {
  plat::Node* seat = event ? event->getCurrentTarget() : nullptr;
  plat::Node* parent = seat ? seat->getParent() : nullptr;
  // The bounding box is in the parent's coordinates, so the touch has to be converted into that
  // space, not the seat's own.
  if (!parent || !seat->getBoundingBox().containsPoint(parent->convertTouchToNodeSpace(touch))) return false;
  if (!view_ || view_->getTableType() != "private") return false;
  addFriendListLayer(handedPort(FriendListLayer::createFriendListLayer(), port_.lobbyPorts()));
  // True means the touch hit a seat of a private table. It does not prove that a list is showing,
  // because addFriendListLayer ignores a null layer.
  return true;
}

void GamePlayLayer::addFriendListLayer(plat::Node* friends) {
  if (!friends) return;
  removeChildByTag(kFriendListTag, true);
  addChild(friends, kFriendListTag, kFriendListTag);
}
