// The local hand on a shown table: the fan and linear layouts and their
// re-layout, the deal on the driven clock, the hit tests, and real touches
// that select, raise, reorder and throw cards, turning into throws through
// the hub.
#include <gtest/gtest.h>

#include "Classes/table/CardGeometry.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/TableRandom.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/engine/Director.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using Move = TableFake::CardMove;

// The expected places below are worked out for a table of this size: 480 is its middle line, and
// the fan rests at 0.015 * 640 = 9.6 from the bottom.
constexpr float kW = 960;
constexpr float kH = 640;

// Ids count up from firstId, and the value starts again at 1 after thirteen cards while the suit
// moves on by one. So clubs(20) ends with seven cards of the next suit, and card 13 has value 1
// and suit 2. Tests that need two deals apart give each its own firstId.
std::vector<Card> clubs(int count, int firstId = 100) {
  std::vector<Card> cards;
  for (int i = 0; i < count; ++i)
    cards.emplace_back(static_cast<CardValue>(i % 13 + 1), static_cast<CardSuit>(i / 13 % 4 + 1), firstId + i);
  return cards;
}

// Each test builds a table with showGame, puts cards in the hand with deal, and then drives
// touches or the clock through the engine. The outcome is read in three places: the order of the
// hand, the table state, and the moves the fake table recorded in thrown().
class HandCardsTest : public TableFixture {
 protected:
  // Four seats (me at 0), pile 1 the addable trick pile, pile 2 magnetic
  // when asked; the game running, my turn open and the table ready to
  // take my card.
  void showGame(CardShape shape, bool magneticPile = false, bool started = true) {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", 5),
                                       seatRecord(2, "c@x", "Cal", 5), seatRecord(3, "d@x", "Dan", 5)});
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7));
    if (magneticPile) {
      // This pile takes no cards itself; being magnetic is what makes a dragged card ask to
      // declare when it comes over it. Its number, 2, is the tag that pile(2) looks up.
      PileInfo magnet = pileRecord(2, PILE_SHAPE_DEFAULT, 14, 0, {baseCard(1, 1, 2)});
      magnet.addable = false;
      magnet.magnetic = true;
      record.pileVector->piles.push_back(magnet);
    }
    showTable(record);
    hub->removeMessageDialog();
    // The pile sprites are built from the view's piles, so the table has to be shown first.
    // Without them pile(1) would have nothing for the tests to tap or drop on.
    layer()->setPileSpritesWithPile(view()->getPiles());
    view()->setHandCardShape(shape);
    // Stopping here keeps the table state below TS_GAME_STARTED, which is the case where a linear
    // hand is dealt card by card on the clock instead of being laid out at once.
    if (!started) return;
    view()->setGameStarted();
    giveTurnTo(kMe);
  }
  // The turn runs for 15 seconds from now. Only for my own seat is the table also put in the state
  // that accepts a card; for another seat this helper changes the turn information and makes no
  // call to close a throw opened earlier.
  void giveTurnTo(const std::string& player) {
    const double now = ScreenHelpers::GetUTCTimeIntervalSince1970();
    TurnReceivedInfo turn;
    turn.setPlayerId(player);
    turn.setStartTime(now);
    turn.setEndTime(now + 15);
    view()->setTurnInfo(&turn);
    if (player == kMe) view()->setStateCanThrowCard();
  }
  // An empty list still arrives as a valid pointer to no cards. The null case is a different one
  // and has to be called on the layer directly.
  void deal(const std::vector<Card>& cards) { layer()->setCardSpriteWithCard(&cards); }
  // Returns a copy of the list, so a copy kept across a throw, swap or removal shows the old
  // order. Tests call it again after each change and keep only the card pointers they need.
  std::vector<CardSprite*> hand() const { return layer()->getVectorOfCardSprite(); }
  std::vector<int> handIds() const {
    std::vector<int> ids;
    for (CardSprite* card : hand()) ids.push_back(card->getCard()->getCardId());
    return ids;
  }
  // A card's tag is its index in the hand, and whatever inserts, removes or swaps cards has to
  // renumber the rest. After the card at 1 leaves a hand of five, the card that was at 2 must
  // carry tag 1.
  void expectTagsAreIndices() const {
    const std::vector<CardSprite*> cards = hand();
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->getTag(), static_cast<int>(i));
  }
  PileSprite* pile(int tag) const { return layer()->getPileSprite(tag); }
  std::vector<Move>& thrown() { return tableFake().thrown; }
  // A point on the card's own face that no later card covers.
  static plat::Vec2 onLinearCard(CardSprite* card) {
    // In a wide hand each card covers the right part of the one before it. With twenty cards only
    // about 45.8 of a card's 90 stays visible, so the point is taken 8 in from the left edge, not
    // at the middle.
    const plat::Rect box = testsupport::EngineDriver::boxOnScreen(card);
    return plat::Vec2(box.getMinX() + 8, box.getMidY());
  }
};

// ---------------------------------------------------------------- geometry

