/*
 * Lets a card of the local hand be dragged to reorder the hand or to be thrown onto the table. A
 * card's tag is its index in the layer's hand vector; m_initialPos, m_rot and m_zorder1 hold its
 * resting state, which a swap exchanges between two cards. touchSprite() installs the listener,
 * onTouchBegan accepts the touch and finds the neighbours, onTouchMoved follows the finger and
 * swaps, and onTouchEnded throws or settles the card. Moves and drops split into a fan and a
 * linear branch by the view's hand shape.
 */
#include "Classes/table/CardSprite.h"

#include <cmath>
#include <new>

#include "Classes/table/CardPicture.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/Check.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"

namespace {

constexpr float kPi = 3.14159265f;
// The far end of the hit test's ray; it has to lie to the right of the whole outline, or crossings
// would be missed.
constexpr float kRayEndX = 10000.0f;
constexpr float kRaiseOfHeight = 0.4f;
// Resting anchors: a fan card turns about its bottom middle, a linear card is placed by its bottom
// left corner.
const plat::Vec2 kFanAnchor(0.5f, 0.0f);
const plat::Vec2 kLinearAnchor(0.0f, 0.0f);

// Whether `inner` lies wholly inside `outer` (edges included).
bool inside(const plat::Rect& inner, const plat::Rect& outer) {
  return !(inner.getMaxY() > outer.getMaxY() || inner.getMinY() < outer.getMinY() ||
           inner.getMaxX() > outer.getMaxX() || inner.getMinX() < outer.getMinX());
}

}  // namespace

CardSprite* CardSprite::create(const Card* card) {
  if (!card) return nullptr;
  plat::SpriteFrame* frame = CardPicture::faceFrame(*card);
  if (!frame) return nullptr;
  // Made without a delegate, so view() takes whichever view its layer has.
  auto* sprite = new (std::nothrow) CardSprite(nullptr);
  if (!sprite || !sprite->initWithSpriteFrame(frame)) {
    delete sprite;
    return nullptr;
  }
  sprite->initOption(card);
  sprite->autorelease();
  return sprite;
}

void CardSprite::initOption(const Card* card) {
  hasCard_ = card != nullptr;
  card_ = card ? *card : Card();
  // Points into this sprite, so it is valid only while the sprite lives; null marks a sprite
  // without a card.
  setUserData(hasCard_ ? &card_ : nullptr);
}

void CardSprite::setPos(float x, float y) {
  // Records the resting place as well. Code that moves the card only for the moment calls
  // setPosition() and can return to m_initialPos.
  m_initialPos = plat::Vec2(x, y);
  setPosition(m_initialPos);
}

void CardSprite::setRot(int degrees) {
  m_rot = degrees;
  setRotation(static_cast<float>(degrees));
}

void CardSprite::setZorder1(int z) {
  m_zorder1 = z;
  setLocalZOrder(z);
}

GamePlayLayer* CardSprite::tableLayer() const { return dynamic_cast<GamePlayLayer*>(getParent()); }

// Null as well when the card's delegate is not the view its layer has now; the touch handlers then
// ignore the card.
MainView* CardSprite::view() const {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = layer ? layer->getGameViewController() : nullptr;
  // A card made without a delegate (a flight's or a pile's picture) reads
  // its layer's.
  if (m_delegate && m_delegate != shown) return nullptr;
  return shown;
}

CardSprite* CardSprite::handAt(int index) const {
  GamePlayLayer* layer = tableLayer();
  // Indexes outside the hand give null, so the first and the last card simply lack one neighbour.
  if (!layer || index < 0) return nullptr;
  const std::vector<CardSprite*> hand = layer->getVectorOfCardSprite();
  return static_cast<size_t>(index) < hand.size() ? hand[static_cast<size_t>(index)] : nullptr;
}

CardSprite* CardSprite::getTargetPrevious() const {
  // The stored pointer is compared with the current hand and not followed, so one left from a card
  // since removed or moved gives null.
  return m_targetPrevious && m_targetPrevious == handAt(getTag() - 1) ? m_targetPrevious : nullptr;
}

CardSprite* CardSprite::getTargetNext() const {
  return m_targetNext && m_targetNext == handAt(getTag() + 1) ? m_targetNext : nullptr;
}

void CardSprite::findNeighbours() {
  setTargetPrevious(handAt(getTag() - 1));
  setTargetNext(handAt(getTag() + 1));
}

void CardSprite::onEnter() {
  plat::Sprite::onEnter();
  m_targetPrevious = nullptr;
  m_targetNext = nullptr;
}

