/*
 * Builds one player's seat as a sprite and keeps it up to date: avatar, name plate, fan of card
 * backs, CHEAT button, rank badge and the ring that runs during a turn. The seat holds its own
 * copy of the player, but once it hangs on the table sprite it climbs through its parents to the
 * view and prefers the live record there. Parts are found again by their tags, and
 * m_vectorOfBgCardSprite lists the backs that are children of the card box, so the two must change
 * together. Methods that need the table return early while the seat has no fitting parent.
 */
#include "Classes/table/SpriteProperty.h"

#include <new>
#include <optional>

#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/TableGeometry.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Scale9Sprite.h"

namespace {

constexpr const char* kSystemFont = "helvetica.ttf";
constexpr const char* kNamePlatePicture = "name_playerholder.png";
constexpr const char* kMyNamePlatePicture = "name_playerholder1.png";
constexpr const char* kHiddenCardsPicture = "player_cards.png";
constexpr const char* kCardBoxPicture = "transparentbg_new.png";
constexpr const char* kCheatPicture = "tvka_ingame_cheatbtn.png";
constexpr const char* kRankBackPicture = "tvka_rankbg.png";
constexpr const char* kRankFlairPicture = "tvka_rankflair.png";
constexpr const char* kTimerPicture = "timer.png";
constexpr const char* kGlowPicture = "Tvka_player-glow.png";
constexpr int kMyNameChars = 11;
constexpr float kAvatarRadiusOfWidth = 0.45f;
constexpr float kBackScale = 0.6f;
constexpr float kRingScale = 0.95f;
// Ten steps of 36 degrees make a full turn, so at 0.2 s a step the flair goes round once in 2
// seconds.
constexpr float kFlairStepDegrees = 36.0f;
constexpr float kFlairStepSec = 0.2f;

bool isMine(const Player& player) { return player.getType() == Player::TYPE_MINE; }

// Scales a picture to fill `size`; a picture without a size keeps its scale.
void scaleTo(plat::Node* picture, const plat::Size& size) {
  const plat::Size own = picture->getContentSize();
  if (own.width > 0 && own.height > 0) picture->setScale(size.width / own.width, size.height / own.height);
}

// Counts characters rather than UTF-8 bytes, so "José" gives 4 and not 5. Text that cannot be
// converted falls back to its byte count.
size_t characterCount(const std::string& text) {
  const std::optional<std::wstring> wide = utf8_to_wstring(text);
  return wide ? wide->size() : text.size();
}

// One card back of the fan, turning about its right-centre point.
plat::Sprite* newBack() {
  plat::Sprite* back = plat::Sprite::create(SpriteProperty::kCardBackPicture);
  if (!back) return nullptr;
  back->setScale(kBackScale);
  back->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
  return back;
}

// Turns a node by 36 degrees every 0.2 s, forever; the action dies with the
// node.
void turnForever(plat::Node* node) {
  node->runAction(plat::RepeatForever::create(plat::Sequence::create(
      plat::DelayTime::create(kFlairStepSec),
      plat::CallFuncN::create([](plat::Node* n) { n->setRotation(n->getRotation() + kFlairStepDegrees); }))));
}

}  // namespace

SpriteProperty* SpriteProperty::create(const Player* player) { return create(player, TablePortRef()); }

SpriteProperty* SpriteProperty::create(const Player* player, TablePortRef port) {
  auto* seat = new (std::nothrow) SpriteProperty();
  // The port is set before initWithPlayer, which already uses it for the avatar and the CHEAT
  // button.
  if (seat) seat->port_ = std::move(port);
  if (!seat || !seat->initWithPlayer(player)) {
    // The seat is not in the autorelease pool yet, so a failed one has to be deleted by hand;
    // deleting null does nothing.
    delete seat;
    return nullptr;
  }
  seat->autorelease();
  return seat;
}

SpriteProperty::~SpriteProperty() { m_vectorOfBgCardSprite.clear(); }

