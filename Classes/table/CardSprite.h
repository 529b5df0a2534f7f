// One card of the local hand on the table layer. Its card is a copy it
// keeps (its user data points at it); its node tag is its index in the
// hand, left to right. It takes its own touches: a tap selects and raises
// it, a drag reorders the hand or throws the card onto a pile.
//
// Why-notes:
// - The neighbours are found in the layer's hand by the card's tag when a
//   touch begins and after each swap, and are followed only while they are
//   still the hand's entries beside the card; the delegate is used only
//   while it is still the layer's view controller. So a card that a deal, a
//   missed turn or a redraw took away, or a view controller that a
//   resynchronisation replaced, is never followed.
// - A touch is refused while the card is not at its own index in the hand
//   (during the deal, which fills the hand right to left), so a swap always
//   exchanges the entries it means to.
#pragma once

#include "Classes/game/Card.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Types.h"

namespace plat {
class Event;
class Touch;
}  // namespace plat

class GamePlayLayer;
class MainView;
class PileModel;

class CardSprite : public plat::Sprite {
 public:
  static constexpr float kHandScale = 0.9f;
  static constexpr int kDraggedZ = 50;
  static constexpr int kDeclareDialogTag = 3212;

  // Null for a null card, or for a card without a face in the card sheet.
  static CardSprite* create(const Card* card);
  // Not yet initialised; the delegate set.
  explicit CardSprite(MainView* delegate) : m_delegate(delegate) {}

  // The table's view controller, read for the hand's shape, the turn and the
  // table state.
  void setDelegate(MainView* delegate) { m_delegate = delegate; }
  MainView* getDelegate() const { return m_delegate; }

  // Null only for a sprite made without a card.
  const Card* getCard() const { return hasCard_ ? &card_ : nullptr; }
  void initOption(const Card* card);

  // Resting place (in the table layer) and the sprite placed there.
  void setPos(float x, float y);
  const plat::Vec2& getInitialPos() const { return m_initialPos; }
  void setRot(int degrees);
  int getRot() const { return m_rot; }
  void setZorder1(int z);
  int getZorder1() const { return m_zorder1; }
  bool isDragBlocked() const { return m_isDragBlocked; }

  // The hand's neighbours of this card while a touch is on it: null at the
  // ends, off the table, and once a neighbour is no longer beside the card.
  CardSprite* getTargetPrevious() const;
  CardSprite* getTargetNext() const;
  void setTargetPrevious(CardSprite* card) { m_targetPrevious = card; }
  void setTargetNext(CardSprite* card) { m_targetNext = card; }

  // Registers the card's one-by-one touch listener.
  void touchSprite();

  // Hit tests.
  // The card's turned outline (by its resting turn) contains the point.
  static bool checkTouchLocation(const CardSprite* card, const plat::Vec2& point);
  // A touch at `location` (in the table layer's space) lands on the card as
  // the hand's shape tests it: the box of a linear card, the outline of a
  // fan card; never for another shape or without a view.
  bool isHitAt(const plat::Vec2& location) const;
  static bool isInside(const plat::Vec2* polygon, int count, const plat::Vec2& point);
  static bool doIntersect(const plat::Vec2& p1, const plat::Vec2& q1, const plat::Vec2& p2, const plat::Vec2& q2);
  // 0 collinear (also when the cross product is below 1 in size), 1 one
  // way, 2 the other.
  static int orientation(const plat::Vec2& p, const plat::Vec2& q, const plat::Vec2& r);
  static bool onSegment(const plat::Vec2& p, const plat::Vec2& q, const plat::Vec2& r);
  // A corner of the card's box lies on the pile layer (in the table's space).
  bool checkIntersect(const plat::Node* pileLayer) const;
  // Dragged onto a magnetic pile: the card stops following the finger and
  // "Want To Declare" opens. True when the pile is magnetic.
  bool layerSpecificAction(const PileModel* model);

  void onEnter() override;
  void onExit() override;

  bool onTouchBegan(plat::Touch* touch, plat::Event* event);
  void onTouchMoved(plat::Touch* touch, plat::Event* event);
  void onTouchEnded(plat::Touch* touch, plat::Event* event);

 protected:
  CardSprite() = default;

 private:
  GamePlayLayer* tableLayer() const;
  MainView* view() const;
  CardSprite* handAt(int index) const;
  // Both neighbours looked up again by the card's tag.
  void findNeighbours();
  // Places the card at its resting place with its resting turn and order.
  void goHome(const plat::Vec2& anchor);
  void fanMove(const plat::Vec2& location);
  void linearMove(const plat::Vec2& location, const plat::Rect& before);
  // Exchanges resting places, orders (and turns for the fan) with the
  // neighbour, and their hand entries and tags.
  void swapWith(CardSprite* other, bool fan);
  void fanEnded(const plat::Vec2& location, const plat::Rect& box);
  void linearEnded(plat::Touch* touch, const plat::Rect& box);
  // The local player may throw now (the can-throw flag included).
  bool throwAllowed() const;

  Card card_;
  bool hasCard_ = false;
  MainView* m_delegate = nullptr;
  CardSprite* m_targetPrevious = nullptr;
  CardSprite* m_targetNext = nullptr;
  plat::Vec2 m_initialPos;
  plat::Vec2 m_initialTouchLocation;
  bool m_isDragBlocked = false;
  int m_rot = 0;
  int m_zorder1 = 0;
};