void CardSprite::onExit() {
  // The handlers capture this, so they must not stay behind when the card leaves the stage. A card
  // added again needs touchSprite() again.
  plat::EventDispatcher::getInstance()->removeEventListenersForTarget(this);
  unscheduleAllCallbacks();
  plat::Sprite::onExit();
}

void CardSprite::touchSprite() {
  plat::EventDispatcher* dispatcher = plat::EventDispatcher::getInstance();
  // A repeated call replaces the listener; two of them would handle the same touch twice.
  dispatcher->removeEventListenersForTarget(this);
  auto* listener = plat::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](plat::Touch* t, plat::Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](plat::Touch* t, plat::Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](plat::Touch* t, plat::Event* e) { onTouchEnded(t, e); };
  listener->onTouchCancelled = [](plat::Touch*, plat::Event*) {};
  dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// ---------------------------------------------------------------- hit tests

int CardSprite::orientation(const plat::Vec2& p, const plat::Vec2& q, const plat::Vec2& r) {
  // The cross product is cut to a whole number below, so nearly straight counts as straight:
  // (0,0), (10,0), (20,0.05) give -0.5 and the result 0. With y upwards, 1 is a clockwise turn and
  // 2 a counter-clockwise one; a value that is not finite also gives 0.
  const double v = static_cast<double>(q.y - p.y) * (r.x - q.x) - static_cast<double>(q.x - p.x) * (r.y - q.y);
  const double whole = std::trunc(v);
  if (!std::isfinite(whole) || whole == 0.0) return 0;
  return whole > 0 ? 1 : 2;
}

bool CardSprite::onSegment(const plat::Vec2& p, const plat::Vec2& q, const plat::Vec2& r) {
  // Tests only the box spanned by p and r, so it answers for the segment just when the three
  // points are already known to be in line.
  return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
         q.y >= std::min(p.y, r.y);
}

bool CardSprite::doIntersect(const plat::Vec2& p1, const plat::Vec2& q1, const plat::Vec2& p2, const plat::Vec2& q2) {
  const int o1 = orientation(p1, q1, p2);
  const int o2 = orientation(p1, q1, q2);
  const int o3 = orientation(p2, q2, p1);
  const int o4 = orientation(p2, q2, q1);
  // The ends of each segment turn differently about the other, so the two cross. The return below
  // covers an end that lies in line with the other segment.
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && onSegment(p1, p2, q1)) || (o2 == 0 && onSegment(p1, q2, q1)) ||
         (o3 == 0 && onSegment(p2, p1, q2)) || (o4 == 0 && onSegment(p2, q1, q2));
}

bool CardSprite::isInside(const plat::Vec2* polygon, int count, const plat::Vec2& point) {
  if (!polygon || count < 3) return false;
  // Counts the edges that a ray to the right crosses. For a square from (0,0) to (10,10), the
  // point (5,5) crosses one edge and is inside, while (-5,5) crosses two and is outside.
  const plat::Vec2 far(kRayEndX, point.y);
  int crossings = 0;
  for (int i = 0; i < count; ++i) {
    const plat::Vec2& a = polygon[i];
    const plat::Vec2& b = polygon[(i + 1) % count];
    if (!doIntersect(a, b, point, far)) continue;
    // On the edge's line: inside exactly when on the edge itself.
    if (orientation(a, point, b) == 0) return onSegment(a, point, b);
    ++crossings;
  }
  return crossings % 2 == 1;
}

bool CardSprite::checkTouchLocation(const CardSprite* card, const plat::Vec2& point) {
  if (!card) return false;
  const plat::Rect box = card->getBoundingBox();
  const int r = card->m_rot;
  // An upright card fills its bounding box, so no outline is needed. m_rot is the resting turn,
  // not the rotation shown at the moment.
  if (r == 0) return box.containsPoint(point);
  const float w = card->getContentSize().width / 2;
  const float h = card->getContentSize().height / 2;
  const float a = static_cast<float>(std::abs(r)) * kPi / 180.0f;
  const float minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
  plat::Vec2 corners[4];
  if (r > 0) {
    corners[0] = plat::Vec2(minX + w * std::cos(a), minY);
    corners[1] = plat::Vec2(maxX, minY + h * std::cos(a));
    corners[2] = plat::Vec2(minX + h * std::sin(a), maxY);
    corners[3] = plat::Vec2(minX, minY + w * std::sin(a));
  } else {
    corners[0] = plat::Vec2(minX + h * std::sin(a), minY);
    corners[1] = plat::Vec2(maxX, minY + w * std::sin(a));
    corners[2] = plat::Vec2(minX + w * std::cos(a), maxY);
    corners[3] = plat::Vec2(minX, minY + h * std::cos(a));
  }
  return isInside(corners, 4, point);
}