TEST_F(HandCardsTest, FanPlacesByCount) {
  struct Case {
    int count;
    std::vector<int> rotations;
    std::vector<float> xs;
  };
  // The card at index count / 2 stands upright at 480, and each place away from it adds 8 degrees
  // and 20 in x. With 14 cards the middle index is 7, so the first card gets (0 - 7) * 8 = -56
  // degrees and 480 - 140 = 340. An even hand therefore has one card more on the left.
  const std::vector<Case> cases = {
      {1, {0}, {480}},
      {2, {-8, 0}, {460, 480}},
      {13, {-48, -40, -32, -24, -16, -8, 0, 8, 16, 24, 32, 40, 48}, {360, 380, 400, 420, 440, 460, 480, 500, 520, 540, 560, 580, 600}},
      {14, {-56, -48, -40, -32, -24, -16, -8, 0, 8, 16, 24, 32, 40, 48}, {340, 360, 380, 400, 420, 440, 460, 480, 500, 520, 540, 560, 580, 600}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.count; ++i) {
      const cardgeometry::CardPlacement place = cardgeometry::fanPlacement(i, c.count, plat::Size(kW, kH));
      EXPECT_EQ(place.rotation, c.rotations[static_cast<size_t>(i)]) << c.count << " card " << i;
      EXPECT_FLOAT_EQ(place.position.x, c.xs[static_cast<size_t>(i)]) << c.count << " card " << i;
      EXPECT_FLOAT_EQ(place.position.y, 0.015f * kH);
    }
  }
}

TEST_F(HandCardsTest, LinearHandCentresWhenNarrowAndOverlapsFromTheLeftWhenWide) {
  // Eight cards of 108 fit in 960 with 96 to spare.
  EXPECT_FLOAT_EQ(cardgeometry::linearStartX(8, 108, kW), 48);
  EXPECT_FLOAT_EQ(cardgeometry::linearStep(8, 108, kW), 108);
  // The deal begins at the place of the rightmost card: 48 + 7 * 108 = 804, the same as 960 - 108
  // - 48.
  EXPECT_FLOAT_EQ(cardgeometry::dealStartX(8, 108, kW), 960 - 108 - 48);
  // Twenty do not: they overlap from the left edge to the right edge.
  EXPECT_FLOAT_EQ(cardgeometry::linearStartX(20, 108, kW), 0);
  // The first card's left edge is at 0 and the last one's at 852, which leaves 19 gaps of about
  // 44.84 between twenty cards and puts the last right edge exactly on 960.
  EXPECT_FLOAT_EQ(cardgeometry::linearStep(20, 108, kW), (960 - 108) / 19.0f);
  EXPECT_FLOAT_EQ(cardgeometry::dealStartX(20, 108, kW), 960 - 108);
  // A single card wider than the table would take the overlapping branch, where the gap is divided
  // by count - 1, here zero. The step has to fall back to the card's width.
  EXPECT_FLOAT_EQ(cardgeometry::linearStep(1, 108, 100), 108) << "one card has no step";
}

TEST_F(HandCardsTest, AThrownCardLandsTowardsItsThrowersEdge) {
  const plat::Size table(800, 400);
  const plat::Size pileSize(100, 50);
  const plat::Vec2 pileAt(400, 200);
  struct Case {
    const char* seat;
    plat::Vec2 at;
    plat::Vec2 landing;
  };
  // The landing is the pile's centre plus a shift for each edge the seat lies on. A left seat
  // gives x 400 - 50 and a right one 400 + 50, with y up 30 in the upper half or down 15 in the
  // lower. A top seat adds 25 to y and moves x by 40 towards its side; a bottom seat takes 20 from
  // y and leaves x alone. In a corner both shifts add up: at the top left x is 400 - 50 - 40 = 310
  // and y is 200 + 30 + 25 = 255.
  const std::vector<Case> cases = {
      {"left, upper half", {0, 300}, {350, 230}},
      {"left, lower half", {0, 100}, {350, 185}},
      {"left, middle", {0, 200}, {350, 200}},
      {"right, upper half", {800, 300}, {450, 230}},
      {"top, left of middle", {200, 400}, {360, 225}},
      {"top, right of middle", {600, 400}, {440, 225}},
      {"top, middle", {400, 400}, {400, 225}},
      {"bottom (mine)", {400, 0}, {400, 180}},
      {"top left corner", {0, 400}, {350 - 40, 230 + 25}},
      {"bottom left corner", {0, 0}, {350, 200 - 15 - 20}},
  };
  for (const Case& c : cases) {
    const plat::Vec2 landing = cardgeometry::throwLanding(c.at, pileAt, pileSize, table);
    EXPECT_FLOAT_EQ(landing.x, c.landing.x) << c.seat;
    EXPECT_FLOAT_EQ(landing.y, c.landing.y) << c.seat;
  }
}

TEST_F(HandCardsTest, HitTestsOfTheSegmentsAndPolygons) {
  using V = plat::Vec2;
  // The result tells on which side of the line through the first two points the third one lies: 2
  // for a left turn, 1 for a right turn, 0 for a straight line. (1, 2) lies above the diagonal,
  // (2, 1) below it.
  EXPECT_EQ(CardSprite::orientation(V(0, 0), V(4, 4), V(1, 2)), 2);
  EXPECT_EQ(CardSprite::orientation(V(0, 0), V(4, 4), V(2, 1)), 1);
  EXPECT_EQ(CardSprite::orientation(V(0, 0), V(4, 4), V(2, 2)), 0);
  // The cross product is 1 * 1 - 1 * 1.4 = -0.4 here. Sizes under 1 are treated as zero, so a
  // point a little off the line still counts as on it.
  EXPECT_EQ(CardSprite::orientation(V(0, 0), V(1, 1), V(2, 2.4f)), 0) << "below 1 in size counts as collinear";
  // The point being tested is the middle argument; the segment runs from the first to the third.
  EXPECT_TRUE(CardSprite::onSegment(V(0, 0), V(2, 2), V(4, 4)));
  EXPECT_TRUE(CardSprite::onSegment(V(0, 0), V(4, 4), V(4, 4))) << "ends included";
  EXPECT_FALSE(CardSprite::onSegment(V(0, 0), V(5, 5), V(4, 4)));
  EXPECT_TRUE(CardSprite::doIntersect(V(0, 0), V(4, 4), V(0, 4), V(4, 0)));
  EXPECT_FALSE(CardSprite::doIntersect(V(0, 0), V(1, 1), V(3, 0), V(4, 1)));
  EXPECT_TRUE(CardSprite::doIntersect(V(0, 0), V(4, 0), V(2, 0), V(6, 0))) << "collinear, overlapping";
  EXPECT_FALSE(CardSprite::doIntersect(V(0, 0), V(1, 0), V(2, 0), V(3, 0))) << "collinear, apart";

  // The corners go round in order, as the edges are taken between neighbours. The lower left edge
  // is the line x + y = 50: (50, 40) is well inside it, (25, 25) lies on it and counts as inside,
  // and (5, 5) is outside although the surrounding box holds it.
  const V diamond[4] = {V(50, 0), V(100, 50), V(50, 100), V(0, 50)};
  EXPECT_TRUE(CardSprite::isInside(diamond, 4, V(50, 40)));
  EXPECT_FALSE(CardSprite::isInside(diamond, 4, V(5, 5))) << "a corner of the box, outside the diamond";
  EXPECT_TRUE(CardSprite::isInside(diamond, 4, V(25, 25))) << "on a slanted edge";
  EXPECT_FALSE(CardSprite::isInside(diamond, 2, V(50, 50))) << "fewer than three corners";
}

