// One pile on the table grid: an invisible coloured layer of the pile's size
// on the table sprite that draws the pile's cards by the pile's shape and
// takes the tap that throws the local player's selected hand card.
//
// Why-note: the pile is bound to the view controller's pile at its index in
// the view's list and reads that live model through its table layer, so the
// sprite always shows the controller's current model object; off the table,
// or once the view is gone, it falls back to the copy it was built with.
#pragma once

#include <optional>
#include <vector>

#include "Classes/game/TableObjects.h"
#include "platform/engine/Layer.h"

namespace plat {
class Event;
class Sprite;
class Touch;
}  // namespace plat

class Card;
class GamePlayLayer;
class MainView;
class SpriteProperty;

class PileSprite : public plat::LayerColor {
 public:
  static constexpr const char* kClosedDeckPicture = "card_deck.png";
  static constexpr const char* kSpiralCardPicture = "deck_of_cards.png";
  static constexpr const char* kSizingCardFrame = "Card_joker.png";

  // Not yet initialised: createLayer gives it its size.
  static PileSprite* create();
  // The size of a pile of that shape (zero for an unknown shape).
  static plat::Size sizeForShape(int shape);

  // Transparent, of `size`, positioned by its centre; takes taps.
  bool createLayer(const plat::Size& size);
  void addTouches();
  // The pile's model: a copy, and the index of the view's pile it shows
  // (-1: none).
  void initOption(const PileModel& model, int viewPileIndex = -1);
  void bindToViewPile(int viewPileIndex) { boundIndex_ = viewPileIndex; }
  int getBoundPileIndex() const { return boundIndex_; }
  // The live model (see the note above); null before initOption.
  PileModel* getPileModel() const;
  // The table's view controller, set before the sprite is built. It is used
  // only while it is still the table layer's; a pile given none reads its
  // layer's.
  void setMainViewController(MainView* view) { m_viewController = view; }
  // The view controller of the table this pile is on, or null.
  MainView* getMainViewController() const;
  void addListener() {}

  std::vector<plat::Sprite*> getImagesOfPileCard() const { return m_imagesOfPileCard; }
  void setImagesOfPileCard(std::vector<plat::Sprite*> images) { m_imagesOfPileCard = std::move(images); }

  // Draws the pile's cards by its shape; once, when the pile is on the table.
  void cardsOnPiles();
  // One more card on `pile` (this pile), played by the player of `seat`.
  void addCard(const Card* card, PileSprite* pile, SpriteProperty* seat);
  // Places the pile and notes its grid cell in the model.
  void setPilePos(const plat::Vec2& position);
  const plat::Vec2& getInitialPos() const { return m_initialPos; }

 protected:
  PileSprite() = default;

 private:
  bool onTap(plat::Touch* touch, plat::Event* event);
  // The tap's throw of the selected hand card.
  void throwSelectedCard();
  GamePlayLayer* tableLayer() const;
  plat::Size tableSize() const;
  // Adds a card picture to the pile and to the pictures later steps remove.
  void keep(plat::Sprite* picture);

  std::vector<plat::Sprite*> m_imagesOfPileCard;  // children
  MainView* m_viewController = nullptr;  // not owned
  plat::Vec2 m_initialPos;
  std::optional<PileModel> model_;
  int boundIndex_ = -1;
};
