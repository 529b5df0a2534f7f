// Seats around the table and the pile sprites on its grid. The local player
// sits at the bottom centre; the other seats follow clockwise at equal steps
// along the table's edge, the top centre kept free for a dealer.
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"

namespace {

constexpr const char* kPileAreaPicture = "transparentbg_new.png";
constexpr const char* kSystemFont = "helvetica.ttf";

}  // namespace

// ---------------------------------------------------------------- the walk

GamePlayLayer::Position GamePlayLayer::set_Position(const Position& start, float distance, int) {
  // The unnamed int parameter has no effect: the result depends on the table box, the start and
  // the distance alone.
  return tablegeometry::walkEdge(tableBox(), start, distance);
}

int GamePlayLayer::calcLeft(Position& out, Position& from, float* remaining) {
  // This and the three methods after it add just the current table box and hand the caller's out,
  // from and remaining straight to the geometry functions, which may change them.
  return tablegeometry::calcLeft(tableBox(), out, from, remaining);
}

int GamePlayLayer::calcUp(Position& out, Position& from, float* remaining) {
  return tablegeometry::calcUp(tableBox(), out, from, remaining);
}

int GamePlayLayer::calcRight(Position& out, Position& from, float* remaining) {
  return tablegeometry::calcRight(tableBox(), out, from, remaining);
}

int GamePlayLayer::calcDown(Position& out, Position& from, float* remaining) {
  return tablegeometry::calcDown(tableBox(), out, from, remaining);
}

// Returns the points by slot, not by seat number; spritePosition translates between the two with
// slotOfSeat. The map is empty when there is no view, when the local player has no seat, or when
// that seat has no sprite yet.
std::map<int, GamePlayLayer::Position> GamePlayLayer::setPlayerSprites() {
  if (!view_) return {};
  const std::optional<int> mySeat = tablegeometry::seatIndexFromText(
      view_->getMyPlayer() ? view_->getMyPlayer()->getCurrentPosition() : std::string());
  // A table where the local player has no seat gets no placement.
  if (!mySeat) return {};
  auto mine = seats_.find(*mySeat);
  if (mine == seats_.end() || mine->second == nullptr) return {};
  const plat::Size table = tableBox().size;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "TABLE SIZE %.1f x %.1f", table.width,
                                      table.height);
  return tablegeometry::seatSlots(view_->getMaxPlayers(), view_->getDealer(), table);
}

// ---------------------------------------------------------------- seats

SpriteProperty* GamePlayLayer::getSpriteInfoOfPlayer(const std::string& playerId) const {
  // Searches by player id through the seats, skipping those without a sprite or player. Null means
  // the player has no seat here, and callers have to test for it.
  for (const auto& [seat, sprite] : seats_) {
    if (!sprite) continue;
    const Player* player = sprite->getPlayer();
    if (player && player->getPlayerId() == playerId) return sprite;
  }
  return nullptr;
}

// Creates the sprite for a seat that has none, or replaces it when a different player now sits
// there. It does not place the sprite; spritePosition does that for all seats.
void GamePlayLayer::addSprite(int seat) {
  if (!view_ || !table_) return;
  const std::map<int, Player*> seated = view_->getSpritesInfo();
  auto found = seated.find(seat);
  const Player* player = found != seated.end() ? found->second : nullptr;
  // The tag follows from the seat number alone, so whatever stands for this seat on the table can
  // be found and removed without a pointer to it.
  const int tag = kSeatTagBase + seat;

  auto current = seats_.find(seat);
  if (current == seats_.end() || current->second == nullptr) {
    SpriteProperty* sprite = SpriteProperty::create(player, port_);
    if (!sprite) return;
    sprite->setTag(tag);
    seats_[seat] = sprite;
    shakyAnimation(sprite, 1.0f);
    // The empty-seat picture under the same tag goes.
    table_->removeChildByTag(tag, true);
    table_->addChild(sprite, kSeatZ, tag);
    return;
  }

  // Another player took the seat: a new seat replaces the old one.
  const Player* shown = current->second->getPlayer();
  // The present sprite stays when the same player still sits here, and also when either side has
  // no player. Someone leaving therefore does not clear the seat through this method.
  if (!shown || !player || shown->getPlayerId() == player->getPlayerId()) return;
  SpriteProperty* sprite = SpriteProperty::create(player, port_);
  if (!sprite) return;
  // A rank badge on the new sprite is moved to the middle of its top edge.
  if (plat::Node* rank = sprite->getChildByTag(SpriteProperty::kRankBadgeTag)) {
    const plat::Rect box = sprite->getBoundingBox();
    rank->setPosition(box.size.width / 2, box.size.height);
  }
  shakyAnimation(sprite, 1.0f);
  sprite->setTag(tag);
  seats_[seat] = sprite;
  // The old sprite has to go before the new one is added: both carry the same tag, and a later
  // removal by tag could not tell them apart. seats_ already points to the new sprite, so it is
  // not left with the removed one.
  table_->removeChildByTag(tag, true);
  table_->addChild(sprite, kSeatZ, tag);
}