TEST_F(HandCardsTest, TheFanCardsOutlineFollowsItsTurnBothWays) {
  showGame(CARD_SHAPE_FLOWER);
  deal(clubs(1));
  CardSprite* card = hand().at(0);
  // Both signs are tried because the corners change places in the box when the card leans the
  // other way; an outline that turned in one direction only would pass half of this.
  for (int rot : {30, -30}) {
    card->setRot(rot);
    const plat::Rect box = card->getBoundingBox();
    EXPECT_TRUE(CardSprite::checkTouchLocation(card, plat::Vec2(box.getMidX(), box.getMidY()))) << rot;
    // The box's corners lie outside the turned card.
    EXPECT_FALSE(CardSprite::checkTouchLocation(card, plat::Vec2(box.getMinX() + 1, box.getMinY() + 1))) << rot;
    EXPECT_FALSE(CardSprite::checkTouchLocation(card, plat::Vec2(box.getMaxX() - 1, box.getMaxY() - 1))) << rot;
  }
  // Upright, the card fills its box, so the same point one in from the corner is now a hit. That
  // shows the misses above come from the turn and not from a margin at the edge.
  card->setRot(0);
  const plat::Rect box = card->getBoundingBox();
  EXPECT_TRUE(CardSprite::checkTouchLocation(card, plat::Vec2(box.getMinX() + 1, box.getMinY() + 1)));
}

// ---------------------------------------------------------------- layouts

TEST_F(HandCardsTest, AFanOfThirteenTurnsAboutTheCentreLine) {
  showGame(CARD_SHAPE_FLOWER);
  deal(clubs(13));
  ASSERT_EQ(hand().size(), 13u);
  expectTagsAreIndices();
  for (int i = 0; i < 13; ++i) {
    CardSprite* card = hand()[static_cast<size_t>(i)];
    const cardgeometry::CardPlacement place = cardgeometry::fanPlacement(i, 13, plat::Size(kW, kH));
    EXPECT_EQ(card->getRot(), place.rotation);
    EXPECT_EQ(card->getInitialPos(), place.position);
    // The card is anchored at its bottom centre, so it turns about its foot and its x is that of
    // its centre line. The fan's places rely on this: the middle card stands on 480 whatever its
    // width.
    EXPECT_EQ(card->getAnchorPoint(), plat::Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(card->getScale(), 0.9f);
  }
  // A fan with cards has its own area and no drop area. The drop area belongs to the linear hand,
  // and to an empty hand of either shape.
  plat::Node* area = layer()->getChildByTag(GamePlayLayer::kFanAreaTag);
  ASSERT_NE(area, nullptr);
  EXPECT_FLOAT_EQ(area->getBoundingBox().getMidX(), 480);
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kDropAreaTag), nullptr);
}

TEST_F(HandCardsTest, ALinearHandDuringPlayIsLaidOutAtOnce) {
  struct Case {
    int count;
    float firstX;
    float step;
  };
  // The drawn cards are 90 wide. Eight take 720 and leave 240, so the first starts at 120 and the
  // step is 90. Twenty do not fit, so they start at 0 and share 870 over 19 gaps, about 45.79
  // each.
  for (const Case& c : std::vector<Case>{{8, 120, 90}, {20, 0, (960 - 90) / 19.0f}}) {
    showGame(CARD_SHAPE_LINEAR);
    deal(clubs(c.count));
    // No time has passed since the deal: once the game runs, the cards must all be there without
    // the clock moving.
    ASSERT_EQ(hand().size(), static_cast<size_t>(c.count));
    expectTagsAreIndices();
    for (int i = 0; i < c.count; ++i)
      EXPECT_NEAR(hand()[static_cast<size_t>(i)]->getInitialPos().x, c.firstX + c.step * i, 0.01) << c.count;
    plat::Node* area = layer()->getChildByTag(GamePlayLayer::kDropAreaTag);
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->getContentSize().height, 140 * 0.9f);
    EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kCardHolderTag), nullptr);
    EXPECT_LE(hand().back()->getBoundingBox().getMaxX(), 960.01f) << "the last card stays on the screen";
    // The re-layout puts every card where the first layout did.
    hand().back()->setPos(0, 50);
    view()->setPositionOfHandCard(0);
    EXPECT_NEAR(hand().back()->getInitialPos().x, c.firstX + c.step * (c.count - 1), 0.01);
  }
}