bool CardSprite::isHitAt(const plat::Vec2& location) const {
  const MainView* shown = view();
  if (!shown) return false;
  // The bounding box of a turned card also covers ground beside the card, so the fan tests an
  // outline instead. Any other shape refuses the touch.
  switch (shown->getHandCardsShape()) {
    case CARD_SHAPE_LINEAR: return getBoundingBox().containsPoint(location);
    case CARD_SHAPE_FLOWER: return checkTouchLocation(this, location);
    default: return false;
  }
}

bool CardSprite::checkIntersect(const plat::Node* pileLayer) const {
  const plat::Node* parent = getParent();
  const plat::Node* table = pileLayer ? pileLayer->getParent() : nullptr;
  if (!parent || !table) return false;
  const plat::Rect box = getBoundingBox();
  const plat::Rect pile = pileLayer->getBoundingBox();
  const plat::Vec2 corners[4] = {{box.getMinX(), box.getMinY()},
                                 {box.getMinX(), box.getMaxY()},
                                 {box.getMaxX(), box.getMinY()},
                                 {box.getMaxX(), box.getMaxY()}};
  // Card and pile may have different parents, so each corner goes through world space into the
  // space of the pile's parent. One corner inside is enough.
  for (const plat::Vec2& corner : corners)
    if (pile.containsPoint(table->convertToNodeSpace(parent->convertToWorldSpace(corner)))) return true;
  return false;
}

bool CardSprite::layerSpecificAction(const PileModel* model) {
  if (!model || !model->isMagnetic()) return false;
  // Stays set until the touch ends, so further moves of the finger do not pull the card out of its
  // place behind the dialog.
  m_isDragBlocked = true;
  const MainView* shown = view();
  const bool linear = shown && shown->getHandCardsShape() == CARD_SHAPE_LINEAR;
  // A drag changes the anchor, and m_initialPos is only right together with the resting one.
  setAnchorPoint(linear ? kLinearAnchor : kFanAnchor);
  setPosition(m_initialPos);
  setRotation(static_cast<float>(m_rot));
  PopUpDialog::createAndShowPopUpDialog("Zorva Tivoka", "Want To Declare", "Yes", "No",
                                        [](POPUP_CALLBACK_TYPE) {}, kDeclareDialogTag);
  return true;
}

// ---------------------------------------------------------------- touches

bool CardSprite::onTouchBegan(plat::Touch* touch, plat::Event*) {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = view();
  // Refuses a sprite whose tag does not lead back to it in the hand, such as a card in flight.
  // Returning false leaves the touch to other listeners.
  if (!layer || !shown || !hasCard_ || handAt(getTag()) != this) return false;
  const plat::Vec2 location = layer->convertTouchToNodeSpace(touch);
  if (!isHitAt(location)) return false;
  m_initialTouchLocation = location;
  findNeighbours();
  return true;
}

void CardSprite::onTouchMoved(plat::Touch* touch, plat::Event*) {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = view();
  if (!layer || !shown) return;
  const plat::Vec2 location = layer->convertTouchToNodeSpace(touch);
  // Changes the drawing order only; m_zorder1 keeps the resting order for goHome().
  setLocalZOrder(kDraggedZ);
  // Taken before the card is straightened and moved, so it is the box as it stood when this move
  // arrived.
  const plat::Rect before = getBoundingBox();
  setRotation(0);
  if (m_isDragBlocked) return;
  setPosition(location);
  if (before.containsPoint(location)) {
    for (PileSprite* pile : layer->getVectorofPileSprite()) {
      const PileModel* model = pile ? pile->getPileModel() : nullptr;
      if (!model || !checkIntersect(pile)) continue;
      // The first pile touched ends the move whether or not it is magnetic, so the hand is not
      // reordered while the card is over a pile.
      layerSpecificAction(model);
      return;
    }
  }
  if (shown->getHandCardsShape() == CARD_SHAPE_FLOWER)
    fanMove(location);
  else if (shown->getHandCardsShape() == CARD_SHAPE_LINEAR)
    linearMove(location, before);
}