// Expects the seat on a sprite whose parent is the GamePlayLayer. A seat without a parent gives
// null too, since dynamic_cast passes null through.
GamePlayLayer* SpriteProperty::tableLayer() const {
  plat::Node* table = getParent();
  if (!dynamic_cast<plat::Sprite*>(table)) return nullptr;
  return dynamic_cast<GamePlayLayer*>(table->getParent());
}

// Gives the view's live record when it can be reached and otherwise the copy made at creation,
// whose card count may be out of date. Null comes back just for a seat built without a usable
// player. The methods here ask anew each time instead of keeping the pointer.
Player* SpriteProperty::getPlayer() const {
  if (!player_) return nullptr;
  if (GamePlayLayer* layer = tableLayer()) {
    if (MainView* view = layer->getGameViewController()) {
      if (Player* live = view->getPlayerInfo(player_->getPlayerId())) return live;
    }
  }
  return player_.get();
}

// A null player, or one of neither type, gives a plain empty sprite with no parts, no touch
// listener and no stored player.
bool SpriteProperty::initWithPlayer(const Player* player) {
  if (!player || (player->getType() != Player::TYPE_MINE && player->getType() != Player::TYPE_OTHER))
    return init();
  player_ = std::make_unique<Player>(*player);
  const bool mine = isMine(*player);
  const std::string picture = mine ? player->getPlayerBackgroundImage() : kOtherSeatPicture;
  if (!initWithFile(picture) && !init()) return false;
  // Measured before the parts are added, because their positions and sizes are worked out from it.
  m_seatSize = getBoundingBox().size;

  addAvatar(*player, mine);
  addNamePlate(*player, mine);
  setAnchorPoint(mine ? plat::Vec2(0.5f, 0.2f) : plat::Vec2(0.5f, 0.9f));
  // The local player's seat gets no card box, so the methods that draw or turn backs find none
  // there and return at once.
  if (!mine) {
    if (plat::Sprite* hidden = plat::Sprite::create(kHiddenCardsPicture)) {
      hidden->setAnchorPoint(plat::Vec2(0.0f, 0.3f));
      hidden->setScale(0.8f);
      hidden->setPosition(0.4f * m_seatSize.width, 0.5f * m_seatSize.height);
      hidden->setVisible(false);
      // The negative order puts these cards behind the seat picture; the card box uses -1 for the
      // same reason and so lies in front of them.
      addChild(hidden, -10, kCardBacksTag);
    }
    addCardBox();
    if (player->getCardCount() >= 1) drawBackgroundCards(player->getCardCount());
  }

  auto* listener = plat::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // addEvents decides whether the touch is taken: true swallows it, false lets it go on to other
  // listeners.
  listener->onTouchBegan = [this](plat::Touch* touch, plat::Event* event) { return addEvents(touch, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);

  addCheatButton(mine);
  if (!mine && !player->getPlayerRank().empty()) addRankBadge(player->getPlayerRank());
  return true;
}

void SpriteProperty::addAvatar(const Player& player, bool mine) {
  std::shared_ptr<TablePort> hub = port_.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  const MainView* view = hub->getGameViewController();
  plat::Sprite* picture = nullptr;
  // Offline the picture comes from a file named by the player record; otherwise it is asked from
  // the table's looks by player id.
  if (view && view->isUserPlayingOffline()) {
    std::string file = mine ? player.getImage() : player.getPlayerImageURL();
    if (mine && file.empty()) file = kDefaultAvatar;
    picture = plat::Sprite::create(file);
  } else if (std::shared_ptr<TableLooks> looks = port_.looks()) {
    picture = looks->getSpriteForId(player.getPlayerId());
  }
  if (!picture) return;
  // The tag is the base plus the seat index, so index 3 gives the base plus 3; a position text
  // that yields no index counts as 0.
  const int tag = kAvatarMaskTagBase + tablegeometry::seatIndexFromText(player.getCurrentPosition()).value_or(0);
  removeChildByTag(tag, true);
  scaleTo(picture, m_seatSize);
  const plat::Vec2 centre(m_seatSize.width / 2, m_seatSize.height / 2);
  // Cut to a whole number: a seat 130 wide gives 58.5, hence 58.
  const int radius = static_cast<int>(kAvatarRadiusOfWidth * m_seatSize.width);
  plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(radius));
  if (mask) {
    mask->addChild(picture);
    mask->setPosition(centre);
    addChild(mask, 0, tag);
  } else {
    picture->setPosition(centre);
    addChild(picture, 0, tag);
  }
  // Keeps the picture itself and not the mask around it, so updateAvatarImage can swap the texture
  // while the round frame stays in place.
  m_avatar = picture;
}

