// The result screen's tiles (the player's picture in a round frame with a
// rank badge) and the right view's rows (tile, name, chips and note).
//
// A row whose player has left the table (no seat record any more) still
// gets its tile, with the default picture, and a row without a name; only
// the loser's tile needs the seat record.
#include <cmath>

#include "Classes/game/TableObjects.h"
#include "Classes/table/MainView.h"
#include "Classes/table/ResultScene.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr const char* kTag = "RESULTSCENE";
constexpr const char* kTransparentPicture = "transparentbg_new.png";
constexpr const char* kWinnerPicture = "winner_animationImage.png";
constexpr const char* kWinnerRingPicture = "winner_playerRank.png";
constexpr const char* kPlayerPicture = "playing_player_bg.png";
constexpr const char* kSeatRingPicture = "sit_here.png";
constexpr const char* kLoseGlowPicture = "lose_glow.png";
constexpr const char* kLoserTextPicture = "laddo_dorumi_text.png";
constexpr const char* kWinnerBadgePicture = "tvka_1holder.png";
constexpr const char* kRankBadgePicture = "tvka_rankholder.png";
constexpr const char* kLoserBadgePicture = "tvka_loserholder.png";
constexpr const char* kChipsPicture = "xp.png";
constexpr plat::Color3B kGreen{0, 255, 118};
constexpr plat::Color3B kRed{255, 0, 0};
constexpr float kNameLength = 16.0f;

void logLine(const char* text) { zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, text); }

plat::Sprite* defaultAvatar() {
  if (plat::Sprite* sprite = plat::Sprite::create(TablePort::kDefaultAvatar)) return sprite;
  return nullptr;
}

plat::Label* label(const std::string& text, float size) {
  return plat::Label::createWithTTF(text, ResultScene::kFont, size);
}

}  // namespace

// The avatar of a row: the hub's picture for the id online, the seat
// record's picture offline. A player without a seat record gets the default
// picture, unless the caller needs the seat (then null).
plat::Node* ResultScene::avatarFor(const FinalResult& row, bool needSeat) const {
  MainView* shown = view();
  const Player* seat = shown ? shown->getPlayerInfo(row.playerId) : nullptr;
  // Only createLoser passes needSeat, so a last player who has left ends without a tile, while the
  // other builders go on with a picture.
  if (needSeat && !seat) return nullptr;
  if (offline_) {
    plat::Sprite* picture = seat ? plat::Sprite::create(seat->getPlayerImageURL()) : nullptr;
    // An offline picture that does not load falls back to the default one. The default can be null
    // too, so callers have to take a null avatar.
    return picture ? picture : defaultAvatar();
  }
  std::shared_ptr<TableLooks> looks = port_.looks();
  return looks ? looks->getSpriteForId(row.playerId) : defaultAvatar();
}

plat::Node* ResultScene::roundFrame(plat::Node* avatar, float radius, float fitSide) const {
  // The radius is cut to a whole number: 63.9 gives a mask of 63.
  plat::ClippingNode* frame = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(radius)));
  if (avatar) {
    const plat::Size size = avatar->getContentSize();
    if (size.width > 0 && size.height > 0)
      avatar->setScale(fitSide / (0.8f * size.width), fitSide / (0.8f * size.height));
    frame->addChild(avatar);
  }
  return frame;
}

plat::Node* ResultScene::rankBadge(const std::string& picture, const std::string& text) const {
  plat::Sprite* badge = plat::Sprite::create(picture);
  // Callers test for null and then show the tile without a badge.
  if (!badge) return nullptr;
  plat::Label* rank = label(text, ScreenHelpers::GET_FONT_SIZE_SMALL());
  rank->setColor(plat::Color3B::BLACK);
  rank->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
  badge->addChild(rank);
  return badge;
}

plat::Node* ResultScene::loserGlow() const {
  plat::Sprite* glow = plat::Sprite::create(kLoseGlowPicture);
  if (!glow) return nullptr;
  glow->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  // An endless pulse of half a second: to 0.8, hold, to 0.75, hold, back to 0.8. Only the first
  // round starts from the full size.
  glow->runAction(plat::RepeatForever::create(plat::Sequence::create(
      plat::ScaleTo::create(0.1f, 0.8f), plat::DelayTime::create(0.1f), plat::ScaleTo::create(0.1f, 0.75f),
      plat::DelayTime::create(0.1f), plat::ScaleTo::create(0.1f, 0.8f))));
  return glow;
}

