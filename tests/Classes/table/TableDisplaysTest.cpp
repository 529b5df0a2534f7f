// Displays and card flights on a shown table: the card backs dealt at the
// seats, the short table messages, the turn count-down, the pile updates,
// the pick hook, and cards flying between seats and piles on the driven
// clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/table/CardPicture.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableRandom.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Label.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using Move = TableFake::CardMove;

// Each test builds the same four-seat table with showFourSeats, calls the layer's display methods
// directly, and then reads the node tree and the fake back. Animations move with the driven clock,
// through engine->frame and engine->advanceMs, so positions read between two steps hold still. The
// helpers look at direct children of the table or of one node, so a card inside a pile or a flight
// holder is not counted as lying on the table.
class TableDisplaysTest : public TableFixture {
 protected:
  // Me at seat 0, Bea left (1), Cal top (2), Dan right (3); pile 1 the
  // trick pile, pile 2 a closed deck holding two cards.
  void showFourSeats() {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", 5),
                                       seatRecord(2, "c@x", "Cal", 5), seatRecord(3, "d@x", "Dan", 5)});
    // pileVector has to be given a value before its piles can be filled.
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7));
    record.pileVector->piles.push_back(
        pileRecord(2, PILE_SHAPE_RANDOM, 3, 11, {baseCard(7, 1, 7), baseCard(8, 1, 8)}));
    showTable(record);
    hub->removeMessageDialog();
    // The pile sprites are laid from the view's own models, which is what lets the tests find them
    // by tag through pile(1) and pile(2).
    layer()->setPileSpritesWithPile(view()->getPiles());
    view()->setGameStarted();
  }
  SpriteProperty* seat(int index) const { return layer()->getPlayerSprites().at(index); }
  PileSprite* pile(int tag) const { return layer()->getPileSprite(tag); }
  // Children of the table sprite of one kind.
  template <class T>
  std::vector<T*> onTable() const {
    // The cast also accepts subclasses of T, so a caller that wants one exact kind has to sift the
    // result itself, as the holder searches do with PileSprite.
    std::vector<T*> found;
    for (plat::Node* child : table()->getChildren())
      if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
  }
  std::vector<plat::Node*> panels() const {
    // Message panels are told by their z order, not their type, so nothing else put on the table
    // may use kMessageZ.
    std::vector<plat::Node*> found;
    for (plat::Node* child : table()->getChildren())
      if (child->getLocalZOrder() == GamePlayLayer::kMessageZ) found.push_back(child);
    return found;
  }
  static std::vector<std::string> labelsOf(plat::Node* node) {
    // The texts come in child order, so a message split around a card reads as its front half and
    // then its back half.
    std::vector<std::string> texts;
    for (plat::Node* child : node->getChildren())
      if (auto* label = dynamic_cast<plat::Label*>(child)) texts.push_back(label->getString());
    return texts;
  }
  static const CardPicture* cardOf(plat::Node* node) {
    // Gives the first picture, or null when the node has none, which is how a message without a
    // card is recognised.
    for (plat::Node* child : node->getChildren())
      if (auto* card = dynamic_cast<CardPicture*>(child)) return card;
    return nullptr;
  }
};

TEST_F(TableDisplaysTest, CardBacksAreFannedAtEverySeatAsAGameStarts) {
  showFourSeats();
  struct Case {
    int cards;
    std::vector<float> rotations;
  };
  // The expected angles fit a whole-number step of 160 / cards, beginning cards / 2 steps below
  // zero. Three cards give a step of 53 and start at -53; four give 40 and start at -80; thirteen
  // give 12 and start at -72. An even count therefore leans to one side: four cards end at 40, not
  // 80.
  const std::vector<Case> cases = {
      {1, {0}},
      {2, {-80, 0}},
      {3, {-53, 0, 53}},
      {4, {-80, -40, 0, 40}},
      {13, {-72, -60, -48, -36, -24, -12, 0, 12, 24, 36, 48, 60, 72}},
      {0, {}},
  };
  for (const Case& c : cases) {
    // The count is changed on the view's player, and the fan has to follow it on the next draw.
    // The same seat is redrawn for all the cases, ending with 0 after 13, so backs left over from
    // a larger fan would show up in the child count.
    view()->getPlayerInfo("b@x")->setCardCount(c.cards);
    layer()->drawBackgroundCards();
    SpriteProperty* bea = seat(1);
    std::vector<float> rotations;
    for (plat::Sprite* back : bea->getVectorOfBgCardSprite()) rotations.push_back(back->getRotation());
    EXPECT_EQ(rotations, c.rotations) << c.cards;
    plat::Node* box = bea->getChildByTag(SpriteProperty::kCardCountBoxTag);
    EXPECT_EQ(box->getChildrenCount(), c.rotations.size()) << "an earlier fan leaves nothing behind";
    // A back's tag is its place in the fan, counted from 0.
    for (size_t i = 0; i < rotations.size(); ++i) EXPECT_EQ(bea->getVectorOfBgCardSprite()[i]->getTag(), static_cast<int>(i));
  }
  // The left seat's box turns over; the right seat's does not.
  EXPECT_FLOAT_EQ(seat(1)->getChildByTag(SpriteProperty::kCardCountBoxTag)->getRotation(), 180);
  EXPECT_FLOAT_EQ(seat(3)->getChildByTag(SpriteProperty::kCardCountBoxTag)->getRotation(), 0);
}

