// Seats and piles on a shown table: the card-back fans, the CHEAT button,
// the turn ring, seat replacement, the pile layouts by shape, the trick
// pile's cards by seat, the random pile's rotations and the overlap test.
#include <gtest/gtest.h>

#include "Classes/table/CardPicture.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableRandom.h"
#include "platform/Scheduler.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/ProgressTimer.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;

// Shared ground for the seat and pile tests: a record is built and shown, then the sprites on the
// layer are compared with the model behind view(). Tests may show a table several times, so they
// look seats and piles up again after each show instead of keeping old pointers.
class SeatsAndPilesTest : public TableFixture {
 protected:
  // A four-seat table: me at seat 0, Bea (with `beaCards` cards) at seat 1,
  // Cal at seat 2, and the given piles.
  void showFourSeats(int beaCards = 0, std::vector<PileInfo> piles = {}, bool cheat = false) {
    // Seat 3 gets no record, so the four-seat table has one place free. Cal holds five cards
    // whatever the caller asks for.
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", beaCards),
                                       seatRecord(2, "c@x", "Cal", 5)});
    // The flag has to be in the record before showTable() reads it.
    record.showCheatButtons = cheat;
    if (!piles.empty()) record.pileVector = PileVector{"", "", kTableId, std::move(piles)};
    showTable(record);
    // The piles are laid out by an explicit call here. A model without piles gives null, and the
    // call is then left out.
    if (view()->getPiles()) layer()->setPileSpritesWithPile(view()->getPiles());
  }
  SpriteProperty* seat(int index) const { return layer()->getPlayerSprites().at(index); }
  // Reads the rotations in the order of the seat's own list, so a comparison with an expected
  // vector checks the count, the order and the angles at once.
  static std::vector<float> backRotations(SpriteProperty* seat) {
    std::vector<float> rotations;
    for (plat::Sprite* back : seat->getVectorOfBgCardSprite()) rotations.push_back(back->getRotation());
    return rotations;
  }
  PileSprite* pile(size_t index) const { return layer()->getVectorofPileSprite().at(index); }
};

// The expected fans start at minus the step times half the count, rounded down. Four cards with
// step 20 start at -2 * 20 = -40 and end at 20, so an even count leans to one side; thirteen with
// step 12 run from -6 * 12 = -72 to 72.
TEST_F(SeatsAndPilesTest, CardBacksFanByTheCardCount) {
  struct Case {
    int cards;
    std::vector<float> rotations;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {4, {-40, -20, 0, 20}},
      {13, {-72, -60, -48, -36, -24, -12, 0, 12, 24, 36, 48, 60, 72}},
  };
  for (const Case& c : cases) {
    showFourSeats(c.cards);
    SpriteProperty* bea = seat(1);
    // The box has to exist for the zero-card case too: a player without cards keeps an empty box.
    plat::Node* box = bea->getChildByTag(SpriteProperty::kCardCountBoxTag);
    ASSERT_NE(box, nullptr) << c.cards;
    EXPECT_EQ(backRotations(bea), c.rotations) << c.cards;
    // The backs are the box's only children, so anything else added to the box would break this
    // count.
    EXPECT_EQ(box->getChildrenCount(), c.rotations.size());
    for (size_t i = 0; i < bea->getVectorOfBgCardSprite().size(); ++i) {
      plat::Sprite* back = bea->getVectorOfBgCardSprite()[i];
      // Each back is tagged with its index in the list.
      EXPECT_EQ(back->getTag(), static_cast<int>(i));
      EXPECT_EQ(back->getParent(), box);
      // The anchor is the middle of the right edge, the point the backs fan around.
      EXPECT_EQ(back->getAnchorPoint(), plat::Vec2(1.0f, 0.5f));
      EXPECT_FLOAT_EQ(back->getScale(), 0.6f);
    }
    // My own seat has no box and no backs.
    EXPECT_EQ(seat(0)->getChildByTag(SpriteProperty::kCardCountBoxTag), nullptr);
  }
}