void SpriteProperty::addNamePlate(const Player& player, bool mine) {
  plat::Sprite* plate = plat::Sprite::create(mine ? kMyNamePlatePicture : kNamePlatePicture);
  if (!plate) return;
  plate->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  plate->setPosition(m_seatSize.width / 2, 0.0f);
  const float fontSize = ScreenHelpers::GET_FONT_SIZE_SMALL();
  const std::string name = player.getName();
  // The local name is cut to a fixed number of characters, other names to a width. That width is
  // the seat's less one unit per character: a seat 120 wide and a 10-character name leave 110.
  const std::string shown =
      mine ? ScreenHelpers::getTrimmedStringWithRange(name, kMyNameChars)
           : ScreenHelpers::getTrimmedStringToFitIn(
                 name, getContentSize().width - static_cast<float>(characterCount(name)), kSystemFont, fontSize);
  plat::Label* label = plat::Label::createWithSystemFont(shown, kSystemFont, fontSize);
  label->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  label->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
  plate->addChild(label);
  // Order 2 keeps the plate above the avatar, which is added at order 0 and would otherwise share
  // the seat's lower edge with it.
  addChild(plate, 2, kNamePlateTag);
}

void SpriteProperty::addCardBox() {
  plat::Scale9Sprite* box = plat::Scale9Sprite::create(kCardBoxPicture);
  if (!box) return;
  // The box covers the left half of the seat, with its right-centre point on the seat's centre.
  // For a seat of 100 by 120 it is 50 by 120, and the backs placed at its right edge turn about
  // (50, 60) of the seat.
  box->setContentSize(plat::Size(m_seatSize.width / 2, m_seatSize.height));
  box->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
  box->setPosition(m_seatSize.width / 2, m_seatSize.height / 2);
  addChild(box, -1, kCardCountBoxTag);
}

void SpriteProperty::addCheatButton(bool mine) {
  std::shared_ptr<TablePort> hub = port_.get();
  // Three answers are possible: shown, hidden, or no value when there is no hub or no model to
  // ask.
  const std::optional<bool> cheatShown = hub ? hub->isCheatButtonEnable() : std::nullopt;
  // Another player's CHEAT needs a table model, which says whether it shows.
  if (!mine && !cheatShown) return;
  plat::Button* button = plat::Button::create(kCheatPicture);
  if (!button) return;
  button->setScale9Enabled(true);
  button->ignoreContentAdaptWithSize(false);
  plat::Label* label =
      plat::Label::createWithSystemFont(kCheatText, kSystemFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
  label->setTextColor(plat::Color4B(255, 255, 255, 255));
  const plat::Size labelSize = label->getContentSize();
  // Leaves room around the text: a label of 50 by 20 gives a button of 70 by 28.
  button->setContentSize(plat::Size(1.4f * labelSize.width, 1.4f * labelSize.height));
  label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  button->addChild(label);
  button->setAnchorPoint(plat::Vec2(0.9f, 0.5f));
  button->setPosition(mine ? m_seatSize.width : 0.0f, m_seatSize.height / 2);
  // The optional is read just for another player's seat, where the early return above has made
  // sure that it holds a value. The local player's button stays hidden.
  button->setVisible(!mine && *cheatShown);
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { touchOnCheatButton(sender, type); });
  addChild(button, 0, kCheatButtonTag);
}