void CardSprite::swapWith(CardSprite* other, bool fan) {
  GamePlayLayer* layer = tableLayer();
  if (!other || !layer) return;
  // The cards trade resting places. The dragged one jumps to its new place too, until the next
  // move brings it under the finger again.
  const plat::Vec2 mine = m_initialPos;
  setPos(other->m_initialPos.x, other->m_initialPos.y);
  other->setPos(mine.x, mine.y);
  const plat::Vec2 anchor = fan ? kFanAnchor : kLinearAnchor;
  setAnchorPoint(anchor);
  other->setAnchorPoint(anchor);
  if (fan) {
    const int rot = m_rot;
    setRot(other->m_rot);
    other->setRot(rot);
  }
  const int z = m_zorder1;
  setZorder1(other->m_zorder1);
  other->setZorder1(z);
  std::vector<CardSprite*> hand = layer->getVectorOfCardSprite();
  const int g = getTag();
  const int h = other->getTag();
  const int size = static_cast<int>(hand.size());
  if (g < 0 || g >= size || h < 0 || h >= size) return;
  // The vector is a copy that must be handed back, and the tags must change with it because
  // handAt() looks cards up by tag. When tags 3 and 4 swap, the dragged card becomes 4 and its
  // neighbours are 3 and 5; findNeighbours() runs last because it reads both the new tag and the
  // stored vector.
  std::swap(hand[static_cast<size_t>(g)], hand[static_cast<size_t>(h)]);
  setTag(h);
  other->setTag(g);
  layer->setVectorOfCardSprite(std::move(hand));
  findNeighbours();
}

void CardSprite::fanMove(const plat::Vec2& location) {
  // In the fan the finger holds the card by its middle.
  setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  const float x = location.x;
  CardSprite* previous = getTargetPrevious();
  CardSprite* next = getTargetNext();
  if (previous && x <= m_initialTouchLocation.x && previous->getBoundingBox().getMinX() > x) {
    // The direction is measured from the last swap, so the same pair swaps back only after the
    // finger turns round.
    m_initialTouchLocation = location;
    swapWith(previous, true);
  } else if (next && x > m_initialTouchLocation.x && next->getBoundingBox().getMinX() < x) {
    m_initialTouchLocation = location;
    swapWith(next, true);
  }
}

void CardSprite::linearMove(const plat::Vec2& location, const plat::Rect& before) {
  GamePlayLayer* layer = tableLayer();
  setAnchorPoint(kFanAnchor);
  plat::Node* area = layer ? layer->getChildByTag(GamePlayLayer::kDropAreaTag) : nullptr;
  CardSprite* previous = getTargetPrevious();
  CardSprite* next = getTargetNext();
  const bool overArea = area && area->getBoundingBox().containsPoint(location);
  const bool overNeighbour = (previous && before.intersectsRect(previous->getBoundingBox())) ||
                             (next && before.intersectsRect(next->getBoundingBox()));
  if (!overArea && !overNeighbour) return;
  const float x = location.x;
  // Resting places are compared, not the boxes on screen. With places at 100, 200 and 300,
  // dragging the middle card to x = 90 passes 100 and puts it first.
  if (previous && previous->m_initialPos.x >= x) swapWith(previous, false);
  // swapWith() renews the neighbours, so the next one has to be read again.
  next = getTargetNext();
  if (next && next->m_initialPos.x <= x) swapWith(next, false);
}

void CardSprite::goHome(const plat::Vec2& anchor) {
  setAnchorPoint(anchor);
  setPosition(m_initialPos);
  setRotation(static_cast<float>(m_rot));
  setLocalZOrder(m_zorder1);
}

void CardSprite::onTouchEnded(plat::Touch* touch, plat::Event*) {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = view();
  if (!layer || !shown) return;
  setLocalZOrder(getTag());
  // Measured before the branches below change the anchor, so it is the box where the player let
  // go.
  const plat::Rect box = getBoundingBox();
  // Lets the next drag move the card again after a magnetic pile stopped this one.
  m_isDragBlocked = false;
  if (shown->getHandCardsShape() == CARD_SHAPE_FLOWER)
    fanEnded(layer->convertTouchToNodeSpace(touch), box);
  else if (shown->getHandCardsShape() == CARD_SHAPE_LINEAR)
    linearEnded(touch, box);
}

