// One occupied seat on the table sprite: the player's avatar in a circular
// mask, the name plate, the fan of the player's hidden cards, the rank flair,
// the CHEAT button that reports the player and, during the player's turn,
// the turn ring with its glow. A tap on the seat asks the table layer for
// the player's profile.
//
// Why-note: the seat keeps a copy of the player it was built for and finds
// the live record (card count, money) in the table's view controller through
// its table layer when it needs it, so a replaced or deleted record never
// leaves the seat holding a dangling pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/TableObjects.h"
#include "Classes/table/TablePort.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Widget.h"

namespace plat {
class Event;
class Touch;
}  // namespace plat

class GamePlayLayer;

class SpriteProperty : public plat::Sprite {
 public:
  // Children of a seat.
  static constexpr int kCardBacksTag = 5001;  // "player_cards.png", hidden
  static constexpr int kNamePlateTag = 5002;
  static constexpr int kCheatButtonTag = 5003;
  static constexpr int kGlowTag = 5004;
  static constexpr int kCardCountBoxTag = 5005;
  static constexpr int kRankBadgeTag = 5006;
  static constexpr int kAvatarMaskTagBase = 5050;  // + the seat position
  static constexpr int kTurnRingTag = 1009;
  static constexpr int kTurnExtraTag = 1000;

  static constexpr const char* kOtherSeatPicture = "sit_here.png";
  static constexpr const char* kDefaultAvatar = "guest_avatar_1.png";
  static constexpr const char* kCardBackPicture = "Card_background_b.png";
  static constexpr const char* kCheatText = "CHEAT";

  // A seat for the player (an empty sprite for none, or for a seat kind
  // other than mine and another player's).
  static SpriteProperty* create(const Player* player);
  // The same, asking `port` (the table layer passes its own).
  static SpriteProperty* create(const Player* player, TablePortRef port);
  const TablePortRef& port() const { return port_; }
  ~SpriteProperty() override;

  // The seat's player: the table's live record of that player while the
  // table has one, else the copy the seat was built with; null for an empty
  // seat.
  Player* getPlayer() const;

  // Placed on the table: lifted on the top edge, resting on the bottom edge.
  void setPos(const plat::Vec2& position);

  // The card-back fan.
  void drawBackgroundCards(int count);
  void redrawBackgroundCards(int fromTag, const plat::Vec2& seatPosition);
  void addCardToPlayer(int count);
  std::vector<plat::Sprite*> getVectorOfBgCardSprite() const { return m_vectorOfBgCardSprite; }
  void setVectorOfBgCardSprite(std::vector<plat::Sprite*> backs) { m_vectorOfBgCardSprite = std::move(backs); }

  // The turn ring: starts at the part of the turn already gone and fills in
  // the seconds left, then goes.
  void showTurnIndicatorTimer(float secondsLeft, double startTime, double endTime);
  void hideGlowOnPlayer();
  void updateAvatarImage(const std::string& playerId);

  bool addEvents(plat::Touch* touch, plat::Event* event);
  void touchOnCheatButton(plat::Ref* sender, plat::Widget::TouchEventType type);

  plat::Sprite* getAvatar() const { return m_avatar; }
  const plat::Size& getSeatSize() const { return m_seatSize; }

 protected:
  SpriteProperty() = default;

 private:
  bool initWithPlayer(const Player* player);
  void addAvatar(const Player& player, bool mine);
  void addNamePlate(const Player& player, bool mine);
  void addCardBox();
  void addCheatButton(bool mine);
  void addRankBadge(const std::string& rank);
  // Turns every back of the fan by its index for `count` cards in `step`
  // degrees.
  void turnBacks(int count, int step);
  // The box turns over for seats on the left edge and at the top centre.
  void turnBoxOnLeftOrMiddle(const plat::Vec2& seatPosition);
  GamePlayLayer* tableLayer() const;

  plat::Sprite* m_avatar = nullptr;
  plat::Size m_seatSize;
  std::vector<plat::Sprite*> m_vectorOfBgCardSprite;  // children of the card-count box
  std::unique_ptr<Player> player_;
  TablePortRef port_;
};
