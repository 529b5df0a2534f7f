/*
 * Builds, places and draws one pile of the table, and turns a tap on it into a throw of the
 * selected hand card. Drawing, adding and placing each first look the model up through the parent
 * chain: pile, table sprite, table layer, view controller, then the view's pile list. The same
 * chain gives the table size and the seats that trick cards are laid towards. So a pile has to
 * hang on the table sprite before it is placed or drawn; off it, only the built-in copy answers.
 */
#include "Classes/table/PileSprite.h"

#include <new>

#include "Classes/table/CardPicture.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableGeometry.h"
#include "Classes/table/TableRandom.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

namespace {

constexpr float kClosedDeckScale = 0.4f;
constexpr float kTrickCardScale = 0.6f;
constexpr float kRandomCardScale = 0.5f;
// Nine spiral cards close the circle (9 x 40 = 360), so the tenth lies exactly over the first.
constexpr float kSpiralStepDegrees = 40.0f;
constexpr float kRandomStepDegrees = 40.0f;
constexpr int kRandomSteps = 10;
// The trick pile's size in card sizes.
constexpr float kTrickPileWidthInCards = 4.9125f;   // 0.5 x 3 x 2.5 x 1.31
constexpr float kTrickPileHeightInCards = 1.572f;   // 1.2 x 1.31

plat::Size cardSize() {
  plat::SpriteFrame* frame =
      plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(PileSprite::kSizingCardFrame);
  // While the sizing frame is not in the cache the size is zero, and the spiral, trick and random
  // piles come out zero-sized too.
  return frame ? frame->getOriginalSize() : plat::Size();
}

int randomStep() { return tablerandom::uniformInt(-kRandomSteps, kRandomSteps); }

}  // namespace

// The pile is autoreleased, so the caller must add it to a parent or retain it. Null when the
// allocation fails.
PileSprite* PileSprite::create() {
  auto* pile = new (std::nothrow) PileSprite();
  if (pile) pile->autorelease();
  return pile;
}

plat::Size PileSprite::sizeForShape(int shape) {
  switch (shape) {
    case PILE_SHAPE_DEFAULT:
      // This sprite is made only to be measured and is never added to a node.
      if (plat::Sprite* deck = plat::Sprite::create(kSpiralCardPicture))
        return deck->getContentSize() * kClosedDeckScale;
      return plat::Size();
    case PILE_SHAPE_SPIRAL:
      return cardSize();
    case PILE_SHAPE_HEARTS: {
      const plat::Size card = cardSize();
      // A 100 x 140 card gives a trick pile of 491.25 x 220.08.
      return plat::Size(card.width * kTrickPileWidthInCards, card.height * kTrickPileHeightInCards);
    }
    case PILE_SHAPE_RANDOM:
      return cardSize() * 0.6f;
    default:
      return plat::Size();
  }
}

bool PileSprite::createLayer(const plat::Size& size) {
  if (!initWithColor(plat::Color4B(0, 0, 0, 0), size.width, size.height)) return false;
  setOpacity(0);
  setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  // With the anchor honoured, setPosition places the pile's centre rather than its lower left
  // corner.
  setIgnoreAnchorPointForPosition(false);
  addTouches();
  return true;
}