TEST_F(TableDisplaysTest, TableMessagesShowPlainOrWithTheirCardForTwoSeconds) {
  showFourSeats();
  // card is the number handed to the message; value and suit are what the picture must then show.
  struct Case {
    std::string text;
    int card;
    std::vector<std::string> labels;
    int value;  // 0: no picture
    int suit;
  };
  // Card numbers run thirteen to a suit from 1: 13 is the king of clubs, 14 the ace of diamonds,
  // 40 the ace of spades. The placeholder decides the split and the number decides the picture.
  // Without a placeholder, 40 gives one label and no card; with one, 0 and 53 still give two
  // labels but no card, since they lie outside 1 to 52.
  const std::vector<Case> cases = {
      {"Bea led", 40, {"Bea led"}, 0, 0},
      {"Bea led (__) to start", 40, {"Bea led ", " to start"}, Ace, ESpade},
      {"Cal played (__)", 13, {"Cal played ", ""}, King, EClubs},
      {"Dan played (__) last", 0, {"Dan played ", " last"}, 0, 0},
      {"Dan (host) played (__) now", 14, {"Dan (host) played ", " played (__) now"}, Ace, EDiamond},
      {"Out of range (__)", 53, {"Out of range ", ""}, 0, 0},
  };
  for (const Case& c : cases) {
    layer()->showMessageOnTable(c.text, c.card);
    // One panel at a time: the previous case's panel left the table at the end of its pass, and
    // panels()[0] depends on that.
    ASSERT_EQ(panels().size(), 1u) << c.text;
    plat::Node* panel = panels()[0];
    EXPECT_EQ(labelsOf(panel), c.labels) << c.text;
    const CardPicture* card = cardOf(panel);
    // A value of 0 stands for no picture, so the presence of a card is compared before its face is
    // read.
    EXPECT_EQ(card != nullptr, c.value != 0) << c.text;
    if (card) {
      EXPECT_EQ(card->getCard().getvalue(), c.value) << c.text;
      EXPECT_EQ(card->getCard().getsuit(), c.suit) << c.text;
    }
    EXPECT_FLOAT_EQ(panel->getScale(), 0) << "shown from the next frame";
    engine->frame();
    EXPECT_FLOAT_EQ(panel->getScale(), 1);
    EXPECT_EQ(panel->getPosition(), plat::Vec2(table()->getContentSize().width / 2, table()->getContentSize().height / 2));
    // The clock moves a little past the two seconds, so the panel's removal has run as well.
    engine->advanceMs(2100);
    EXPECT_TRUE(panels().empty()) << c.text;
  }
}

TEST_F(TableDisplaysTest, SnapshotATableMessageWithItsCard) {
  // Seeded before the table is built, so that random draws made during the build are repeated too,
  // not just those made by the message.
  tablerandom::seed(5);
  showFourSeats();
  layer()->showMessageOnTable("Bea led (__) to start the trick", 40);
  // Well inside the two seconds a message stays, so the panel is still there to be pictured.
  engine->advanceMs(900);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_message_with_card"));
}

TEST_F(TableDisplaysTest, TheCountDownRunsOnTheTurnPlayersSeat) {
  showFourSeats();
  const double now = ScreenHelpers::GetUTCTimeIntervalSince1970();
  for (const std::string player : {"c@x", kMe}) {
    TurnReceivedInfo turn;
    turn.setPlayerId(player);
    turn.setStartTime(now);
    // A far end counts as no more than the turn's length.
    turn.setEndTime(now + 15);
    // Set to true for Cal as well. showCountDownTimer has to work out from the player id whose
    // turn it is, and the check below expects false for Cal.
    turn.setTurn(true);
    view()->setTurnInfo(&turn);
    // Put back to 0.5 on both passes, so a change can be seen: my own turn raises it to 100, while
    // another player's leaves it alone.
    plat::EffectPlayer::getInstance()->setEffectsVolume(0.5f);
    layer()->showCountDownTimer();
    SpriteProperty* turnSeat = layer()->getSpriteInfoOfPlayer(player);
    ASSERT_NE(turnSeat, nullptr);
    EXPECT_NE(turnSeat->getChildByTag(SpriteProperty::kTurnRingTag), nullptr) << player;
    const bool mine = player == kMe;
    EXPECT_EQ(view()->getTurnInfo()->getTurn(), mine) << player;
    EXPECT_FLOAT_EQ(plat::EffectPlayer::getInstance()->getEffectsVolume(), mine ? 100.0f : 0.5f) << player;
    // Only the turn player's seat glows.
    for (const auto& [index, other] : layer()->getPlayerSprites())
      if (other != turnSeat) {
        // On my pass this covers Cal's seat, which carried the ring a moment ago.
        EXPECT_EQ(other->getChildByTag(SpriteProperty::kTurnRingTag), nullptr);
      }
  }
}