void CardSprite::fanEnded(const plat::Vec2& location, const plat::Rect& box) {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = view();
  plat::Sprite* table = layer->getgametable();
  const bool overTable = table && table->getBoundingBox().intersectsRect(box);
  // A trick's end lets the next card go, but only on my own turn: the state
  // it sets stays while the turn passes to the others.
  if (overTable && shown->getTurnInfo() && shown->getTableState() == TS_THROW_CARD && layer->isThrowTurnOpen()) {
    // The drop is judged in the table's space, where the piles are.
    const plat::Vec2 home = m_initialPos;
    const plat::Vec2 onTable = table->convertToNodeSpace(layer->convertToWorldSpace(location));
    // This overwrites m_initialPos too, so the hand place is kept in home and put back when no
    // pile takes the card.
    setPos(onTable.x, onTable.y);
    if (shown->checkTouchEnd(this) && layer->setCardsOnTable(this)) {
      std::shared_ptr<TablePort> hub = layer->port().get();
      // During a resync the card is left in the hand. The return follows at once, because the card
      // may just have been taken off the layer.
      if (!hub || !hub->wasCaseOfResync()) layer->removeCardFromHandsOnMiss(this);
      return;
    }
    setPos(home.x, home.y);
    goHome(kFanAnchor);
    return;
  }
  plat::Node* areaNode = layer->getChildByTag(GamePlayLayer::kFanAreaTag);
  if (!areaNode || !inside(box, areaNode->getBoundingBox())) {
    goHome(kFanAnchor);
    return;
  }
  if (overTable) {
    setPosition(m_initialPos);
    return;
  }
  CardSprite* previous = getTargetPrevious();
  CardSprite* next = getTargetNext();
  if ((previous && box.intersectsRect(previous->getBoundingBox())) ||
      (next && box.intersectsRect(next->getBoundingBox())))
    goHome(kFanAnchor);
}

bool CardSprite::throwAllowed() const {
  GamePlayLayer* layer = tableLayer();
  return layer && layer->mayThrowNow();
}

void CardSprite::linearEnded(plat::Touch* touch, const plat::Rect& box) {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = view();
  setAnchorPoint(kLinearAnchor);
  const plat::Vec2 location = layer->convertTouchToNodeSpace(touch);
  const bool allowed = throwAllowed();
  // A touch that ends exactly where it started is a tap: the card is offered for throwing instead
  // of being dropped.
  if (touch->getLocation() == touch->getStartLocation() && allowed) {
    layer->showTapToThrowCardImage(this, m_initialPos);
    const plat::Rect now = getBoundingBox();
    // The tapped card stands 0.4 of its height above its place, so one 150 high rises by 60.
    // setPosition() leaves m_initialPos alone, and the card can come down again.
    if (now.containsPoint(location))
      setPosition(m_initialPos.x, m_initialPos.y + kRaiseOfHeight * now.size.height);
    return;
  }
  plat::Node* areaNode = layer->getChildByTag(GamePlayLayer::kDropAreaTag);
  const plat::Rect area = areaNode ? areaNode->getBoundingBox() : plat::Rect();
  plat::Sprite* table = layer->getgametable();
  // Letting go above the hand's area is a throw. When throwing is not allowed, the same drop falls
  // through to the checks below.
  if (areaNode && location.y > area.getMaxY() && allowed && table) {
    const plat::Vec2 home = m_initialPos;
    const plat::Vec2 onTable = table->convertToNodeSpace(layer->convertToWorldSpace(location));
    setPos(onTable.x, onTable.y);
    if (layer->setCardsOnTable(this)) {
      std::shared_ptr<TablePort> hub = layer->port().get();
      TIVOKA_CHECK_OR_RETURN(hub);
      // The card stays in the hand only for a resync in offline play; otherwise it is removed now.
      const bool keep = shown->isUserPlayingOffline() && hub->wasCaseOfResync();
      if (!keep) layer->removeCardFromHandsOnMiss(this);
      return;
    }
    // No pile takes it: back in the hand until the server answers.
    setPos(home.x, home.y);
    goHome(kLinearAnchor);
    return;
  }
  if (!areaNode || !inside(box, area)) {
    setPosition(m_initialPos);
    // The same call as for a tap, here without raising the card.
    layer->showTapToThrowCardImage(this, m_initialPos);
    return;
  }
  CardSprite* previous = getTargetPrevious();
  CardSprite* next = getTargetNext();
  if ((previous && box.intersectsRect(previous->getBoundingBox())) ||
      (next && box.intersectsRect(next->getBoundingBox()))) {
    // Dropped within the hand and touching a neighbour, the card settles in its resting place,
    // which the swaps during the drag have already updated.
    setAnchorPoint(kLinearAnchor);
    setPosition(m_initialPos);
    setLocalZOrder(m_zorder1);
  }
}