void PileSprite::addTouches() {
  auto* listener = plat::EventListenerTouchOneByOne::create();
  // A touch that onTap accepts goes no further to listeners behind the pile; one it refuses still
  // reaches them.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](plat::Touch* touch, plat::Event* event) { return onTap(touch, event); };
  listener->onTouchEnded = [](plat::Touch*, plat::Event*) {};
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool PileSprite::onTap(plat::Touch* touch, plat::Event*) {
  plat::Node* parent = getParent();
  const plat::Vec2 location = parent ? parent->convertTouchToNodeSpace(touch) : plat::Vec2();
  // The bounding box is in the parent's coordinates, which is why the touch is converted to the
  // parent's space and not to the pile's own.
  if (!getBoundingBox().containsPoint(location)) return false;
  // The throw happens as the finger goes down; the touch is claimed whatever comes of it.
  throwSelectedCard();
  return true;
}

void PileSprite::initOption(const PileModel& model, int viewPileIndex) {
  model_ = model;
  boundIndex_ = viewPileIndex;
}

GamePlayLayer* PileSprite::tableLayer() const {
  // On the table sprite, which is on the table layer.
  plat::Node* node = getParent();
  // Looks at the parent and at most two nodes above it. The table sprite is the first and the
  // layer normally the second, so deeper nesting would leave the pile without a view.
  for (int depth = 0; node && depth < 3; ++depth, node = node->getParent())
    if (auto* layer = dynamic_cast<GamePlayLayer*>(node)) return layer;
  return nullptr;
}

MainView* PileSprite::getMainViewController() const {
  GamePlayLayer* layer = tableLayer();
  MainView* shown = layer ? layer->getGameViewController() : nullptr;
  // The stored pointer is only compared, never followed, so it may outlive its view. A mismatch
  // means the layer now shows another view, and the pile then answers to none.
  if (m_viewController && m_viewController != shown) return nullptr;
  return shown;
}

// The pointer leads into the view's vector or into this sprite's own copy. Fetch it anew for each
// use, since a change to the view's list can move or replace the element.
PileModel* PileSprite::getPileModel() const {
  if (MainView* view = getMainViewController()) {
    std::vector<PileModel>* piles = view->getPiles();
    if (piles && boundIndex_ >= 0 && static_cast<size_t>(boundIndex_) < piles->size())
      return &(*piles)[static_cast<size_t>(boundIndex_)];
  }
  return model_ ? const_cast<PileModel*>(&*model_) : nullptr;
}

plat::Size PileSprite::tableSize() const {
  GamePlayLayer* layer = tableLayer();
  plat::Sprite* table = layer ? layer->getgametable() : nullptr;
  return table ? table->getBoundingBox().size : plat::Size();
}

void PileSprite::keep(plat::Sprite* picture) {
  // The child list holds the reference; the vector beside it has bare pointers, so a picture
  // removed from the pile must leave the vector as well.
  addChild(picture);
  m_imagesOfPileCard.push_back(picture);
}

// ---------------------------------------------------------------- cards

void PileSprite::cardsOnPiles() {
  // Nothing drawn earlier is removed here, so a second call would lay a second set of pictures
  // over the first.
  const PileModel* model = getPileModel();
  if (!model) return;
  const std::vector<Card>& cards = model->cards();
  const plat::Size size = getBoundingBox().size;
  const plat::Vec2 centre(size.width / 2, size.height / 2);
  switch (model->getShape()) {
    case PILE_SHAPE_DEFAULT:
      // One picture stands for the whole deck, however many cards it holds. Like the spiral backs,
      // it is added without keep() and so is missing from getImagesOfPileCard().
      if (!cards.empty()) {
        if (plat::Sprite* deck = plat::Sprite::create(kClosedDeckPicture)) {
          deck->setPosition(centre);
          addChild(deck);
        }
      }
      break;
    case PILE_SHAPE_SPIRAL:
      for (size_t i = 0; i < cards.size(); ++i) {
        plat::Sprite* back = plat::Sprite::create(kSpiralCardPicture);
        if (!back) break;
        // Anchored at its top middle, each back hangs from the pile's centre and turns about that
        // point, which makes the fan.
        back->setAnchorPoint(plat::Vec2(0.5f, 1.0f));
        back->setRotation(kSpiralStepDegrees * static_cast<float>(i));
        back->setScale(kClosedDeckScale);
        back->setPosition(centre);
        addChild(back);
      }
      break;
    case PILE_SHAPE_HEARTS: {
      // The cards of this trick, each towards the seat of its player.
      MainView* view = getMainViewController();
      GamePlayLayer* layer = tableLayer();
      // The model's cards only decide whether anything is drawn; the pictures come from the view's
      // record of who played which card.
      if (cards.empty() || !view) break;
      for (const auto& [playerId, card] : view->getPlayersCardInfo()) {
        CardPicture* picture = CardPicture::create(card);
        if (!picture) continue;
        picture->setScale(kTrickCardScale);
        // A player without a seat sprite is placed as if seated at (0, 0).
        SpriteProperty* seat = layer ? layer->getSpriteInfoOfPlayer(playerId) : nullptr;
        const tablegeometry::TrickCardPlacement place = tablegeometry::trickCardPlacement(
            seat ? seat->getPosition() : plat::Vec2(), tableSize(), size);
        picture->setAnchorPoint(place.anchor);
        picture->setPosition(place.position);
        keep(picture);
      }
      break;
    }
    case PILE_SHAPE_RANDOM:
      for (const Card& card : cards) {
        const int step = randomStep();
        CardPicture* picture = CardPicture::create(card);
        if (!picture) continue;
        picture->setScale(kRandomCardScale);
        picture->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
        // A step of -3 turns the card by -120 degrees.
        picture->setRotation(kRandomStepDegrees * static_cast<float>(step));
        picture->setPosition(centre);
        keep(picture);
      }
      break;
  }
}

// Only draws: the model's card list is not changed. Everything lands on the pile passed in, whose
// model also chooses the shape.
void PileSprite::addCard(const Card* card, PileSprite* pile, SpriteProperty* seat) {
  if (!card || !pile || !pile->getPileModel()) return;
  const int step = randomStep();
  const PileModel* model = pile->getPileModel();
  const plat::Size size = pile->getBoundingBox().size;
  CardPicture* picture = nullptr;
  bool placed = false;
  switch (model->getShape()) {
    case PILE_SHAPE_DEFAULT:
      picture = CardPicture::createWithFile(*card, kClosedDeckPicture);
      if (picture) picture->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
      break;
    case PILE_SHAPE_SPIRAL:
      picture = CardPicture::create(*card);
      break;
    case PILE_SHAPE_HEARTS:
      picture = CardPicture::create(*card);
      if (picture) {
        picture->setScale(kTrickCardScale);
        const tablegeometry::TrickCardPlacement place = tablegeometry::trickCardPlacement(
            seat ? seat->getPosition() : plat::Vec2(), pile->tableSize(), size);
        picture->setAnchorPoint(place.anchor);
        picture->setPosition(place.position);
        placed = true;
      }
      break;
    case PILE_SHAPE_RANDOM: {
      picture = CardPicture::create(*card);
      const int held = static_cast<int>(model->cards().size());
      if (picture) {
        picture->setScale(kRandomCardScale);
        picture->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
        // The turn grows with the cards the model holds at this moment: with three held, a step of
        // 2 gives 40 x 2 x 2 = 160 degrees, while with one held the card lies straight.
        picture->setRotation(kRandomStepDegrees * static_cast<float>(step) * static_cast<float>(held - 1));
      }
      break;
    }
  }
  if (!picture) return;
  // Trick cards already have their place towards the seat; centring them here would undo it.
  if (!placed) picture->setPosition(size.width / 2, size.height / 2);
  pile->keep(picture);
}

// ---------------------------------------------------------------- placing

void PileSprite::setPilePos(const plat::Vec2& position) {
  m_initialPos = position;
  GamePlayLayer* layer = tableLayer();
  MainView* view = layer ? layer->getGameViewController() : nullptr;
  PileModel* model = getPileModel();
  // Without a view there are no rows and columns to work the cell out from, so the pile still
  // moves but the model keeps its former cell.
  if (view && model) {
    const std::optional<tablegeometry::GridCell> cell = tablegeometry::gridCellOf(
        position, tableSize(), view->getRows(), view->getColumns(), getContentSize());
    if (cell) model->setpilePositionOnGrid({cell->first, cell->second});
  }
  setPosition(position);
}