void SpriteProperty::addRankBadge(const std::string& rank) {
  plat::Sprite* badge = plat::Sprite::create(kRankBackPicture);
  if (!badge) return;
  const plat::Vec2 centre(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
  if (plat::Sprite* flair = plat::Sprite::create(kRankFlairPicture)) {
    flair->setPosition(centre);
    badge->addChild(flair);
    turnForever(flair);
  }
  // A rank without its number picture keeps a plain badge.
  if (plat::Sprite* number = plat::Sprite::create("tvka_rank_" + rank + ".png")) {
    // The number is a sibling of the flair, added after it, so it is drawn on top and does not
    // turn with it. Rank "3" looks for tvka_rank_3.png.
    number->setPosition(centre);
    badge->addChild(number);
  }
  badge->setPosition(0.0f, m_seatSize.height / 2);
  addChild(badge, 0, kRankBadgeTag);
}

// ---------------------------------------------------------------- placing

void SpriteProperty::setPos(const plat::Vec2& position) {
  // The anchor follows from where the position lies on the table, which takes the table's size;
  // without a sprite as parent the old anchor stays.
  if (auto* table = dynamic_cast<plat::Sprite*>(getParent()))
    setAnchorPoint(tablegeometry::edgeAnchor(position, table->getBoundingBox().size, 0.7f, 0.0f));
  setPosition(position);
}

// ---------------------------------------------------------------- card backs

void SpriteProperty::drawBackgroundCards(int count) {
  // Appends without clearing, so it is meant for an empty box: a second call would lay another fan
  // over the first. The backs share one pivot and differ in rotation alone, and their tags run
  // from 0 to count - 1.
  plat::Node* box = getChildByTag(kCardCountBoxTag);
  if (!box || count < 1) return;
  const std::vector<float> rotations =
      tablegeometry::fanRotations(count, tablegeometry::backStepAtSeatBuild(count));
  const plat::Size size = box->getContentSize();
  for (int i = 0; i < count; ++i) {
    plat::Sprite* back = newBack();
    if (!back) return;
    back->setPosition(size.width, size.height / 2);
    back->setRotation(rotations[static_cast<size_t>(i)]);
    box->addChild(back, 0, i);
    m_vectorOfBgCardSprite.push_back(back);
  }
}

// count is the size of the fan used for the angles and may differ from the number of backs in the
// list, for example while cards are being added.
void SpriteProperty::turnBacks(int count, int step) {
  for (size_t i = 0; i < m_vectorOfBgCardSprite.size(); ++i)
    m_vectorOfBgCardSprite[i]->setRotation(tablegeometry::fanRotation(static_cast<int>(i), count, step));
}

void SpriteProperty::turnBoxOnLeftOrMiddle(const plat::Vec2& seatPosition) {
  plat::Node* box = getChildByTag(kCardCountBoxTag);
  auto* table = dynamic_cast<plat::Sprite*>(getParent());
  if (!box || !table) return;
  // The comparison is exact: on a table 800 wide, x of 0 or 400 turns the box and 401 does not.
  // Half a turn about the right-centre point moves the box from the left half of the seat to the
  // right, so the fan opens the other way.
  if (seatPosition.x == 0.0f || seatPosition.x == table->getBoundingBox().size.width / 2) {
    box->setAnchorPoint(plat::Vec2(1.0f, 0.5f));
    box->setRotation(180);
  }
}

void SpriteProperty::redrawBackgroundCards(int fromTag, const plat::Vec2& seatPosition) {
  plat::Node* box = getChildByTag(kCardCountBoxTag);
  if (!box || !getParent()) return;
  // Takes out at most one back, the one tagged just below fromTag: 3 removes tag 2. A negative
  // value removes nothing and just lays the fan out again.
  if (fromTag >= 0) {
    for (size_t i = m_vectorOfBgCardSprite.size(); i-- > 0;) {
      if (m_vectorOfBgCardSprite[i]->getTag() != fromTag - 1) continue;
      plat::Sprite* back = m_vectorOfBgCardSprite[i];
      // The box still holds the back after it leaves the list, so the pointer stays valid for
      // removeChild.
      m_vectorOfBgCardSprite.erase(m_vectorOfBgCardSprite.begin() + static_cast<long>(i));
      box->removeChild(back, true);
      break;
    }
  }
  const Player* player = getPlayer();
  // Kept at 1 or more, so a missing player or an empty hand still gives the fan functions a usable
  // count.
  const int count = std::max(player ? player->getCardCount() : 0, 1);
  turnBacks(count, tablegeometry::backStepAtRedraw(count));
  for (size_t i = 0; i < m_vectorOfBgCardSprite.size(); ++i)
    if (static_cast<int>(i) >= fromTag) m_vectorOfBgCardSprite[i]->setTag(static_cast<int>(i));
  turnBoxOnLeftOrMiddle(seatPosition);
}

// The fan is spread for the number of cards the player record holds, not for that number plus
// count, so the record's state at the time of the call decides the angles.
void SpriteProperty::addCardToPlayer(int count) {
  plat::Node* box = getChildByTag(kCardCountBoxTag);
  if (!box) return;
  const Player* player = getPlayer();
  const int held = player ? player->getCardCount() : 0;
  const plat::Size size = box->getContentSize();
  for (int i = 0; i < count; ++i) {
    plat::Sprite* back = newBack();
    // Stops adding but goes on below, so the backs already added still get their angle, tag and
    // place.
    if (!back) break;
    box->addChild(back, 0, held + 1 + i);
    m_vectorOfBgCardSprite.push_back(back);
  }
  const int fan = std::max(held, 1);
  turnBacks(fan, tablegeometry::backStepAtTrickTaken(fan));
  for (size_t i = 0; i < m_vectorOfBgCardSprite.size(); ++i) {
    // Replaces the tags given above, so they match the list again: with 5 held and 2 added, the
    // new backs start as 6 and 7 and end with their list index.
    m_vectorOfBgCardSprite[i]->setTag(static_cast<int>(i));
    m_vectorOfBgCardSprite[i]->setPosition(size.width, size.height / 2);
  }
  turnBoxOnLeftOrMiddle(getPosition());
}

// ---------------------------------------------------------------- the turn

void SpriteProperty::showTurnIndicatorTimer(float secondsLeft, double startTime, double endTime) {
  if (!dynamic_cast<plat::Sprite*>(getParent())) return;
  // One ring at a time.
  removeChildByTag(kTurnRingTag, true);
  removeChildByTag(kGlowTag, true);
  const plat::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
  const float gone = tablegeometry::turnRingPercentage(secondsLeft, startTime, endTime);

  plat::ProgressTimer* ring = plat::ProgressTimer::create(plat::Sprite::create(kTimerPicture));
  if (ring) {
    ring->setType(plat::ProgressTimer::Type::RADIAL);
    ring->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    ring->setMidpoint(plat::Vec2(0.5f, 0.5f));
    ring->setRotation(0);
    ring->setScale(kRingScale);
    ring->setPercentage(gone);
    ring->setPosition(centre);
    addChild(ring, 0, kTurnRingTag);
  }
  if (plat::Sprite* glow = plat::Sprite::create(kGlowPicture)) {
    glow->setPosition(centre);
    addChild(glow, 0, kGlowTag);
    // Swells to full size and shrinks to 0.9 in one second each, a pulse of 2 seconds.
    glow->runAction(plat::RepeatForever::create(
        plat::Sequence::create(plat::ScaleTo::create(1.0f, 1.0f), plat::ScaleTo::create(1.0f, 0.9f))));
  }

  GamePlayLayer* layer = tableLayer();
  MainView* view = layer ? layer->getGameViewController() : nullptr;
  TurnReceivedInfo* turn = view ? view->getTurnInfo() : nullptr;
  bool myTurn = false;
  std::string turnPlayer;
  double turnEnd = 0;
  if (turn) {
    // Id and end time are copied because the callback runs seconds later, when the view may hold
    // another turn.
    turnPlayer = turn->getPlayerId();
    turnEnd = turn->getEndTime();
    myTurn = port_.isMyPlayer(turnPlayer);
    turn->setTurn(myTurn);
    view->setTurnInfo(turn);
  }
  if (!ring) return;
  // When the local player's time is over, the turn is no longer his; a later
  // turn that has replaced this one is left alone.
  auto timeOver = [this, myTurn, turnPlayer, turnEnd]() {
    if (!myTurn) return;
    GamePlayLayer* table = tableLayer();
    MainView* current = table ? table->getGameViewController() : nullptr;
    TurnReceivedInfo* now = current ? current->getTurnInfo() : nullptr;
    // The id alone would not do: the same player can be on turn again by then, and the end time
    // tells the two turns apart.
    if (now && now->getPlayerId() == turnPlayer && now->getEndTime() == turnEnd) now->setTurn(false);
  };
  // The ring starts at the share already gone and fills in the time left: from 75 with 5 seconds
  // left, it covers the last 25 percent in those 5 seconds. A negative time counts as 0, which
  // ends the turn at once.
  ring->runAction(plat::Sequence::create(plat::ProgressFromTo::create(std::max(secondsLeft, 0.0f), gone, 100.0f),
                                         plat::CallFunc::create(timeOver), plat::RemoveSelf::create(true)));
}

void SpriteProperty::hideGlowOnPlayer() {
  if (!getChildByTag(kTurnRingTag)) return;
  // Taking the ring away before it is full also drops its pending time-over call.
  removeChildByTag(kTurnRingTag, true);
  removeChildByTag(kGlowTag, true);
  removeChildByTag(kTurnExtraTag, true);
}

void SpriteProperty::updateAvatarImage(const std::string& playerId) {
  std::shared_ptr<TableLooks> looks = port_.looks();
  // A seat that got no picture when it was built has no m_avatar, so there is nothing to update.
  if (!looks || !m_avatar) return;
  plat::Sprite* picture = looks->getSpriteForId(playerId);
  if (!picture) return;
  // The fetched sprite serves as a source for the texture and is not added to the seat.
  m_avatar->setTexture(picture->getTexture());
  if (plat::Sprite* seat = plat::Sprite::create(kOtherSeatPicture)) scaleTo(m_avatar, seat->getContentSize());
}

// ---------------------------------------------------------------- touches

bool SpriteProperty::addEvents(plat::Touch* touch, plat::Event*) {
  plat::Node* parent = getParent();
  // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
  // space and not to the seat's own.
  if (!parent || !getBoundingBox().containsPoint(parent->convertTouchToNodeSpace(touch))) return false;
  GamePlayLayer* layer = tableLayer();
  MainView* view = layer ? layer->getGameViewController() : nullptr;
  if (view && !view->isUserPlayingOffline()) GameSoundManager::getInstance()->playButtonClickSound();
  // The listener exists just on seats built with a player, so getPlayer has at least the stored
  // copy to hand over.
  if (layer) layer->touchedOnSprite(getPlayer());
  return true;
}

void SpriteProperty::touchOnCheatButton(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type != plat::Widget::TouchEventType::ENDED) return;
  // The claim needs the table id from the view and the player id from the seat, so a seat that is
  // not on a table sends nothing.
  const Player* player = getPlayer();
  GamePlayLayer* layer = tableLayer();
  MainView* view = layer ? layer->getGameViewController() : nullptr;
  std::shared_ptr<TablePort> hub = port_.get();
  if (player && view && hub) hub->cheatClaim(view->getTableId(), player->getPlayerId());
}