plat::Node* ResultScene::redDisc(float width, float height) const {
  plat::DrawNode* disc = plat::DrawNode::create();
  // The 1.1 scales carry the circle past the picture: a width of 100 gives a radius of 50, drawn
  // as 55, so a rim of 5 shows at the sides.
  disc->drawSolidCircle(plat::Vec2(width / 2, height / 2), width / 2, 0, 100, 1.1f, 1.1f,
                        plat::Color4F(1, 0, 0, 1));
  return disc;
}

plat::Node* ResultScene::tileAround(plat::Node* picture, FinalResult* row) const {
  plat::Scale9Sprite* tile = plat::Scale9Sprite::create(kTransparentPicture);
  // An empty tile stands in when the transparent picture does not load, so callers get a tile in
  // either case.
  if (!tile) tile = plat::Scale9Sprite::create();
  // The content size ignores the picture's own scale. The views therefore measure a tile by its
  // unscaled picture, and the 0.78 or 0.8 set by the builders only makes the picture smaller
  // inside that box.
  const plat::Size size = picture->getContentSize();
  tile->setContentSize(size);
  picture->setPosition(size.width / 2, size.height / 2);
  // The picture must stay the first child: createLeftViewOfMyPlayer looks there for the rank
  // badge.
  tile->addChild(picture);
  picture->setUserData(row);
  // A plain pointer to a row owned by results_; createResultWithFullInfo and the left view read it
  // back, so the row has to outlive such use.
  tile->setUserData(row);
  return tile;
}

// ---------------------------------------------------------------- winner

plat::Node* ResultScene::createWinner(FinalResult* row) {
  plat::Sprite* picture = plat::Sprite::create(kWinnerPicture);
  if (!picture || !row) return nullptr;
  const float wp = picture->getContentSize().width;
  const float hp = picture->getContentSize().height;
  // Used as it is when the ring picture is missing, so the avatar keeps its size without a ring.
  float ringSide = 0.56f * wp;
  if (plat::Sprite* ring = plat::Sprite::create(kWinnerRingPicture)) {
    ring->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    const plat::Size size = ring->getContentSize();
    if (size.width > 0 && size.height > 0) ring->setScale(ringSide / size.width, ringSide / size.height);
    ring->setPosition(0.5f * wp, 0.49f * hp);
    picture->addChild(ring);
    ringSide = ring->getBoundingBox().size.width;
  }
  plat::Node* avatar = avatarFor(*row, false);
  if (!avatar) logLine("PLAYER SPRITE NOT FORUND");
  // A picture 500 wide gives a ring of 280, a mask radius of 126 and a fit side of 252, so the
  // avatar lies just inside the ring. A missing avatar is logged and leaves the frame empty; the
  // tile is still made.
  plat::Node* frame = roundFrame(avatar, 0.5f * 0.9f * ringSide, 0.9f * ringSide);
  frame->setPosition(0.5f * wp, 0.492f * hp);
  picture->addChild(frame, 2);

  plat::Node* tile = tileAround(picture, row);
  // The reference for the local player's tile on the left, whatever that player's rank. A picture
  // of 500 x 400 gives 300 x 240. If the builder returned early it stays at zero.
  winnerSize_ = plat::Size(0.6f * wp, 0.6f * hp);

  if (plat::Node* badge = rankBadge(kWinnerBadgePicture, std::to_string(row->rank))) {
    // The local winner has the heading instead of a badge. This badge gets no kRankBadgeTag, so
    // the left view could not find it by tag.
    if (row->playerId == myId()) badge->setVisible(false);
    badge->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    badge->setScale(3.8f);
    badge->setPosition(0.17f * wp, 0.75f * hp);
    picture->addChild(badge);
  }
  return tile;
}

// ---------------------------------------------------------------- loser