TEST_F(HandCardsTest, BeforeTheGameTheLinearHandIsDealtOneCardEveryFiftiethOfASecond) {
  showGame(CARD_SHAPE_LINEAR, false, /*started=*/false);
  ASSERT_LT(view()->getTableState(), TS_GAME_STARTED);
  deal(clubs(8));
  // Before the game, deal only starts the sequence. Cards join the hand as the clock runs: one by
  // 60 ms, three by 160 ms and all eight by 560 ms.
  EXPECT_TRUE(hand().empty());
  engine->advanceMs(60);
  ASSERT_EQ(hand().size(), 1u);
  EXPECT_EQ(hand()[0]->getCard()->getCardId(), 107) << "the last card comes first, at the right";
  engine->advanceMs(100);
  EXPECT_EQ(hand().size(), 3u);
  engine->advanceMs(400);
  ASSERT_EQ(hand().size(), 8u);
  // The cards arrive from last to first, so each new one goes in at the front and the others move
  // up an index. The finished hand reads in the order given to deal, with its tags renumbered to
  // match.
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
  expectTagsAreIndices();
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(hand()[static_cast<size_t>(i)]->getInitialPos().x, 120 + 90 * i, 0.01);
    // The resting place and the actual position are both checked, as a card still on its way would
    // have the first right and the second not.
    EXPECT_NEAR(hand()[static_cast<size_t>(i)]->getPositionX(), 120 + 90 * i, 0.01);
  }
  // A new deal replaces the hand, never adds to it.
  deal(clubs(3, 200));
  engine->advanceMs(500);
  EXPECT_EQ(handIds(), (std::vector<int>{200, 201, 202}));
  // A wide hand's deal ends with its first card on the left edge.
  deal(clubs(20, 300));
  engine->advanceMs(1200);
  ASSERT_EQ(hand().size(), 20u);
  // The wide deal starts at 870 and goes left by about 45.79 for each card; after 19 steps the
  // first card is at 0.
  EXPECT_NEAR(hand().front()->getInitialPos().x, 0, 0.05);
  EXPECT_NEAR(hand().back()->getInitialPos().x, 960 - 90, 0.05);
}

TEST_F(HandCardsTest, AnEmptyHandOnlyHasItsDropAreaAndHolder) {
  showGame(CARD_SHAPE_FLOWER);
  // The shape is still the fan here, yet with no cards the layer falls back to the drop area and
  // the holder.
  deal({});
  EXPECT_TRUE(hand().empty());
  EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kDropAreaTag), nullptr);
  EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kCardHolderTag), nullptr);
  // A null list must be accepted like an empty one and leave the drop area in place.
  layer()->setCardSpriteWithCard(nullptr);
  EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kDropAreaTag), nullptr);
}

TEST_F(HandCardsTest, CardsJoiningTheHandTakeTheNextIndices) {
  showGame(CARD_SHAPE_LINEAR);
  // Nothing was dealt before this, so the first two cards take indices 0 and 1. The later card
  // goes behind them at 2, whatever its value or id.
  layer()->drawCardSprite(clubs(2));
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101}));
  expectTagsAreIndices();
  ASSERT_NE(view()->getMyPlayer()->getHandCards(), nullptr);
  EXPECT_EQ(view()->getMyPlayer()->getHandCards()->size(), 2u) << "my player holds copies too";
  layer()->drawCardSprite(clubs(1, 300));
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 300}));
  expectTagsAreIndices();
}

TEST_F(HandCardsTest, SortPutsClubsDiamondsSpadesHeartsWithAcesHigh) {
  showGame(CARD_SHAPE_LINEAR);
  // The ids are numbered in dealt order, so 1, 2, 3, 4 means the hand is still unsorted.
  deal({Card(Two, EHeart, 1), Card(Ace, EClubs, 2), Card(King, EClubs, 3), Card(Five, ESpade, 4)});
  layer()->addSortButton();
  auto* button = dynamic_cast<plat::Widget*>(layer()->getChildByTag(GamePlayLayer::kSortButtonTag));
  ASSERT_NE(button, nullptr);
  // Only a finished tap sorts.
  layer()->sortButtonPressed(button, plat::Widget::TouchEventType::MOVED);
  layer()->sortButtonPressed(button, plat::Widget::TouchEventType::CANCELED);
  EXPECT_EQ(handIds(), (std::vector<int>{1, 2, 3, 4}));
  engine->advanceMs(1000);
  engine->tapNode(button);
  // Suit counts before value: both clubs come first, the king ahead of the ace, then the spade,
  // and the two of hearts is last although it has the lowest value.
  EXPECT_EQ(handIds(), (std::vector<int>{3, 2, 4, 1}));
  expectTagsAreIndices();
  // Reordering the list alone is not enough. The cards have to be laid out again, or they would
  // stay on screen in the old order.
  EXPECT_LT(hand()[0]->getInitialPos().x, hand()[1]->getInitialPos().x);
  // The button sits on the drop area at the left edge.
  const plat::Rect box = button->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMinX(), 0);
  EXPECT_FLOAT_EQ(box.getMinY(), layer()->getChildByTag(GamePlayLayer::kDropAreaTag)->getBoundingBox().getMaxY());
}

// ---------------------------------------------------------------- gestures