TEST_F(SeatsAndPilesTest, BacksAreRedrawnWhenACardLeavesAndWhenATrickArrives) {
  showFourSeats(5);
  SpriteProperty* bea = seat(1);
  // The same pointer must come back from the seat, since the test changes the count through the
  // view and expects the seat to see it.
  Player* player = view()->getPlayerInfo("b@x");
  ASSERT_EQ(bea->getPlayer(), player) << "the seat reads the view's live record";
  // A card left: the count is read before the drop, the last back goes.
  view()->updateDeckCountOfPlayer("b@x");
  // The model already counts four, yet five is passed: the fan is laid out for the old count and
  // its last back is then dropped.
  bea->redrawBackgroundCards(5, bea->getPosition());
  // Five cards with step 40 run from -80 to 80, and the back at 80 is gone. The others keep their
  // angles; a new fan for four would read -40, -20, 0, 20 instead.
  EXPECT_EQ(backRotations(bea), (std::vector<float>{-80, -40, 0, 40}));
  // A trick of three joins the hand.
  view()->updateDeckCountOfPlayer("b@x", 3);
  // The model is raised first, 5 - 1 + 3 = 7, and the whole fan is then laid out anew: step 22
  // from -3 * 22 = -66.
  bea->addCardToPlayer(3);
  ASSERT_EQ(bea->getVectorOfBgCardSprite().size(), 7u);
  EXPECT_EQ(backRotations(bea), (std::vector<float>{-66, -44, -22, 0, 22, 44, 66}));
  // The tags run from 0 to 6 again, without gaps or doubles left from the earlier fan.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(bea->getVectorOfBgCardSprite()[i]->getTag(), static_cast<int>(i));
}

TEST_F(SeatsAndPilesTest, CheatShowsByTheModelsFlagAndNeverOnMySeat) {
  for (bool flag : {true, false}) {
    showFourSeats(3, {}, flag);
    EXPECT_EQ(seat(1)->getChildByTag(SpriteProperty::kCheatButtonTag)->isVisible(), flag);
    EXPECT_EQ(seat(2)->getChildByTag(SpriteProperty::kCheatButtonTag)->isVisible(), flag);
    plat::Node* mine = seat(0)->getChildByTag(SpriteProperty::kCheatButtonTag);
    // My seat does carry the button node, just hidden, even when the flag is on. Code that looks
    // it up by tag must therefore check visibility, not presence.
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->isVisible());
  }
}

TEST_F(SeatsAndPilesTest, ATurnRingStartedHalfWayFillsTheRestThenGoes) {
  showFourSeats();
  const double now = ScreenHelpers::GetUTCTimeIntervalSince1970();
  TurnReceivedInfo turn;
  turn.setPlayerId(kMe);
  // The turn lasts 15 seconds and 7.5 of them are gone, so the ring has to start at 7.5 / 15 = 50
  // percent.
  turn.setStartTime(now - 7.5);
  turn.setEndTime(now + 7.5);
  // The view needs the turn before the ring starts, because showing the ring marks this record as
  // mine or not, which getTurn() reads below.
  view()->setTurnInfo(&turn);
  SpriteProperty* mine = seat(0);
  mine->showTurnIndicatorTimer(7.5f, turn.getStartTime(), turn.getEndTime());
  auto* ring = dynamic_cast<plat::ProgressTimer*>(mine->getChildByTag(SpriteProperty::kTurnRingTag));
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->getPercentage(), 50.0f);
  EXPECT_NE(mine->getChildByTag(SpriteProperty::kGlowTag), nullptr);
  EXPECT_TRUE(view()->getTurnInfo()->getTurn()) << "my turn is marked mine";
  // 3.75 seconds are half of the 7.5 left, so half of the open 50 percent is filled: 50 + 25 = 75.
  // The tolerance leaves room for frame steps.
  engine->advanceMs(3750);
  EXPECT_NEAR(ring->getPercentage(), 75.0f, 1.0f);
  // Together 7.65 seconds have passed, just beyond the 7.5 left. From here the ring is looked up
  // by tag, as the old pointer may no longer be used.
  engine->advanceMs(3900);
  EXPECT_EQ(mine->getChildByTag(SpriteProperty::kTurnRingTag), nullptr);
  EXPECT_FALSE(view()->getTurnInfo()->getTurn()) << "my time is over";
  EXPECT_NE(mine->getChildByTag(SpriteProperty::kGlowTag), nullptr) << "the glow waits for the next turn";

  // Another player's turn is not mine; hiding takes ring and glow.
  turn.setPlayerId("b@x");
  view()->setTurnInfo(&turn);
  seat(1)->showTurnIndicatorTimer(7.5f, turn.getStartTime(), turn.getEndTime());
  EXPECT_FALSE(view()->getTurnInfo()->getTurn());
  // One call takes down both nodes, while a turn that runs out by itself leaves the glow standing.
  seat(1)->hideGlowOnPlayer();
  EXPECT_EQ(seat(1)->getChildByTag(SpriteProperty::kTurnRingTag), nullptr);
  EXPECT_EQ(seat(1)->getChildByTag(SpriteProperty::kGlowTag), nullptr);
}