// Works in two passes. The first places every seat sprite; the second turns card fans, count boxes
// and buttons according to where a seat lies relative to the local player's, which needs the final
// positions from the first.
void GamePlayLayer::spritePosition() {
  if (!view_) return;
  const std::map<int, Position> slots = setPlayerSprites();
  const int maxPlayers = view_->getMaxPlayers();
  const Player* myPlayer = view_->getMyPlayer();

  int mySeat = -1;
  for (const auto& [seat, sprite] : seats_) {
    const Player* player = sprite ? sprite->getPlayer() : nullptr;
    // The local seat is found by comparing the players' position texts. If none matches, mySeat
    // stays -1 and is passed on like that to slotOfSeat.
    if (player && myPlayer && player->getCurrentPosition() == myPlayer->getCurrentPosition()) {
      mySeat = seat;
      break;
    }
  }
  for (const auto& [seat, sprite] : seats_) {
    if (!sprite) continue;
    // A seat without a slot gets a default Position, as does every seat when setPlayerSprites
    // returned an empty map.
    auto at = slots.find(tablegeometry::slotOfSeat(seat, mySeat, maxPlayers));
    sprite->setPos(at != slots.end() ? at->second : Position());
  }

  SpriteProperty* mine = myPlayer ? getSpriteInfoOfPlayer(myPlayer->getPlayerId()) : nullptr;
  // Without a seat of the local player there is no left or right to compare with, so the seats
  // keep just their placement.
  if (!mine) return;
  const float halfHeight = tableBox().size.height / 2;
  for (const auto& [seat, sprite] : seats_) {
    if (!sprite) continue;
    plat::Node* backs = sprite->getChildByTag(SpriteProperty::kCardBacksTag);
    const plat::Size size = sprite->getContentSize();
    // A seat exactly at half height counts as upper.
    const bool upperHalf = sprite->getPositionY() >= halfHeight;
    if (sprite->getPositionX() > mine->getPositionX()) {
      // Right of mine: the fan leans back towards the table's middle.
      if (backs) {
        backs->setRotation(250);
        backs->setPosition(0.6f * size.width, 0.5f * size.height);
      }
      shakyAnimation(sprite, 1.0f);
      if (upperHalf) {
        // The upper seat replaces the angle of 250 set just before but keeps the fan's position
        // from that step.
        if (backs) backs->setRotation(210);
        shakyAnimation(sprite, 1.0f);
      }
      continue;
    }
    // At or left of mine: the card-count box turns over to the seat's right
    // and the CHEAT button moves to its right edge.
    plat::Node* box = sprite->getChildByTag(SpriteProperty::kCardCountBoxTag);
    if (backs) backs->setRotation(-10);
    if (box) {
      // With the anchor at the middle of the right edge, the half turn swings the box around that
      // edge, so it ends up on the other side of its position.
      box->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
      box->setRotation(180);
    }
    if (plat::Node* cheat = sprite->getChildByTag(SpriteProperty::kCheatButtonTag)) {
      cheat->setAnchorPoint(plat::Vec2(0.2f, 0.5f));
      cheat->setPosition(size.width, 0.5f * size.height);
    }
    shakyAnimation(sprite, 1.0f);
    if (upperHalf) {
      if (backs) backs->setRotation(30);
      if (backs && box) {
        box->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
        box->setRotation(180);
      }
      shakyAnimation(sprite, 1.0f);
    }
  }
}

// ---------------------------------------------------------------- piles

void GamePlayLayer::remove(const std::vector<PileSprite*>& piles) {
  // Takes the listed sprites off the table and then empties piles_ entirely, whatever the argument
  // held. Null entries are skipped.
  for (PileSprite* pile : piles)
    if (pile) pile->removeFromParentAndCleanup(true);
  piles_.clear();
}

void GamePlayLayer::setPileSpritesWithPile(const std::vector<PileModel>* piles) {
  // Old piles go before the new list is checked, so a null or empty list leaves the table without
  // piles. A copy is passed because remove takes a reference and clears piles_ itself.
  remove(std::vector<PileSprite*>(piles_));
  if (!piles || piles->empty() || !table_) return;
  for (size_t i = 0; i < piles->size(); ++i) {
    const PileModel& model = (*piles)[i];
    PileSprite* pile = PileSprite::create();
    if (!pile) continue;
    pile->setMainViewController(view_);
    const plat::Size size = PileSprite::sizeForShape(model.getShape());
    pile->createLayer(size);
    if (model.isAreaVisible()) {
      if (plat::Scale9Sprite* area = plat::Scale9Sprite::create(kPileAreaPicture)) {
        area->setContentSize(size);
        area->setPosition(size.width / 2, size.height / 2);
        plat::Label* label =
            plat::Label::createWithSystemFont("", kSystemFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
        label->setPosition(size.width / 2, size.height / 2);
        area->addChild(label);
        pile->addChild(area);
      }
    }
    // The index is the model's place in the incoming list, so it does not shift when an earlier
    // sprite could not be created.
    pile->initOption(model, static_cast<int>(i));
    const PileModel::PositionOnGrid cell = model.getpilePositionOnGrid();
    // A cell for which getGridPosition has no answer puts the pile at a default Position.
    pile->setPilePos(getGridPosition(cell.row, cell.column).value_or(Position()));
    pile->addListener();
    table_->addChild(pile);
    pile->cardsOnPiles();
    // piles_ holds plain pointers while the table node owns the sprites, so both must be updated
    // together, as remove does.
    piles_.push_back(pile);
  }
}

// Compares the pile's current bounding box with the others; the point is used for the log alone.
// The pile must therefore already stand at the new place when this is called. Piles with the same
// model tag are skipped, which leaves out the pile itself.
bool GamePlayLayer::isIntersectWithAnotherPile(const plat::Vec2& point, PileSprite* pile) {
  if (!pile) return false;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "PILE MOVED TO %.1f, %.1f", point.x, point.y);
  const PileModel* model = pile->getPileModel();
  const plat::Rect box = pile->getBoundingBox();
  for (PileSprite* other : piles_) {
    if (!other) continue;
    const PileModel* otherModel = other->getPileModel();
    if (model && otherModel && model->getTag() == otherModel->getTag()) continue;
    if (other->getBoundingBox().intersectsRect(box)) return true;
  }
  return false;
}