TEST_F(HandCardsTest, ALinearTapSelectsAndRaisesWhenAThrowIsAllowed) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(8));
  CardSprite* card = hand()[3];
  const plat::Vec2 rest = card->getInitialPos();
  engine->tap(onLinearCard(card));
  EXPECT_EQ(layer()->getSelectedCard(), card);
  // The hand rests at y = 0, so the raise of 0.4 of the card's height is also its whole y.
  EXPECT_NEAR(card->getPositionY(), 0.4f * card->getBoundingBox().size.height, 0.01);
  EXPECT_EQ(card->getInitialPos(), rest) << "the resting place stays";
  // The same card again changes nothing.
  engine->tap(onLinearCard(card));
  EXPECT_EQ(layer()->getSelectedCard(), card);
  // Another card: the first goes home, the new one is selected.
  CardSprite* other = hand()[5];
  engine->tap(onLinearCard(other));
  EXPECT_EQ(layer()->getSelectedCard(), other);
  // The card goes back to its stored resting place, which works only because raising it left that
  // place alone.
  EXPECT_EQ(card->getPosition(), rest);
  EXPECT_TRUE(thrown().empty());
}

TEST_F(HandCardsTest, ATapThatIsNotAllowedActsAsADrop) {
  struct Case {
    const char* name;
    const char* gameType;
    bool selects;
  };
  for (const Case& c : std::vector<Case>{{"classic, another's turn", "classic", false}, {"pro, another's turn", "pro", true}}) {
    showGame(CARD_SHAPE_LINEAR);
    hub->setGameType(c.gameType);
    // showGame has opened my turn, so it is passed to Bea before the tap. In a classic game the
    // tap then counts as a drop and the card returns home; in a pro game it may still be selected,
    // but not thrown here.
    giveTurnTo("b@x");
    deal(clubs(8));
    CardSprite* card = hand()[2];
    engine->tap(onLinearCard(card));
    EXPECT_EQ(layer()->getSelectedCard() == card, c.selects) << c.name;
    EXPECT_EQ(card->getPositionY() > 0, c.selects) << c.name;
  }
  // The hub keeps the type it was given, so the last case's value is put back.
  hub->setGameType("classic");
}

TEST_F(HandCardsTest, ALinearDragAboveTheHandThrowsOntoPileOne) {
  showGame(CARD_SHAPE_LINEAR);
  deal({Card(Ace, ESpade, 40), Card(King, EClubs, 13), Card(Five, EHeart, 31)});
  CardSprite* card = hand()[1];
  // The target only has to be above the hand, not on the pile: a linear throw goes to pile 1
  // wherever it is let go up there.
  engine->drag(onLinearCard(card), plat::Vec2(480, 380));
  ASSERT_EQ(thrown().size(), 1u);
  EXPECT_EQ(thrown()[0], (Move{13, 13, 1}));
  EXPECT_EQ(handIds(), (std::vector<int>{40, 31}));
  expectTagsAreIndices();
  const PileModel* trick = pile(1)->getPileModel();
  ASSERT_EQ(trick->cards().size(), 1u);
  EXPECT_EQ(trick->cards().back().getCardId(), 13);
  EXPECT_EQ(pile(1)->getImagesOfPileCard().size(), 1u) << "shown on the pile as from my seat";
  EXPECT_EQ(view()->getTableState(), TS_CARD_THROWN);
  EXPECT_FALSE(layer()->getIsCardThrow());
  // The flag is gone: a second drag throws nothing and the card comes home.
  CardSprite* next = hand()[0];
  // Taken after the first throw, so this is the card's place in the hand of two. The same drag is
  // then repeated, and only the used-up permission makes it end differently.
  const plat::Vec2 rest = next->getInitialPos();
  engine->drag(onLinearCard(next), plat::Vec2(480, 380));
  EXPECT_EQ(thrown().size(), 1u);
  EXPECT_EQ(next->getPosition(), rest);
}

TEST_F(HandCardsTest, WithNoPileOneTheThrowStillGoesOutAndTheCardWaitsInTheHand) {
  // showGame would add pile 1 in any case, so this table is set up by hand without a pile list.
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", 5)});
  showTable(record);
  hub->removeMessageDialog();
  view()->setHandCardShape(CARD_SHAPE_LINEAR);
  view()->setGameStarted();
  giveTurnTo(kMe);
  deal(clubs(3));
  CardSprite* card = hand()[0];
  const plat::Vec2 rest = card->getInitialPos();
  engine->drag(onLinearCard(card), plat::Vec2(480, 380));
  // The move is sent although there is no pile sprite to land on. As nothing can take the card
  // over, it stays in the hand and goes back to its place.
  ASSERT_EQ(thrown().size(), 1u);
  EXPECT_EQ(thrown()[0], (Move{100, 1, 1}));
  EXPECT_EQ(hand().size(), 3u);
  EXPECT_EQ(card->getPosition(), rest);
}

TEST_F(HandCardsTest, TapThenPileThrowsOnceAfterTheFlight) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(5));
  CardSprite* card = hand()[2];
  engine->tap(onLinearCard(card));
  ASSERT_EQ(layer()->getSelectedCard(), card);
  engine->tapNode(pile(1));
  // The second tap comes while the card is already flying and must not start another throw. The
  // move leaves only when the flight ends, between 700 and 900 ms after the tap.
  engine->tapNode(pile(1));
  engine->advanceMs(700);
  EXPECT_TRUE(thrown().empty()) << "the card is still flying";
  engine->advanceMs(200);
  ASSERT_EQ(thrown().size(), 1u);
  EXPECT_EQ(thrown()[0], (Move{102, 3, 1}));
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 103, 104}));
  EXPECT_EQ(layer()->getSelectedCard(), nullptr);
  // A throw started by the second tap would have gone out by now, so the count is checked once
  // more.
  engine->advanceMs(1000);
  EXPECT_EQ(thrown().size(), 1u);
}