TEST_F(SeatsAndPilesTest, ASeatIsReplacedOnlyForAnotherPlayer) {
  showFourSeats();
  SpriteProperty* bea = seat(1);
  // Nothing changed in the model, so adding the sprite again must leave the very same object in
  // place.
  layer()->addSprite(1);
  EXPECT_EQ(seat(1), bea);
  // The name differs but the player id is the same, and the id decides whether a seat is replaced.
  view()->createPlayerMap({seatRecord(1, "b@x", "Bea again")});
  layer()->addSprite(1);
  EXPECT_EQ(seat(1), bea) << "the same player keeps the seat";
  // The extra reference keeps the old seat alive after the table drops it. Without it getParent()
  // below would read a freed object, and a new seat could even get the same address and spoil the
  // comparison.
  plat::RefPtr<SpriteProperty> old(bea);
  view()->createPlayerMap({seatRecord(1, "f@x", "Fay")});
  layer()->addSprite(1);
  EXPECT_NE(seat(1), bea);
  EXPECT_EQ(seat(1)->getPlayer()->getPlayerId(), "f@x");
  EXPECT_EQ(bea->getParent(), nullptr) << "the old seat left the table";
  EXPECT_EQ(seat(1)->getParent(), table());
}

TEST_F(SeatsAndPilesTest, PilesLayOutTheirCardsByShape) {
  // Four cases in one table: a default pile with a card, a spiral with three, an empty default
  // pile, and shape 7, which stands for an unknown shape.
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_DEFAULT, 2, 2, {baseCard(1, 1, 1)}),
                    pileRecord(2, PILE_SHAPE_SPIRAL, 2, 6, {baseCard(2, 1, 2), baseCard(3, 1, 3), baseCard(4, 1, 4)}),
                    pileRecord(3, PILE_SHAPE_DEFAULT, 2, 10), pileRecord(4, 7, 2, 12)});
  ASSERT_EQ(layer()->getVectorofPileSprite().size(), 4u);
  // A closed deck for a pile that holds cards.
  EXPECT_EQ(pile(0)->getChildrenCount(), 1u);
  EXPECT_EQ(pile(0)->getContentSize(), PileSprite::sizeForShape(PILE_SHAPE_DEFAULT));
  // A spiral of backs turning by 40 degrees.
  ASSERT_EQ(pile(1)->getChildrenCount(), 3u);
  // The backs turn by 0, 40 and 80 degrees, in child order.
  for (size_t i = 0; i < 3; ++i) {
    plat::Node* back = pile(1)->getChildren()[i];
    EXPECT_FLOAT_EQ(back->getRotation(), 40.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(back->getScale(), 0.4f);
    EXPECT_EQ(back->getAnchorPoint(), plat::Vec2(0.5f, 1.0f));
  }
  // The spiral's backs are plain children of the pile; they don't enter the list of card images
  // that open piles fill.
  EXPECT_TRUE(pile(1)->getImagesOfPileCard().empty());
  EXPECT_EQ(pile(2)->getChildrenCount(), 0u) << "an empty pile shows nothing";
  EXPECT_EQ(pile(3)->getContentSize(), plat::Size()) << "an unknown shape has no size";
  EXPECT_EQ(pile(1)->getPosition(), *layer()->getGridPosition(2, 6));
  // A pile placed anew on the table notes its new grid cell in the model.
  pile(1)->setPilePos(*layer()->getGridPosition(7, 7));
  EXPECT_EQ(pile(1)->getInitialPos(), *layer()->getGridPosition(7, 7));
  EXPECT_EQ(view()->getPiles()->at(1).getpilePositionOnGrid().row, 7);
  EXPECT_EQ(view()->getPiles()->at(1).getpilePositionOnGrid().column, 7);
}