TEST_F(TableDisplaysTest, PileUpdatesAndPicks) {
  showFourSeats();
  // The update adds to the model: the deck held cards 7 and 8 and now ends with 9. Pile 77 has no
  // sprite on this table, and its record has to be passed over without disturbing the rest.
  layer()->updatePile({pileRecord(2, PILE_SHAPE_RANDOM, 3, 11, {baseCard(9, 1, 9)}), pileRecord(77, 0, 0, 0, {baseCard(1, 1, 1)})});
  // This pointer is read again after the pick, so the pile sprite must go on using the same model
  // object.
  const PileModel* deck = pile(2)->getPileModel();
  ASSERT_EQ(deck->cards().size(), 3u);
  EXPECT_EQ(deck->cards().back().getCardId(), 9);

  // A pick takes the model's last card, whichever picture was touched, and
  // sends the touched card.
  ASSERT_EQ(pile(2)->getImagesOfPileCard().size(), 2u);
  // The front picture shows card 7, while the model ends with 9. After the pick the model holds 7
  // and 8, one picture is left, and the fake has recorded a move for 7.
  plat::Sprite* touched = pile(2)->getImagesOfPileCard().front();
  layer()->cardPickedFromPile(touched, pile(2));
  EXPECT_EQ(deck->cards().size(), 2u);
  EXPECT_EQ(deck->cards().back().getCardId(), 8);
  EXPECT_EQ(pile(2)->getImagesOfPileCard().size(), 1u);
  EXPECT_EQ(tableFake().picked, (std::vector<Move>{{7, 7, 2}}));

  // An empty pile gives nothing and sends nothing.
  PileModel* trick = pile(1)->getPileModel();
  ASSERT_TRUE(trick->cards().empty());
  // The picture comes from pile 2 because pile 1 has none to touch; the pile argument is what
  // stops the pick. The fake still holds the single move from before.
  layer()->cardPickedFromPile(pile(2)->getImagesOfPileCard().front(), pile(1));
  EXPECT_EQ(tableFake().picked.size(), 1u);
}

TEST_F(TableDisplaysTest, AThrownCardFliesFromItsSeatAndGoes) {
  showFourSeats();
  // A throw shows a card of the pile's model, so the pile has to hold card 40 before the flight is
  // started.
  layer()->updatePile({pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {baseCard(40, 4, 1)})});
  // The table may already have pictures of its own, so flights are counted against this number.
  const size_t before = onTable<CardPicture>().size();
  // The call returns the length of the flight in seconds, 0.3, and the clock steps below are set
  // around it.
  EXPECT_FLOAT_EQ(layer()->animationOnThrowCard(pile(1), "b@x"), 0.3f);
  std::vector<CardPicture*> flying = onTable<CardPicture>();
  ASSERT_EQ(flying.size(), before + 1);
  CardPicture* card = flying.back();
  EXPECT_EQ(card->getPosition(), seat(1)->getPosition());
  EXPECT_FLOAT_EQ(card->getScale(), 0.5f);
  EXPECT_EQ(card->getCard().getCardId(), 40);
  // The box is measured before the clock moves. The card is aimed half the pile's width to the
  // left of the pile's own position.
  const plat::Rect pileBox = pile(1)->getBoundingBox();
  const plat::Vec2 landing(pile(1)->getPositionX() - 0.5f * pileBox.size.width,
                           pile(1)->getPositionY() + (seat(1)->getPositionY() > table()->getContentSize().height / 2
                                                          ? 0.6f * pileBox.size.height
                                                          : seat(1)->getPositionY() < table()->getContentSize().height / 2
                                                                ? -0.3f * pileBox.size.height
                                                                : 0.0f));
  // At 290 of 300 ms the card is almost there, hence the tolerance of 6 units.
  engine->advanceMs(290);
  EXPECT_NEAR(card->getPositionX(), landing.x, 6);
  // 340 ms in all is past the end of the flight. The card has then been taken off the table, so
  // the pointer must not be used after this step.
  engine->advanceMs(50);
  EXPECT_EQ(onTable<CardPicture>().size(), before);
  // No seat, or an empty pile: nothing flies.
  layer()->animationOnThrowCard(pile(1), "nobody@x");
  // Pile 2 still has cards here, so this call adds the one flight counted at the end. The same
  // call after the pile is emptied adds none. The clock is not moved in between, so that flight is
  // still on the table.
  layer()->animationOnThrowCard(pile(2), "b@x");
  pile(2)->getPileModel()->setPileOfCards({});
  layer()->animationOnThrowCard(pile(2), "b@x");
  EXPECT_EQ(onTable<CardPicture>().size(), before + 1) << "only the pile holding cards gave a flight";
}