// A throw leaves only on the player's own turn, whatever the last trick's
// end let go: each attempt on a fresh table, the events applied as the
// server's pushes bring them (Bea's turn, her card ends the trick, then the
// moment of the case).
TEST_F(HandCardsTest, AThrowGoesOutOnlyOnMyOwnTurn) {
  enum class Moment { AfterATrickEnd, DuringAnothersTurn, OnMyOwnTurn };
  enum class Gesture { DragOntoThePile, TapThenPile };
  struct Case {
    const char* name;
    CardShape shape;
    Gesture gesture;
    Moment moment;
  };
  const Case cases[] = {
      {"fan drop after a trick end", CARD_SHAPE_FLOWER, Gesture::DragOntoThePile, Moment::AfterATrickEnd},
      {"fan drop during another's turn", CARD_SHAPE_FLOWER, Gesture::DragOntoThePile, Moment::DuringAnothersTurn},
      {"fan drop on my turn", CARD_SHAPE_FLOWER, Gesture::DragOntoThePile, Moment::OnMyOwnTurn},
      {"linear drag after a trick end", CARD_SHAPE_LINEAR, Gesture::DragOntoThePile, Moment::AfterATrickEnd},
      {"linear drag during another's turn", CARD_SHAPE_LINEAR, Gesture::DragOntoThePile, Moment::DuringAnothersTurn},
      {"linear drag on my turn", CARD_SHAPE_LINEAR, Gesture::DragOntoThePile, Moment::OnMyOwnTurn},
      {"linear tap then pile after a trick end", CARD_SHAPE_LINEAR, Gesture::TapThenPile, Moment::AfterATrickEnd},
      {"linear tap then pile during another's turn", CARD_SHAPE_LINEAR, Gesture::TapThenPile,
       Moment::DuringAnothersTurn},
      {"linear tap then pile on my turn", CARD_SHAPE_LINEAR, Gesture::TapThenPile, Moment::OnMyOwnTurn},
  };
  // Hands one event straight to the view and lets two seconds pass, so the next step meets the
  // state the event left behind and not one halfway through it.
  auto apply = [&](GameAnimationEvent code, OwnedRecord record) {
    view()->setnextItemProcessTime(-1);
    view()->updateUIOnNetworkEvent(event(code, std::move(record)));
    engine->advanceMs(2000);  // the event's own sequence has run
  };
  // The turn is given through the event and not with giveTurnTo, because the state that this event
  // leaves is what the test is about. Its 15 seconds outlast the two in apply and the gesture
  // after it.
  auto turnOf = [&](const std::string& player) {
    TurnReceivedStruct turn;
    turn.playerTurn = player;
    turn.turnStartTime = ScreenHelpers::GetUTCTimeIntervalSince1970();
    turn.turnEndTime = turn.turnStartTime + 15;
    apply(ANIMATE_PLAYER_TURN_RECEIVED, makeRecord(turn));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showGame(c.shape, false, true);
    thrown().clear();
    deal({Card(Two, EClubs, 2), Card(Five, EClubs, 5), Card(Nine, EClubs, 9)});
    // showGame has already let me throw, so Bea's turn has to take that back before the trick
    // ends.
    turnOf("b@x");
    RoundResult round;
    round.fromPile = 1;
    round.toPile = 2;
    round.cardCount = 1;
    round.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {baseCard(40, 4, 1)}));
    apply(ANIMATE_WINNER_TURN, makeRecord(round));
    // After a trick end with no new turn neither line runs, and Bea is still the last player who
    // was given one.
    if (c.moment == Moment::DuringAnothersTurn) turnOf("c@x");
    if (c.moment == Moment::OnMyOwnTurn) turnOf(kMe);

    CardSprite* card = hand().back();  // drawn on top in the fan
    const plat::Rect box = testsupport::EngineDriver::boxOnScreen(card);
    // A fan card is turned, so a point near its box's edge could miss its outline and the middle
    // is used. A linear card is gripped on the strip that no later card covers.
    const plat::Vec2 grip = c.shape == CARD_SHAPE_FLOWER ? plat::Vec2(box.getMidX(), box.getMidY()) : onLinearCard(card);
    const plat::Rect onto = testsupport::EngineDriver::boxOnScreen(pile(1));
    if (c.gesture == Gesture::DragOntoThePile) {
      engine->drag(grip, plat::Vec2(onto.getMidX(), onto.getMidY()));
    } else {
      engine->tap(grip);
      engine->tapNode(pile(1));
    }
    // The tap's flight sends its move only after more than 700 ms. Checked sooner, the cases that
    // expect no throw would pass even if one were on its way.
    engine->advanceMs(1000);
    const bool mine = c.moment == Moment::OnMyOwnTurn;
    ASSERT_EQ(thrown().size(), mine ? 1u : 0u);
    if (mine) {
      EXPECT_EQ(thrown()[0], (Move{9, 9, 1}));
    }
    EXPECT_EQ(hand().size(), mine ? 2u : 3u);
  }
}

TEST_F(HandCardsTest, APileTapWithoutASelectionOrFlagIsClaimedAndDoesNothing) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(5));
  engine->tapNode(pile(1));
  engine->tap(onLinearCard(hand()[1]));
  // The card was selected while throwing was allowed, and the permission is withdrawn afterwards.
  // The pile's tap has to look at the flag itself, since a selection does not prove it is still
  // set.
  layer()->setIsCardThrow(false);
  engine->tapNode(pile(1));
  engine->advanceMs(1000);
  EXPECT_TRUE(thrown().empty());
  EXPECT_EQ(hand().size(), 5u);
}