TEST_F(SeatsAndPilesTest, TheTrickPileHangsEachCardTowardsItsPlayersSeat) {
  // An empty trick pile shows nothing, whatever the trick map says.
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_HEARTS, 7, 7)});
  view()->setPlayersCadsInfo("b@x", Card(Ace, ESpade, 40));
  // The layout is run by hand because the trick map was filled after the table was shown.
  pile(0)->cardsOnPiles();
  EXPECT_TRUE(pile(0)->getImagesOfPileCard().empty());

  // The card ids 40, 13 and 27 match those put into the trick map below, which tells whose card
  // each one is.
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {baseCard(40, 4, 1), baseCard(13, 1, 13),
                                                            baseCard(27, 3, 1)})});
  view()->setPlayersCadsInfo(kMe, Card(Ace, ESpade, 40));
  view()->setPlayersCadsInfo("b@x", Card(King, EClubs, 13));
  view()->setPlayersCadsInfo("c@x", Card(Ace, EHeart, 27));
  // The piles were first laid out before the trick map had its entries, so they have to be laid
  // out again to hang the cards by seat.
  layer()->setPileSpritesWithPile(view()->getPiles());
  // This is a copy of the list, so it still holds three cards after addCard(); the later checks
  // read the list from the pile again.
  const std::vector<plat::Sprite*> cards = pile(0)->getImagesOfPileCard();
  ASSERT_EQ(cards.size(), 3u);
  const plat::Size size = pile(0)->getContentSize();
  // In player-id order: Bea (left edge, middle), Cal (top centre), me (bottom).
  auto cardOf = [](plat::Sprite* s) { return static_cast<CardPicture*>(s)->getCard().getCardId(); };
  EXPECT_EQ(cardOf(cards[0]), 13);
  EXPECT_EQ(cards[0]->getAnchorPoint(), plat::Vec2(0, 0.5f));
  EXPECT_NEAR(cards[0]->getPosition().distance(plat::Vec2(0, size.height / 2)), 0, 0.01);
  EXPECT_EQ(cardOf(cards[1]), 27);
  EXPECT_EQ(cards[1]->getAnchorPoint(), plat::Vec2(0.5f, 1));
  EXPECT_NEAR(cards[1]->getPosition().distance(plat::Vec2(size.width / 2, size.height)), 0, 0.01);
  EXPECT_EQ(cardOf(cards[2]), 40);
  // The anchor lies a little below the card's bottom edge, which lifts my card slightly above its
  // position.
  EXPECT_EQ(cards[2]->getAnchorPoint(), plat::Vec2(0.5f, -0.075f));
  EXPECT_FLOAT_EQ(cards[2]->getScale(), 0.6f);

  // One more card, from Bea's seat.
  const Card queen(Queen, EDiamond, 25);
  pile(0)->addCard(&queen, pile(0), seat(1));
  ASSERT_EQ(pile(0)->getImagesOfPileCard().size(), 4u);
  // The new card takes the anchor of Bea's seat, the same as her first card above.
  EXPECT_EQ(pile(0)->getImagesOfPileCard()[3]->getAnchorPoint(), plat::Vec2(0, 0.5f));
  // A null card or a null pile must add nothing, so the count stays at four.
  pile(0)->addCard(nullptr, pile(0), seat(1));
  pile(0)->addCard(&queen, nullptr, seat(1));
  EXPECT_EQ(pile(0)->getImagesOfPileCard().size(), 4u);
}