plat::Node* ResultScene::createLoser(FinalResult* row) {
  plat::Node* avatar = row ? avatarFor(*row, true) : nullptr;
  plat::Sprite* picture = plat::Sprite::create(kPlayerPicture);
  plat::Sprite* ring = plat::Sprite::create(kSeatRingPicture);
  // All three parts are required here; the nodes already created are left to the autorelease pool.
  if (!avatar || !picture || !ring) {
    logLine("LOSER PLAYER SPRITE NOT FORUND");
    return nullptr;
  }
  const float w = picture->getContentSize().width;
  const float h = picture->getContentSize().height;
  plat::Node* frame = roundFrame(avatar, 0.45f * w, 0.9f * w);
  frame->setPosition(w / 2, h / 2);
  // Children with a negative order are drawn before the picture itself, lowest first: red disc
  // (-12), ring (-11), avatar (-10), then the picture with its badge and text on top.
  picture->addChild(frame, -10);

  ring->setPosition(w / 2, h / 2);
  if (ring->getContentSize().width > 0) ring->setScale(w / ring->getContentSize().width);
  // This goes by the rank value, while the caller picked the row by its place at the end. With
  // ranks 1, 2, 2 the last of three rows gets this tile but a badge with "2" instead of "L".
  const bool last = isLast(*row);
  plat::Node* badge = last ? rankBadge(kLoserBadgePicture, "L") : rankBadge(kRankBadgePicture, std::to_string(row->rank));
  if (plat::Node* glow = loserGlow()) {
    glow->setPosition(0.4f * w, 0.45f * h);
    // As a child of the ring, the glow takes on the ring's scale.
    ring->addChild(glow, -1);
  }
  picture->addChild(ring, -11);
  picture->addChild(redDisc(w, h), -12);

  if (plat::Sprite* text = plat::Sprite::create(kLoserTextPicture)) {
    if (text->getContentSize().width > 0) text->setScale(w / text->getContentSize().width);
    text->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    // Centred on the bottom edge, so half of the text hangs below the tile's box.
    // fitColumnOnScreen still counts it, as it measures the children too.
    text->setPosition(0.5f * w, 0);
    picture->addChild(text);
  }
  plat::Node* tile = tileAround(picture, row);
  picture->setScale(0.78f);
  if (badge) {
    badge->setPosition(0.1f * w, 0.8f * h);
    // The tag lets the left view take the badge away when this is the local player's tile.
    badge->setTag(kRankBadgeTag);
    picture->addChild(badge);
  }
  return tile;
}

// ---------------------------------------------------------------- others

plat::Node* ResultScene::createOtherPlayers(FinalResult* row) {
  plat::Sprite* picture = plat::Sprite::create(kPlayerPicture);
  if (!picture || !row) return nullptr;
  const float w = picture->getContentSize().width;
  const float h = picture->getContentSize().height;
  // A missing seat record or even a null avatar does not stop this tile; the frame is then simply
  // empty.
  plat::Node* frame = roundFrame(avatarFor(*row, false), 0.45f * w, 0.9f * w);
  frame->setPosition(w / 2, h / 2);
  picture->addChild(frame, -10);

  plat::Sprite* ring = plat::Sprite::create(kSeatRingPicture);
  const bool last = isLast(*row);
  plat::Node* badge = last ? rankBadge(kLoserBadgePicture, "L") : rankBadge(kRankBadgePicture, std::to_string(row->rank));
  if (ring) {
    ring->setPosition(w / 2, h / 2);
    if (ring->getContentSize().width > 0) ring->setScale(w / ring->getContentSize().width);
    // A row in the middle of the list can also hold the last rank, as with ranks 1, 3, 3. It then
    // gets the loser's glow, badge and disc too, but not the loser text.
    if (last) {
      if (plat::Node* glow = loserGlow()) {
        glow->setPosition(0.4f * w, 0.45f * h);
        ring->addChild(glow, -1);
      }
    }
  }
  if (badge) {
    badge->setPosition(0.1f * w, 0.8f * h);
    badge->setTag(kRankBadgeTag);
    badge->setScale(1.5f);
    picture->addChild(badge);
  }
  // The ring is added after the badge, yet its order of -11 keeps it behind the picture and the
  // badge.
  if (ring) picture->addChild(ring, -11);
  if (last) {
    picture->addChild(redDisc(w, h), -12);
    picture->setScale(0.78f);
  } else {
    picture->setScale(0.8f);
  }
  return tileAround(picture, row);
}