TEST_F(HandCardsTest, ACardMissedDuringTheTapFlightIsNotThrown) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(5));
  CardSprite* card = hand()[2];
  engine->tap(onLinearCard(card));
  engine->tapNode(pile(1));
  engine->advanceMs(300);
  // The server played it for me meanwhile.
  layer()->removeCardFromHandsOnMiss(card);
  // With the 300 ms before, this is 1100 ms after the tap, past the end of the flight. The end of
  // the flight must notice that the card is no longer in the hand and send nothing.
  engine->advanceMs(800);
  EXPECT_TRUE(thrown().empty());
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 103, 104}));
}

TEST_F(HandCardsTest, AFanDragAcrossANeighbourSwapsOncePerMove) {
  showGame(CARD_SHAPE_FLOWER);
  deal(clubs(5));
  CardSprite* dragged = hand()[4];  // on top of the others
  const plat::Vec2 start = testsupport::EngineDriver::centreOnScreen(dragged);
  // Both values are copied before the drag, because the swap gives the neighbour the dragged
  // card's place and angle.
  const int neighbourRot = hand()[3]->getRot();
  const plat::Vec2 neighbourRest = hand()[3]->getInitialPos();
  engine->touchDown(start);
  // Far to the left, past both left neighbours in one move: one swap.
  engine->touchMove(plat::Vec2(start.x - 200, start.y));
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 102, 104, 103}));
  expectTagsAreIndices();
  EXPECT_EQ(dragged->getInitialPos(), neighbourRest);
  EXPECT_EQ(dragged->getRot(), neighbourRot);
  // Ten more to the left is less than the 20 between two cards, yet it brings another swap: the
  // limit is one for each move event, not one for a distance.
  engine->touchMove(plat::Vec2(start.x - 210, start.y));
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 104, 102, 103}));
  expectTagsAreIndices();
  // Released away from the fan: home at its new place.
  engine->touchUp(plat::Vec2(start.x - 210, start.y));
  // After two swaps the card sits at index 2 of five, the middle place, so home is now x 480 and
  // upright, not the place where the drag began.
  EXPECT_EQ(dragged->getPosition(), dragged->getInitialPos());
  EXPECT_FLOAT_EQ(dragged->getRotation(), static_cast<float>(dragged->getRot()));
  EXPECT_TRUE(thrown().empty());
}

TEST_F(HandCardsTest, ADragOverAMagneticPileAsksToDeclareOnceAndStopsTheCard) {
  showGame(CARD_SHAPE_LINEAR, /*magneticPile=*/true);
  deal(clubs(5));
  CardSprite* card = hand()[0];
  const plat::Vec2 start = onLinearCard(card);
  // The card hangs from the finger by its bottom centre: its lower left
  // corner comes onto the pile's centre.
  const plat::Vec2 magnet = testsupport::EngineDriver::centreOnScreen(pile(2)) +
                            plat::Vec2(card->getBoundingBox().size.width / 2, 0);
  engine->touchDown(start);
  // The card's box before each move must hold the finger: small steps.
  plat::Vec2 at = start;
  int dialogs = 0;
  // Along the hand first (where the card hangs centred under the finger),
  // then straight up to the pile.
  const plat::Vec2 turn(magnet.x, start.y);
  for (int step = 1; step <= 80 && dialogs == 0; ++step) {
    // f runs from 0 to 2: the first 40 steps go along the hand and the next 40 go up. Step 20 is
    // halfway across, and step 60, with f = 1.5, halfway up. If the dialog never came, the loop
    // would end after step 80 and the check below would fail.
    const float f = static_cast<float>(step) / 40.0f;
    at = f <= 1 ? start + (turn - start) * f : turn + (magnet - turn) * (f - 1);
    engine->touchMove(at);
    dialogs = static_cast<int>(engine->findAll([](plat::Node* n) {
                                        return n->getTag() == CardSprite::kDeclareDialogTag;
                                      }).size());
  }
  ASSERT_EQ(dialogs, 1);
  EXPECT_TRUE(card->isDragBlocked());
  const plat::Vec2 held = card->getPosition();
  // The finger moves on while the dialog is up. The card must stay where it was, and being over
  // the pile still must not open a second dialog.
  engine->touchMove(at + plat::Vec2(30, 30));
  EXPECT_EQ(card->getPosition(), held) << "the card no longer follows";
  EXPECT_EQ(engine->findAll([](plat::Node* n) { return n->getTag() == CardSprite::kDeclareDialogTag; }).size(), 1u);
  // Released above the hand on my turn the card is thrown (and leaves the
  // hand): held here to look at it.
  plat::RefPtr<CardSprite> kept(card);
  engine->touchUp(at + plat::Vec2(30, 30));
  EXPECT_FALSE(card->isDragBlocked());
}