TEST_F(TableDisplaysTest, TricksAndPileToPileCardsFlyInHolders) {
  // The cards in a holder are turned at random; the seed makes a failure repeat with the same
  // angles.
  tablerandom::seed(4);
  showFourSeats();
  const std::vector<Card> trick = {Card(Ace, ESpade, 40), Card(King, ESpade, 52), Card(Two, ESpade, 41)};
  layer()->animationOnWinner("c@x", 1, trick);
  // A PileSprite also passes as a LayerColor, so the piles have to be left out for the flight
  // holders to remain.
  std::vector<plat::LayerColor*> holders;
  for (plat::Node* child : table()->getChildren())
    if (dynamic_cast<plat::LayerColor*>(child) && !dynamic_cast<PileSprite*>(child))
      holders.push_back(static_cast<plat::LayerColor*>(child));
  ASSERT_EQ(holders.size(), 1u);
  plat::LayerColor* holder = holders[0];
  EXPECT_EQ(holder->getPosition(), pile(1)->getPosition());
  // The holder itself is invisible; what is seen in flight is the cards inside it.
  EXPECT_EQ(holder->getOpacity(), 0);
  ASSERT_EQ(holder->getChildrenCount(), 3u);
  for (plat::Node* card : holder->getChildren()) {
    EXPECT_FLOAT_EQ(card->getScale(), 0.5f);
    // Rotations are whole multiples of 40 degrees, at most ten either way. A card turned 120 gives
    // 3, while one turned 130 gives 3.25 and fails the rounding check.
    const float turns = card->getRotation() / 40.0f;
    EXPECT_FLOAT_EQ(turns, std::round(turns));
    EXPECT_LE(std::abs(turns), 10.0f);
  }
  // The table drops the holder when it lands. This reference keeps it alive, so its parent and
  // last position can still be read.
  plat::RefPtr<plat::LayerColor> watch(holder);
  engine->advanceMs(310);
  EXPECT_EQ(holder->getParent(), nullptr) << "landed at the seat and gone";
  EXPECT_EQ(holder->getPosition(), seat(2)->getPosition());

  // Of these four calls this one has two real piles. The next two each lack one, and the last
  // names pile 99, which is not on the table.
  layer()->animationOfCardFromPile(pile(2), pile(1), trick);
  layer()->animationOfCardFromPile(nullptr, pile(1), trick);
  layer()->animationOfCardFromPile(pile(2), nullptr, trick);
  layer()->animationOnWinner("c@x", 99, trick);
  holders.clear();
  for (plat::Node* child : table()->getChildren())
    if (dynamic_cast<plat::LayerColor*>(child) && !dynamic_cast<PileSprite*>(child))
      holders.push_back(static_cast<plat::LayerColor*>(child));
  ASSERT_EQ(holders.size(), 1u) << "only the flight with both piles";
  // The holder takes half the size of the pile passed first, matching cards drawn at half scale.
  EXPECT_EQ(holders[0]->getContentSize(), pile(2)->getBoundingBox().size * 0.5f);
  // Held for the same reason as the first holder: it is read after the table has let go of it.
  plat::RefPtr<plat::LayerColor> second(holders[0]);
  engine->advanceMs(210);
  EXPECT_EQ(second->getParent(), nullptr);
  // The flight ends at the pile passed first, so the order of the two pile arguments matters to a
  // caller.
  EXPECT_EQ(second->getPosition(), pile(2)->getPosition());
}

TEST_F(TableDisplaysTest, TemporaryItemsAllGo) {
  showFourSeats();
  // All three share one tag, and a lookup by tag gives one match at a time. Removing just the
  // first would leave the other two to be found below.
  for (int i = 0; i < 3; ++i) layer()->addChild(plat::Node::create(), 0, GamePlayLayer::kTemporaryItemTag);
  layer()->removeItemsWithTemporaryItemTag();
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kTemporaryItemTag), nullptr);
}

}  // namespace