TEST_F(SeatsAndPilesTest, RandomPilesTurnTheirCardsRepeatably) {
  // The pile is looked up on each call, so the same lambda reads the new sprites after the piles
  // are laid out again.
  auto rotations = [this]() {
    std::vector<float> turns;
    for (plat::Sprite* card : pile(0)->getImagesOfPileCard()) turns.push_back(card->getRotation());
    return turns;
  };
  const std::vector<BaseCard> cards = {baseCard(1, 1, 1), baseCard(2, 2, 5), baseCard(3, 3, 9), baseCard(4, 4, 13)};
  // Seeding has to come before the piles are laid out, since that step draws the turns.
  tablerandom::seed(7);
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_RANDOM, 7, 7, cards)});
  const std::vector<float> first = rotations();
  ASSERT_EQ(first.size(), 4u);
  for (float turn : first) {
    // A turn is a multiple of 40 degrees, at most ten steps either way. Negative turns pass as
    // well: fmod(-80, 40) gives -0, which equals 0.
    EXPECT_EQ(std::fmod(turn, 40.0f), 0.0f);
    EXPECT_LE(std::fabs(turn), 400.0f);
  }
  tablerandom::seed(7);
  layer()->setPileSpritesWithPile(view()->getPiles());
  // The same seed and the same card order must give exactly equal angles, not just near ones.
  EXPECT_EQ(rotations(), first);
  EXPECT_EQ(pile(0)->getImagesOfPileCard()[0]->getAnchorPoint(), plat::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(pile(0)->getImagesOfPileCard()[0]->getScale(), 0.5f);
}

TEST_F(SeatsAndPilesTest, OverlappingPilesAreFoundAndAnEmptyListRemovesThemAll) {
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_DEFAULT, 7, 3), pileRecord(2, PILE_SHAPE_DEFAULT, 7, 10)});
  // The pile passes itself as the second argument and is left out of the test; otherwise it would
  // overlap with its own place.
  EXPECT_FALSE(layer()->isIntersectWithAnotherPile(pile(0)->getPosition(), pile(0)));
  // A shift of (10, 5) is far less than a pile's size, so the two must overlap, seen from either
  // one.
  pile(0)->setPosition(pile(1)->getPosition() + plat::Vec2(10, 5));
  EXPECT_TRUE(layer()->isIntersectWithAnotherPile(pile(0)->getPosition(), pile(0)));
  EXPECT_TRUE(layer()->isIntersectWithAnotherPile(pile(1)->getPosition(), pile(1)));

  // Held so that its parent can still be read after the layer has let go of the pile.
  plat::RefPtr<PileSprite> gone(pile(0));
  const std::vector<PileModel> none;
  // The list is empty but not null: the layer gets a valid model that simply has no piles.
  layer()->setPileSpritesWithPile(&none);
  EXPECT_TRUE(layer()->getVectorofPileSprite().empty());
  EXPECT_EQ(gone->getParent(), nullptr);
}

TEST_F(SeatsAndPilesTest, APileTapIsClaimedAndChangesNothingWithoutASelectedCard) {
  showFourSeats(0, {pileRecord(1, PILE_SHAPE_DEFAULT, 7, 7, {baseCard(1, 1, 1)})});
  const size_t cards = view()->getPiles()->at(0).cards().size();
  int reachedBelow = 0;
  auto* below = plat::EventListenerTouchOneByOne::create();
  // Counts the touch and claims it. It sits behind the pile's listener, so it hears a tap the pile
  // doesn't claim.
  below->onTouchBegan = [&](plat::Touch*, plat::Event*) { return ++reachedBelow > 0; };
  plat::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(below, 10);
  engine->tapNode(pile(0));
  EXPECT_EQ(reachedBelow, 0) << "the pile claimed the tap";
  EXPECT_EQ(view()->getPiles()->at(0).cards().size(), cards);
  EXPECT_TRUE(layer()->getIsCardThrow());
  // This point lies outside the pile and proves that the lower listener works; without it, the
  // zero above could also mean that it never hears anything.
  engine->tap(plat::Vec2(480, 100));
  EXPECT_EQ(reachedBelow, 1) << "a tap beside it is not the pile's";
}

}  // namespace