// The hand's cards and the piles carry the view controller; a touched card
// knows its neighbours, and one taken out of the hand mid-touch is no
// longer its neighbour.
TEST_F(HandCardsTest, CardsAndPilesHoldTheViewAndATouchedCardItsNeighbours) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(5));
  for (CardSprite* card : hand()) EXPECT_EQ(card->getDelegate(), view());
  for (PileSprite* pile : layer()->getVectorofPileSprite()) EXPECT_EQ(pile->getMainViewController(), view());
  CardSprite* card = hand()[2];
  EXPECT_EQ(card->getTargetPrevious(), nullptr) << "no touch yet";
  engine->touchDown(onLinearCard(card));
  EXPECT_EQ(card->getTargetPrevious(), hand()[1]);
  EXPECT_EQ(card->getTargetNext(), hand()[3]);
  // Kept before the removal, as the indices shift and hand()[3] would then be a different card.
  CardSprite* next = hand()[3];
  layer()->removeCardFromHandsOnMiss(hand()[1]);
  ASSERT_EQ(card->getTag(), 1);
  // Card 100 is now directly to the left, but it does not take the empty place: the neighbours are
  // those found when the touch began, less any that have left the hand.
  EXPECT_EQ(card->getTargetPrevious(), nullptr) << "taken out of the hand";
  EXPECT_EQ(card->getTargetNext(), next) << "still beside it";
  engine->touchUp(onLinearCard(card));
  // At the left end there is no neighbour to the left.
  engine->touchDown(onLinearCard(hand()[0]));
  EXPECT_EQ(hand()[0]->getTargetPrevious(), nullptr);
  EXPECT_EQ(hand()[0]->getTargetNext(), hand()[1]);
  engine->touchUp(onLinearCard(hand()[0]));
}

// A card or pile whose view controller is not the table's (one a
// resynchronisation replaced) takes no touch and reads no model.
TEST_F(HandCardsTest, AStaleViewControllerIsNotFollowed) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(3));
  // A second controller that is not the table's. The card and the pile are both set back to view()
  // before the test ends, so neither keeps a pointer to this local object.
  MainView other;
  CardSprite* card = hand()[0];
  card->setDelegate(&other);
  engine->tap(onLinearCard(card));
  EXPECT_EQ(layer()->getSelectedCard(), nullptr);
  card->setDelegate(view());
  engine->tap(onLinearCard(card));
  EXPECT_EQ(layer()->getSelectedCard(), card);

  PileSprite* trick = pile(1);
  ASSERT_NE(trick, nullptr);
  trick->setMainViewController(&other);
  // The pile compares what it was given with the table's own controller and answers null when they
  // differ, so callers cannot reach a replaced one through it.
  EXPECT_EQ(trick->getMainViewController(), nullptr);
  trick->setMainViewController(view());
  EXPECT_EQ(trick->getMainViewController(), view());

  // Made for a view directly, as the constructor allows.
  plat::RefPtr<CardSprite> made(new CardSprite(view()));
  // The holder keeps its own reference, so the one that came with new is given back here and the
  // card goes away with the holder.
  made->release();
  EXPECT_EQ(made->getDelegate(), view());
}

TEST_F(HandCardsTest, AMissedTurnDuringADragEndsTheTouchCleanly) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(5));
  CardSprite* card = hand()[1];
  const plat::Vec2 start = onLinearCard(card);
  engine->touchDown(start);
  engine->touchMove(start + plat::Vec2(5, 40));
  layer()->removeCardFromHandsOnMiss(card);
  // The rest of the gesture still reaches a card that has left the hand. Letting go this far above
  // the hand would otherwise be a throw.
  engine->touchMove(start + plat::Vec2(10, 200));
  engine->touchUp(start + plat::Vec2(10, 250));
  EXPECT_TRUE(thrown().empty());
  EXPECT_EQ(handIds(), (std::vector<int>{100, 102, 103, 104}));
  expectTagsAreIndices();
}

TEST_F(HandCardsTest, RemovingAMissedCardWithAndWithoutAMatch) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(4));
  engine->tap(onLinearCard(hand()[0]));
  ASSERT_NE(layer()->getSelectedCard(), nullptr);
  Card stranger(Nine, EHeart, 999);
  CardSprite* noMatch = CardSprite::create(&stranger);
  // The sprite passed in is not one of the hand's own, so a match has to be found through its
  // card. Id 999 matches none and the hand stays whole, while 102 below removes the third card.
  layer()->removeCardFromHandsOnMiss(noMatch);
  EXPECT_EQ(hand().size(), 4u);
  EXPECT_EQ(layer()->getSelectedCard(), nullptr) << "the selection clears either way";
  Card played(Three, EClubs, 102);
  CardSprite* match = CardSprite::create(&played);
  layer()->removeCardFromHandsOnMiss(match);
  EXPECT_EQ(handIds(), (std::vector<int>{100, 101, 103}));
  expectTagsAreIndices();
}

// ---------------------------------------------------------------- pictures

TEST_F(HandCardsTest, SnapshotAFanOfThirteenMidGame) {
  // The seed is fixed so that whatever is placed at random comes out the same on each run and the
  // picture can be compared.
  tablerandom::seed(2);
  showGame(CARD_SHAPE_FLOWER);
  std::vector<Card> cards;
  for (int i = 0; i < 13; ++i) cards.emplace_back(static_cast<CardValue>(i + 1), static_cast<CardSuit>(i % 4 + 1), i);
  deal(cards);
  engine->advanceMs(900);
  EXPECT_TRUE(testsupport::matchesSnapshot("hand_fan_13"));
}

TEST_F(HandCardsTest, SnapshotALinearHandOfThirteenWithARaisedCard) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(13));
  layer()->addSortButton();
  engine->advanceMs(900);
  // The seventh of thirteen cards has neighbours on both sides, so the picture shows the raised
  // card against the overlap: the step is 870 / 12 = 72.5 for cards 90 wide.
  engine->tap(onLinearCard(hand()[6]));
  EXPECT_TRUE(testsupport::matchesSnapshot("hand_linear_13_raised"));
}

TEST_F(HandCardsTest, SnapshotALinearHandOfTwentyOverlapping) {
  showGame(CARD_SHAPE_LINEAR);
  deal(clubs(20));
  engine->advanceMs(900);
  EXPECT_TRUE(testsupport::matchesSnapshot("hand_linear_20"));
}

}  // namespace