// ---------------------------------------------------------------- right-view row

plat::Node* ResultScene::createResultWithFullInfo(plat::Node* tile) {
  auto* row = tile ? static_cast<FinalResult*>(tile->getUserData()) : nullptr;
  // Null tells createRightView to skip the row.
  if (!row) return nullptr;
  MainView* shown = view();
  const Player* seat = shown ? shown->getPlayerInfo(row->playerId) : nullptr;
  std::shared_ptr<TableLooks> looks = port_.looks();
  const float d = 0.02f * visibleSize_.height;

  // The name comes from the seat record alone, so a player who has left gets an empty label and
  // the rest of the row stays in place.
  std::string name = seat ? seat->getName() : std::string();
  if (looks) name = looks->getTrimmedStringWithRange(ScreenHelpers::convertStringToUpperCase(name), kNameLength);
  plat::Label* nameLabel = label(name, ScreenHelpers::GET_FONT_SIZE_SMALL());
  nameLabel->setColor(kGreen);
  nameLabel->setAnchorPoint(plat::Vec2(0, 0.5f));

  plat::Sprite* icon = plat::Sprite::create(kChipsPicture);
  const plat::Size iconSize = icon ? icon->getContentSize() : plat::Size();
  plat::Label* chips = label(moneyText(row->wonMoney, port_), ScreenHelpers::GET_FONT_SIZE_LARGER());
  chips->setAnchorPoint(plat::Vec2(0, 0.5f));
  auto* strip = plat::LayerColor::create(plat::Color4B(255, 255, 255, 0),
                                         2 * iconSize.width + chips->getContentSize().width, iconSize.height);
  strip->setIgnoreAnchorPointForPosition(false);
  strip->setAnchorPoint(plat::Vec2(0, 0));

  // The box includes the scale createRightView has just set, and it becomes the row's height, from
  // which the column's spacing is worked out.
  const float tileHeight = tile->getBoundingBox().size.height;
  auto* line = plat::LayerColor::create(plat::Color4B(255, 255, 255, 0), 0.3f * visibleSize_.width, tileHeight);
  const plat::Size lineSize = line->getContentSize();
  // On a screen of 1280 x 720, d is 14.4 and the line is 384 wide: the name starts at 43.2 + 153.6
  // = 196.8, right of the tile centred at 96.
  nameLabel->setPosition(3 * d + 0.4f * lineSize.width, 0.25f * lineSize.height);
  tile->setPosition(0.25f * lineSize.width, tileHeight / 2);
  line->addChild(nameLabel);
  line->addChild(tile);

  line->addChild(strip);
  if (icon) {
    icon->setPosition(iconSize.width / 2, strip->getContentSize().height / 2);
    strip->addChild(icon);
  }
  chips->setPosition(iconSize.width / 2 + iconSize.width, strip->getContentSize().height / 2);
  strip->addChild(chips);
  strip->setPosition(nameLabel->getPositionX(),
                     nameLabel->getPositionY() + nameLabel->getContentSize().height / 2 + 0.01f * visibleSize_.height);
  // Only hidden, so the strip's size and the note's position are the same as online.
  if (offline_) {
    if (icon) icon->setVisible(false);
    chips->setVisible(false);
  }
  // The anchor is the lower left corner, so shrinking keeps the strip on the name and in line with
  // its left edge.
  strip->setScale(0.8f);

  if (!row->resultText.empty()) {
    plat::Label* note = label(row->resultText, ScreenHelpers::GET_FONT_SIZE_SMALLER());
    note->setAnchorPoint(plat::Vec2(0, 0.5f));
    note->setColor(isLast(*row) ? kRed : kGreen);
    // The height here is the unscaled one. With a strip 40 high and d at 14.4 the note's centre
    // lies 61.6 above the strip's lower edge, while the strip is drawn only 32 high.
    note->setPosition(strip->getPositionX(), strip->getPositionY() + strip->getContentSize().height + 1.5f * d);
    line->addChild(note);
  }
  return line;
}
