// The view events applied on a built table, one per call: what changes on
// the table, the sounds, the next event's wait and who keeps the record;
// the trick end's sequences on the driven clock, rank badges, the request
// button and the cheat verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/table/CardPicture.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/ResultScene.h"
#include "Classes/table/SpecialFunctionalityPopUp.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/table/TableRandom.h"
#include "Classes/ui/GameSoundManager.h"
#include "platform/Scheduler.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;

// Seconds as a double. waitSec subtracts this from the view's next process time, so both have to
// count from the same epoch.
double now() { return ScreenHelpers::GetUTCTimeIntervalSince1970(); }

// Counts the plays in the effect player's log by the full path built from the bare name, such as
// "Sounds/6_timer.mp3". It is a running total, not the number since the last call.
int plays(const std::string& sound) {
  const auto all = plat::EffectPlayer::getInstance()->plays();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const plat::EffectPlayer::Play& p) {
    return p.path == "Sounds/" + sound + ".mp3";
  }));
}

// Each test hands the view one network event at a time and reads what it left on the table, in the
// models and in the sound log. apply opens the queue's time gate first, so an event does not have
// to sit out the previous one's wait; tests about pacing push events through
// updateUIOnNetworkEvent themselves. Sequences that follow an event run on the driven clock, and
// the millisecond steps are chosen to fall just before and just after a stage.
class TableEventsTest : public TableFixture {
 protected:
  // The sound manager is shared by the whole process, so its switches are set here and not taken
  // as another test left them; the play counts depend on them.
  TableEventsTest() {
    GameSoundManager* sounds = GameSoundManager::getInstance();
    sounds->setDisableAll(false);
    sounds->setEffectsSound(true);
    sounds->setPlayerTurnSound(true);
  }
  // Me at 0 (bottom), Bea at 1 (left), Cal at 2 (top), Dan at 3 (right);
  // pile 1 the trick pile (on the grid where the server and the offline
  // engine lay it), pile 7 the discard pile.
  void showFourSeats(int cards = 5) {
    // The count goes to all four seats, mine included. Tests of a deal pass 0, so that the share
    // dealt stands out.
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me", cards), seatRecord(1, "b@x", "Bea", cards),
                                       seatRecord(2, "c@x", "Cal", cards), seatRecord(3, "d@x", "Dan", cards)});
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7));
    record.pileVector->piles.push_back(pileRecord(7, PILE_SHAPE_DEFAULT, 3, 12));
    showTable(record);
    hub->removeMessageDialog();
    // Piles are laid from the view's models before the game is marked as started; pile(1) and
    // pile(7) are looked up after this.
    layer()->setPileSpritesWithPile(view()->getPiles());
    view()->setGameStarted();
  }
  // Queues the event and applies it now, whatever the pacing says.
  void apply(GameAnimationEvent code, OwnedRecord record = OwnedRecord()) {
    // A time of -1 lies in the past, so the event is due at once. One case still would not go
    // through: a game start at a seated table stays queued until something follows it, which is
    // why deal queues the start itself. The assertion ends this helper and not the calling test.
    view()->setnextItemProcessTime(-1);
    view()->updateUIOnNetworkEvent(event(code, std::move(record)));
    ASSERT_TRUE(view()->getAnimationArray().empty()) << "applied at once";
  }
  // Seconds left until the next event may be applied. It shrinks as the clock moves, so it is read
  // right after apply and compared with a small tolerance.
  double waitSec() const { return view()->getnextItemProcessTime() - now(); }
  SpriteProperty* seatOf(const std::string& id) const { return layer()->getSpriteInfoOfPlayer(id); }
  PileSprite* pile(int tag) const { return layer()->getPileSprite(tag); }
  // A turn of 15 seconds starting now, sent as a record just as the network would deliver it.
  void myTurn() {
    TurnReceivedStruct turn;
    turn.playerTurn = kMe;
    turn.turnStartTime = now();
    turn.turnEndTime = now() + 15;
    apply(ANIMATE_PLAYER_TURN_RECEIVED, makeRecord(turn));
  }
  // A deal as the server sends it: the start, then my hand; shown whole, in
  // one step.
  void deal(const GameStartInfo& start, std::vector<BaseCard> cards) {
    // With the gate open, the missing hand is the one thing left to hold the start back, and the
    // assertion below checks exactly that.
    view()->setnextItemProcessTime(-1);
    view()->updateUIOnNetworkEvent(event(ANIMATE_GAME_START, makeRecord(start)));
    ASSERT_EQ(view()->getAnimationArray().size(), 1u) << "the start waits for its hand";
    dealMe(std::move(cards));
  }
  void dealMe(std::vector<BaseCard> cards) {
    // Goes through apply, so anything already waiting ahead of the hand has to be applied along
    // with it, or the empty-queue check fails.
    CardInfo hand;
    hand.cardShape = CARD_SHAPE_LINEAR;
    hand.cards = std::move(cards);
    apply(ANIMATE_HAND_CARDS, makeRecord(hand));
  }
  // Two kinds of trick end come out of this: a pile number with an empty taker sends the cards to
  // that pile, and pile 0 with a player's id gives them to that player. The three cards are the
  // ones layTrick plays, in the same order, and cardCount has to agree with them.
  static RoundResult trick(int toPile, std::string taker, std::vector<Winners> winners = {}) {
    RoundResult round;
    round.fromPile = 1;
    round.toPile = toPile;
    round.toHand = std::move(taker);
    round.cardCount = 3;
    round.winners = std::move(winners);
    round.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(40, 4, 1), baseCard(45, 4, 6), baseCard(27, 3, 1)}));
    return round;
  }
  // Puts the trick's first `throws` cards (all three by default) on the
  // centre pile, as the throws did.
  void layTrick(size_t throws = 3) {
    const std::pair<const char*, BaseCard> trick[] = {
        {"b@x", baseCard(40, 4, 1)}, {"c@x", baseCard(45, 4, 6)}, {"d@x", baseCard(27, 3, 1)}};
    PileVector played;
    // The card put in here just gives the pile record its shape. The loop replaces it on each
    // pass, so every update carries the single card thrown by that player.
    played.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {trick[0].second}));
    // Bounded by the table of throws as well, so asking for more than three lays three.
    for (size_t i = 0; i < throws && i < std::size(trick); ++i) {
      played.playerId = trick[i].first;
      played.piles[0].cards = {trick[i].second};
      apply(ANIMATE_PILE_UPDATE, makeRecord(played));
      // 400 ms outlasts the 0.3 s flight, so the card has landed and been drawn before the next
      // throw begins.
      engine->advanceMs(400);
    }
  }
  template <class T>
  std::vector<T*> onTable(const std::function<bool(T*)>& match = nullptr) const {
    // Direct children of the table, subclasses of T included. An empty match accepts them all.
    std::vector<T*> found;
    for (plat::Node* child : table()->getChildren())
      if (auto* t = dynamic_cast<T*>(child))
        if (!match || match(t)) found.push_back(t);
    return found;
  }
  std::vector<plat::Node*> compositions() const {
    // Found by z order, because the icons, badges and loser pictures shown this way need not share
    // a type.
    return onTable<plat::Node>([](plat::Node* n) { return n->getLocalZOrder() == GamePlayLayer::kCompositionZ; });
  }
  SpecialFunctionalityPopUp* verdict() const {
    // Null when no child carries the tag, since a dynamic_cast of null gives null.
    return dynamic_cast<SpecialFunctionalityPopUp*>(layer()->getChildByTag(SpecialFunctionalityPopUp::kTag));
  }
};

// ---------------------------------------------------------------- branches

TEST_F(TableEventsTest, AnUnhandledCodeIsOnlyRemoved) {
  showFourSeats();
  // The child count is the measure of "nothing happened": an event without a handler must leave
  // the queue and add nothing to the layer.
  const size_t children = layer()->getChildrenCount();
  view()->updateUIOnNetworkEvent(event(ANIMATE_CARD_PICK_SUCCESS, makeRecord(std::string("ignored"))));
  view()->updateUIOnNetworkEvent(event(static_cast<GameAnimationEvent>(77)));
  // The gate is opened by hand here instead of through apply, so that the return value of each
  // applyAnimatedMoves call can be checked: 1 for an event taken, 0 for an empty queue.
  view()->setnextItemProcessTime(-1);
  while (!view()->getAnimationArray().empty()) EXPECT_EQ(layer()->applyAnimatedMoves(), 1);
  EXPECT_EQ(layer()->applyAnimatedMoves(), 0) << "an empty queue";
  EXPECT_EQ(layer()->getChildrenCount(), children);
}

TEST_F(TableEventsTest, ATurnOfAnotherPlayerShowsItsMessageAndIsNotMine) {
  showFourSeats();
  TurnReceivedStruct turn;
  turn.playerTurn = "c@x";
  // The text has the placeholder and the record has card 40, the ace of spades, so the panel must
  // show a picture between two labels.
  turn.text = "Bea led (__) to start";
  turn.cardValue = 40;
  turn.turnStartTime = now();
  turn.turnEndTime = now() + 15;
  apply(ANIMATE_PLAYER_TURN_RECEIVED, makeRecord(turn));
  ASSERT_NE(view()->getTurnInfo(), nullptr);
  EXPECT_EQ(view()->getTurnInfo()->getPlayerId(), "c@x");
  EXPECT_FALSE(view()->getTurnInfo()->getTurn());
  EXPECT_NE(seatOf("c@x")->getChildByTag(SpriteProperty::kTurnRingTag), nullptr);
  const auto panels = onTable<plat::Node>([](plat::Node* n) { return n->getLocalZOrder() == GamePlayLayer::kMessageZ; });
  ASSERT_EQ(panels.size(), 1u);
  // The picture is looked for among the panel's children by its card number, wherever it sits in
  // their order.
  bool ace = false;
  for (plat::Node* child : panels[0]->getChildren())
    if (auto* card = dynamic_cast<CardPicture*>(child)) ace = card->getCard().getbaseVal() == 40;
  EXPECT_TRUE(ace) << "the card between the two halves";
  // The turn sound belongs to my own turn; Cal's leaves the log without it.
  EXPECT_EQ(plays("6_timer"), 0);
  EXPECT_NE(view()->getTableState(), TS_THROW_CARD);
}

TEST_F(TableEventsTest, MyTurnLetsMeThrowWithTheTurnSound) {
  showFourSeats();
  myTurn();
  EXPECT_TRUE(view()->getTurnInfo()->getTurn());
  EXPECT_EQ(view()->getTableState(), TS_THROW_CARD);
  EXPECT_EQ(plays("6_timer"), 1);
  // A record-less turn uses the stored one.
  apply(ANIMATE_PLAYER_TURN_RECEIVED);
  EXPECT_EQ(view()->getTurnInfo()->getPlayerId(), kMe);
  // The log keeps the first play, so the second turn brings the total to 2.
  EXPECT_EQ(plays("6_timer"), 2);
}

// A rejoin draws the hand from the table's state and again from the hand
// push: one Sort button stays, and it still sorts.
TEST_F(TableEventsTest, HandRedrawsLeaveOneSortButton) {
  showFourSeats();
  // Dealt with the ace of spades in front of the three of clubs, so that a working sort has
  // something to change.
  dealMe({baseCard(40, 4, 1), baseCard(3, 1, 3)});
  ASSERT_EQ(layer()->getVectorOfCardSprite().size(), 2u);
  EXPECT_EQ(view()->getHandCardsShape(), CARD_SHAPE_LINEAR);
  apply(ANIMATE_HAND_CARDS_REDRAW);
  apply(ANIMATE_HAND_CARDS_REDRAW);
  EXPECT_EQ(layer()->getVectorOfCardSprite().size(), 2u) << "redrawn from my player's cards, not added";
  // Gathered by walking the children, because a lookup by tag would return one button even if
  // there were several.
  std::vector<plat::Node*> sorts;
  for (plat::Node* child : layer()->getChildren())
    if (child->getTag() == GamePlayLayer::kSortButtonTag) sorts.push_back(child);
  ASSERT_EQ(sorts.size(), 1u);
  engine->advanceMs(1500);  // its shake has run
  engine->tapNode(sorts.front());
  EXPECT_EQ(layer()->getVectorOfCardSprite().front()->getCard()->getCardId(), 3) << "clubs before spades";
}

TEST_F(TableEventsTest, MyAcceptedThrowBecomesMyTrickCard) {
  showFourSeats();
  // The order counts: it has to be my turn and the card has to be in my hand before it can be put
  // on the table.
  myTurn();
  dealMe({baseCard(3, 1, 3), baseCard(40, 4, 1)});
  // Index 1 is card 40, the same card the acceptance names.
  layer()->setCardsOnTable(layer()->getVectorOfCardSprite()[1]);
  PileVector accepted;
  accepted.playerId = kMe;
  accepted.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(40, 4, 1)}));
  apply(ANIMATE_CARD_THROWN_SUCCESS, makeRecord(accepted));
  ASSERT_TRUE(view()->hasPlayerThrownCard(kMe));
  EXPECT_EQ(view()->getPlayersCardInfo().at(kMe).getCardId(), 40);
  // An accepted throw ends my turn without waiting for the next turn event.
  EXPECT_FALSE(view()->getTurnInfo()->getTurn());
}

TEST_F(TableEventsTest, AnotherPlayersCardFliesToThePileAndItsBacksAreRedrawn) {
  showFourSeats();
  // Five backs to begin with, so the drop to four below is the work of this one event.
  ASSERT_EQ(seatOf("b@x")->getVectorOfBgCardSprite().size(), 5u);
  PileVector played;
  played.playerId = "b@x";
  played.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(40, 4, 1)}));
  apply(ANIMATE_PILE_UPDATE, makeRecord(played));
  // The record carries no count for Bea; the table takes one off her five by itself.
  EXPECT_EQ(view()->getPlayerInfo("b@x")->getCardCount(), 4);
  EXPECT_EQ(seatOf("b@x")->getVectorOfBgCardSprite().size(), 4u);
  // The next event waits as long as the flight lasts.
  EXPECT_NEAR(waitSec(), 0.3, 0.02);
  EXPECT_EQ(plays("5_Card Move"), 1);
  // The model has the card at once, while its picture waits for the landing. Code that reads the
  // model during a flight therefore sees the card before the player does.
  EXPECT_EQ(pile(1)->getPileModel()->cards().size(), 1u);
  EXPECT_EQ(view()->getPlayersCardInfo().at("b@x").getCardId(), 40);
  EXPECT_TRUE(pile(1)->getImagesOfPileCard().empty()) << "drawn when the flight lands";
  // Just past the 0.3 s flight.
  engine->advanceMs(320);
  EXPECT_EQ(pile(1)->getImagesOfPileCard().size(), 1u);
}

TEST_F(TableEventsTest, MyMissedTurnPutsTheSelectionBackAndRemovesThePlayedCard) {
  showFourSeats();
  myTurn();
  dealMe({baseCard(3, 1, 3), baseCard(40, 4, 1), baseCard(8, 1, 8)});
  CardSprite* selected = layer()->getVectorOfCardSprite()[0];
  const plat::Vec2 rest = selected->getInitialPos();
  engine->tap(testsupport::EngineDriver::centreOnScreen(selected) - plat::Vec2(40, 0));
  ASSERT_EQ(layer()->getSelectedCard(), selected);
  // Enlarged on purpose, so that the return to 0.9 can be told from a scale that was never
  // touched.
  selected->setScale(1.2f);
  PileVector missed;
  missed.playerId = kMe;
  // The card played for me when my turn ran out. It has to leave my hand by its id, not by what
  // was selected.
  missed.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(40, 4, 1)}));
  apply(ANIMATE_TURN_MISSED, makeRecord(missed));
  EXPECT_EQ(layer()->getSelectedCard(), nullptr);
  EXPECT_FLOAT_EQ(selected->getScale(), 0.9f);
  EXPECT_NE(rest, plat::Vec2());
  EXPECT_EQ(selected->getPosition(), selected->getInitialPos()) << "back at rest, no longer raised";
  EXPECT_FLOAT_EQ(selected->getPositionY(), 0);
  EXPECT_FALSE(layer()->getIsCardThrow());
  std::vector<int> ids;
  for (CardSprite* card : layer()->getVectorOfCardSprite()) ids.push_back(card->getCard()->getCardId());
  // The played card is gone from the sprites and the other two keep their order. The check after
  // this one covers the player's own list, which has to stay in step with the sprites.
  EXPECT_EQ(ids, (std::vector<int>{3, 8}));
  EXPECT_EQ(view()->getMyPlayer()->getHandCards()->size(), 2u);
  EXPECT_EQ(view()->getTableState(), TS_CARD_THROWN);
  EXPECT_NEAR(waitSec(), 0.5, 0.02);
}

TEST_F(TableEventsTest, GameStartSharesTheDecksAndChargesTheBoot) {
  // All counts begin at 0, so the shares seen below come from the deal.
  showFourSeats(0);
  GameStartInfo start;
  // The amounts arrive as "name:number" texts. One deck of 52 among four seats gives 13 each, and
  // a boot of 100 takes 1000 down to 900.
  start.messages = {"Boot Value:100", "Deck Count:1", "Cheat Amount:500"};
  // The hand is empty, yet the start is shown: it is the arrival of the hand event that releases
  // it, not the cards inside.
  deal(start, {});
  for (const std::string id : {kMe, "b@x", "c@x", "d@x"}) {
    EXPECT_EQ(view()->getPlayerInfo(id)->getCardCount(), 13) << id;
    EXPECT_EQ(view()->getPlayerInfo(id)->getMoney(), "900") << id;
  }
  EXPECT_EQ(seatOf("b@x")->getVectorOfBgCardSprite().size(), 13u);
  // Compared with "at least", because the hand that follows may already have moved the state on.
  EXPECT_GE(view()->getTableState(), TS_GAME_STARTED);
  // Texts that are not numbers count as 0.
  start.messages = {"Boot Value:lots", "Deck Count:many"};
  deal(start, {});
  // No readable deck count means no cards to share, and a boot of 0 leaves the money at 900 from
  // the first deal.
  EXPECT_EQ(view()->getPlayerInfo("b@x")->getCardCount(), 0);
  EXPECT_EQ(view()->getPlayerInfo("b@x")->getMoney(), "900");
}

// A deal is shown whole: its start waits for the hand it deals me (the
// server pushes it right behind), or for whatever else comes first.
TEST_F(TableEventsTest, ADealIsShownWithItsHand) {
  showFourSeats(0);
  GameStartInfo start;
  start.messages = {"Boot Value:100", "Deck Count:1"};
  view()->updateUIOnNetworkEvent(event(ANIMATE_GAME_START, makeRecord(start)));
  // A whole second passes and the start is still queued, with no cards shared. Time alone does not
  // release it.
  engine->advanceMs(1000);
  ASSERT_EQ(view()->getAnimationArray().size(), 1u);
  EXPECT_EQ(view()->getPlayerInfo("b@x")->getCardCount(), 0);
  dealMe({baseCard(3, 1, 3), baseCard(8, 1, 8)});
  // Bea's 13 come from the deck count, while my hand is the two cards actually sent.
  EXPECT_EQ(view()->getPlayerInfo("b@x")->getCardCount(), 13);
  EXPECT_EQ(layer()->getVectorOfCardSprite().size(), 2u);

  // A start with something else behind it goes at once.
  view()->updateUIOnNetworkEvent(event(ANIMATE_GAME_START, makeRecord(start)));
  ASSERT_EQ(view()->getAnimationArray().size(), 1u);
  // A turn is no hand, but it shows that something else came next, so the start stops waiting and
  // both events leave the queue.
  myTurn();
  EXPECT_TRUE(view()->getAnimationArray().empty());
}

// The next game at the same table: its deal comes while the last game's
// result screen counts down. The screen stays until its count-down has run
// out ("Game will start in" at 0); then the deal takes the last game off the
// table (the result screen, the loser's composition and the finished seats'
// badges, the hand, the piles' cards, the finished list) and shows the new
// one: every seat's share, and my hand exactly as dealt.
TEST_F(TableEventsTest, TheNextDealWaitsForTheResultsCountDownThenTakesTheLastGameOff) {
  showFourSeats();
  engine->advanceMs(1000);  // the seats have popped in
  // From here to the result, one of each leftover is put in place: a hand, a card on the trick
  // pile, a rank badge and a finished list. The deal has to clear them all.
  dealMe({baseCard(3, 1, 3), baseCard(8, 1, 8)});
  layTrick(1);
  layer()->createPlayerRank(1, "c@x");
  std::vector<Winners> finished = {{1, "c@x"}};
  view()->setWinners(finished);
  ResultScreenInfo result;
  result.finalResults = std::vector<FinalResult>{{2, 0, 0, "b@x", ""}, {1, 0, 0, "c@x", ""}, {4, 0, 0, "d@x", ""}, {3, 0, 0, kMe, ""}};
  // The count-down runs 20 s, longer than the result's own 12 s wait, so the two reasons for
  // holding back the deal can be told apart.
  result.nextRoundTimerStart = now();
  result.nextRoundStartTime = now() + 20.0;
  apply(ANIMATE_RESULT_SCENE, makeRecord(result));
  engine->advanceMs(4000);
  ASSERT_NE(layer()->shownResult(), nullptr);
  ASSERT_EQ(compositions().size(), 1u) << "the loser's composition";
  // Reads the seat's children on each call, so the same check serves before and after the deal.
  auto badges = [&] {
    const std::vector<plat::Node*>& children = seatOf("c@x")->getChildren();
    return std::count_if(children.begin(), children.end(),
                         [](plat::Node* n) { return n->getLocalZOrder() == GamePlayLayer::kRankBadgeZ; });
  };
  ASSERT_EQ(badges(), 1);

  // Both events are queued without opening the gate, because the waiting is what is tested here.
  GameStartInfo start;
  start.messages = {"Boot Value:100", "Deck Count:1"};
  view()->updateUIOnNetworkEvent(event(ANIMATE_GAME_START, makeRecord(start)));
  CardInfo hand;
  hand.cards = {baseCard(101, 2, 1), baseCard(102, 2, 2), baseCard(103, 2, 3)};
  view()->updateUIOnNetworkEvent(event(ANIMATE_HAND_CARDS, makeRecord(hand)));
  // Past the result's own pause, the count-down still runs: the deal waits.
  engine->advanceMs(9000);
  // 4 s and 9 s make 13 s since the result: beyond its 12 s wait, but short of the 20 s
  // count-down. Both events must still be queued.
  EXPECT_EQ(view()->getAnimationArray().size(), 2u);
  ASSERT_NE(layer()->shownResult(), nullptr);
  EXPECT_FALSE(layer()->shownResult()->isCountedDown());
  // The moment the deal is applied, the screen has counted down to 0.
  std::string countWhenDealt;
  // The watcher runs as the start is applied and before the result screen is taken down, so it can
  // still read the count label. The "none" text separates a missing label from an empty one.
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer& shown, const GameAnimation& e) {
    if (e.getEvent() != ANIMATE_GAME_START || !shown.shownResult()) return;
    auto* count = shown.shownResult()->getBackground()->getChildByTag<plat::Label*>(ResultScene::kCountLabelTag);
    countWhenDealt = count ? count->getString() : "none";
  });
  // The watcher is static and holds references to this test's locals. The destructor takes it off
  // even when an assertion returns early, and being declared after countWhenDealt, it runs before
  // that string goes.
  struct Unwatch {
    ~Unwatch() { GamePlayLayer::setAppliedEventWatcher(nullptr); }
  } unwatch;
  while (!view()->getAnimationArray().empty() && plat::EngineClock::nowMs() < 120000) engine->frame();
  // The loop above also ends at a clock limit, so a deal that is never applied fails here instead
  // of hanging the run.
  ASSERT_TRUE(view()->getAnimationArray().empty());
  // The deal may come late by part of a frame, but not before the announced start.
  EXPECT_GE(now(), result.nextRoundStartTime);
  EXPECT_EQ(countWhenDealt, "0");

  EXPECT_EQ(layer()->shownResult(), nullptr);
  EXPECT_TRUE(compositions().empty());
  EXPECT_EQ(badges(), 0);
  EXPECT_EQ(view()->getWinners(), nullptr);
  EXPECT_TRUE(view()->getPlayersCardInfo().empty());
  // Goes through the models, not the sprites: a card left in one would come back with the next
  // redraw.
  for (const PileModel& pile : *view()->getPiles()) EXPECT_TRUE(pile.cards().empty()) << pile.getTag();
  std::vector<int> ids;
  for (CardSprite* card : layer()->getVectorOfCardSprite()) ids.push_back(card->getCard()->getCardId());
  // The hand is exactly the new one, in the order dealt, with nothing kept of cards 3 and 8.
  EXPECT_EQ(ids, (std::vector<int>{101, 102, 103}));
  EXPECT_EQ(view()->getMyPlayer()->getHandCards()->size(), 3u);
  for (const std::string id : {"b@x", "c@x", "d@x"}) EXPECT_EQ(view()->getPlayerInfo(id)->getCardCount(), 13) << id;
}

TEST_F(TableEventsTest, GameStartWithNoSeatsDividesNothing) {
  // With no seats, the 52 cards have nobody to go to and the seat count cannot serve as a divisor.
  // No hand follows either, and the start is still applied at once.
  showTable(tableRecord(4, {}));
  hub->removeMessageDialog();
  GameStartInfo start;
  start.messages = {"Deck Count:1"};
  apply(ANIMATE_GAME_START, makeRecord(start));
  EXPECT_GE(view()->getTableState(), TS_GAME_STARTED);
}

TEST_F(TableEventsTest, GameOverGoesToTheLobbyAfterTwoSeconds) {
  showFourSeats();
  apply(ANIMATE_GAME_OVER);
  // 1.9 s and then 2.2 s: one step on each side of the two seconds. scene() gives null once the
  // table is no longer the scene shown.
  engine->advanceMs(1900);
  EXPECT_NE(scene(), nullptr);
  engine->advanceMs(300);
  EXPECT_EQ(scene(), nullptr) << "the lobby took the screen";
}

// ---------------------------------------------------------------- trick end

TEST_F(TableEventsTest, TrickEndsAsTheirSequencesSay) {
  // All times count from the moment the trick end is applied. wait is the pause asked for before
  // the next event, which is not the length of the sequence: with a taker the cards land after the
  // wait is over.
  struct Case {
    const char* name;
    int toPile;
    const char* taker;
    bool winner;
    bool offline;
    double wait;
    int clearedMs;   // the centre pile is empty by then
    int landedMs;    // the discard pile shows the trick / the taker's count has grown
  };
  // A finished player changes the timing both ways: a trick going to the pile waits 1.6 s instead
  // of 1.7, and one going to a player waits 1.8 s instead of 1.4.
  const std::vector<Case> cases = {
      {"to the discard pile", 7, "", false, false, 1.7, 1250, 1750},
      {"to the discard pile, a player finished", 7, "", true, false, 1.6, 1150, 1650},
      {"laad", 0, "c@x", false, false, 1.4, 1150, 2050},
      {"laad, a player finished, online", 0, "c@x", true, false, 1.8, 1150, 2850},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so cards and counts of the last one do not carry over.
    showFourSeats();
    layTrick();
    ASSERT_EQ(pile(1)->getPileModel()->cards().size(), 3u);
    ASSERT_EQ(pile(1)->getImagesOfPileCard().size(), 3u);
    // Read after the trick is laid, when Cal has already thrown one of his five. He goes from 4 to
    // 7 when he takes the three cards.
    const int calBefore = view()->getPlayerInfo("c@x")->getCardCount();
    // Cleared first, so the check below shows that the trick end itself sets it again.
    layer()->setIsCardThrow(false);
    std::vector<Winners> winners;
    if (c.winner) winners.push_back(Winners{1, "d@x"});
    apply(ANIMATE_WINNER_TURN, makeRecord(trick(c.toPile, c.taker, winners)));
    EXPECT_NEAR(waitSec(), c.wait, 0.02);
    EXPECT_TRUE(layer()->getIsCardThrow());
    // The record of who threw what is emptied as the event is applied, well before the cards are
    // seen to leave.
    EXPECT_FALSE(view()->hasPlayerThrownCard("b@x"));
    // For a clearing time of 1250 the pile is looked at after 1050 ms, when all three cards must
    // still show, and again at 1250.
    engine->advanceMs(c.clearedMs - 200);
    EXPECT_EQ(pile(1)->getImagesOfPileCard().size(), 3u) << "not yet";
    engine->advanceMs(200);
    EXPECT_TRUE(pile(1)->getPileModel()->cards().empty());
    EXPECT_TRUE(pile(1)->getImagesOfPileCard().empty());
    // The rest of the way to the landing; from 1250 to 1750 this is 500 ms.
    engine->advanceMs(c.landedMs - c.clearedMs);
    if (c.toPile != 0) {
      EXPECT_EQ(pile(7)->getPileModel()->cards().size(), 3u);
      // The discard pile holds all three cards but draws one picture.
      EXPECT_EQ(pile(7)->getImagesOfPileCard().size(), 1u);
    } else {
      EXPECT_EQ(view()->getPlayerInfo("c@x")->getCardCount(), calBefore + 3);
    }
    if (c.winner) {
      EXPECT_EQ(view()->getWinners()->size(), 1u);
    }
  }
}

TEST_F(TableEventsTest, TheNextEventWaitsUntilTheTrickHasLanded) {
  // Queued behind a laad: the taker's next card. When it is applied, the
  // trick's cards are counted to the taker already, even on frames of 1/60 s
  // while the clock steps whole milliseconds: the wait is 1.4 s, but the
  // sequence runs 2.0 s and the queue waits for it.
  showFourSeats();
  layTrick();
  // Four at this point: five, less the card Cal threw in the trick.
  const int calBefore = view()->getPlayerInfo("c@x")->getCardCount();
  int calWhenApplied = -1;
  // The watcher runs before the event changes anything, so it catches Cal's count before his next
  // throw takes one off it.
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer&, const GameAnimation& event) {
    if (event.getEvent() == ANIMATE_PILE_UPDATE) calWhenApplied = view()->getPlayerInfo("c@x")->getCardCount();
  });
  apply(ANIMATE_WINNER_TURN, makeRecord(trick(0, "c@x")));
  PileVector next;
  next.playerId = "c@x";
  next.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(46, 4, 7)}));
  view()->updateUIOnNetworkEvent(event(ANIMATE_PILE_UPDATE, makeRecord(next)));
  // 110 frames of 1/60 s are about 1.83 s: past the 1.4 s wait and short of the 2.0 s sequence.
  // The next 30 bring the total to about 2.33 s.
  engine->frame(110);
  EXPECT_EQ(calWhenApplied, -1) << "not before the trick's wait";
  engine->frame(30);
  // Taken off before the locals it refers to go out of scope.
  GamePlayLayer::setAppliedEventWatcher(nullptr);
  // 4 + 3 = 7. A next card applied too early would have found 4.
  EXPECT_EQ(calWhenApplied, calBefore + 3);
  EXPECT_TRUE(view()->getAnimationArray().empty());
}

TEST_F(TableEventsTest, ALaadTakenByMeJoinsMyHand) {
  showFourSeats();
  hub->getGame();
  dealMe({baseCard(3, 1, 3)});
  layTrick();
  apply(ANIMATE_WINNER_TURN, makeRecord(trick(0, kMe)));
  engine->advanceMs(2000);
  EXPECT_EQ(layer()->getVectorOfCardSprite().size(), 4u);
}

TEST_F(TableEventsTest, TheLaadIconFliesToATopSeatHangingBelowIt) {
  showFourSeats();
  layTrick();
  apply(ANIMATE_WINNER_TURN, makeRecord(trick(0, "c@x")));
  // The trick has been cleared from view to the icon's stage: at about one second it is on the
  // table at its normal size and has not yet grown.
  engine->advanceMs(1020);
  const auto icons = compositions();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->getAnchorPoint(), plat::Vec2(0.5f, 0.7f)) << "Cal sits on the top edge";
  EXPECT_FLOAT_EQ(icons[0]->getScale(), 1.0f);
  // 1470 ms in all: the icon has reached Cal's seat at one and a half times its size. It is asked
  // for afresh, so a removed node is not read.
  engine->advanceMs(450);
  EXPECT_EQ(icons.size(), 1u);
  EXPECT_EQ(compositions()[0]->getPosition(), seatOf("c@x")->getPosition());
  EXPECT_FLOAT_EQ(compositions()[0]->getScale(), 1.5f);
  // At 1770 ms the icon has gone, while the sequence itself still runs on to the landing of the
  // cards.
  engine->advanceMs(300);
  EXPECT_TRUE(compositions().empty());
}

TEST_F(TableEventsTest, SnapshotALaadIconInFlight) {
  // Seeded before the table is built, so its random placing repeats and the picture can be
  // compared.
  tablerandom::seed(6);
  showFourSeats();
  layTrick();
  apply(ANIMATE_WINNER_TURN, makeRecord(trick(0, "b@x")));
  // Between the icon's appearance at about one second and its arrival before 1.5 s, so it is
  // caught on the way.
  engine->advanceMs(1200);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_laad_icon_in_flight"));
}

TEST_F(TableEventsTest, SnapshotATrickHalfPlayed) {
  tablerandom::seed(7);
  showFourSeats();
  // Bea's and Cal's cards lie on the pile and Dan's is still to come.
  layTrick(2);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_trick_half_played"));
}

// ---------------------------------------------------------------- result

TEST_F(TableEventsTest, TheRankOneWinsAndTheLoserCompositionFliesToRankFour) {
  showFourSeats();
  engine->advanceMs(1000);  // the seats have popped in
  ResultScreenInfo result;
  // The list is not in rank order: the winner stands second and the loser third. Picking by
  // position instead of by rank would choose the wrong seats.
  result.finalResults = std::vector<FinalResult>{{2, 0, 0, "b@x", ""}, {1, 0, 0, "c@x", ""}, {4, 0, 0, "d@x", ""}, {3, 0, 0, kMe, ""}};
  apply(ANIMATE_RESULT_SCENE, makeRecord(result));
  EXPECT_NEAR(waitSec(), 12.0, 0.02);
  engine->advanceMs(2200);
  EXPECT_EQ(plays("9_laddo dorumi"), 1);
  auto loser = compositions();
  ASSERT_EQ(loser.size(), 1u);
  const plat::Vec2 seat = seatOf("d@x")->getPosition();
  // Dan sits on the right edge: the composition lands a little lower.
  EXPECT_FLOAT_EQ(loser[0]->getPositionX(), seat.x);
  // Lowered by 0.4 of the seat's height; a seat 100 high puts it 40 below the seat's own position.
  EXPECT_FLOAT_EQ(loser[0]->getPositionY(), seat.y - 0.4f * seatOf("d@x")->getBoundingBox().size.height);
  EXPECT_FLOAT_EQ(loser[0]->getScale(), 0.5f);
  // 3.1 s after the result the badge has joined the loser's composition, and by 3.7 s it has gone
  // again.
  engine->advanceMs(900);
  ASSERT_EQ(compositions().size(), 2u) << "the winner's badge pops up";
  engine->advanceMs(600);
  EXPECT_EQ(compositions().size(), 1u) << "the badge is gone, the loser stays";
}

// ---------------------------------------------------------------- cheat verdict

// Cal's claim that Bea cheats, shown for 5 s; `result` says whether she did.
CheaterClaimedInfo calsClaim(bool result) {
  CheaterClaimedInfo claim;
  // Names the accused, whether or not the claim turns out true; result alone decides that.
  claim.cheater = "b@x";
  claim.claimer = "c@x";
  claim.result = result;
  claim.displayTime = 5;
  return claim;
}

TEST_F(TableEventsTest, TwoVerdictsBetweenDealsWaitForTheSumAndADealResetsIt) {
  showFourSeats();
  // The amount is given to the table as well as in the claim's own messages below, with the same
  // value in both.
  view()->setTableBasicInfo({"Cheat Amount:500"});
  CheaterClaimedInfo claim = calsClaim(false);
  claim.messages = {"Cheat Amount:500", "Boot Value:100"};
  apply(AMIMATE_CHEAT_INFORMATION, makeRecord(claim));
  EXPECT_NEAR(waitSec(), 5.0, 0.02);
  // Cal pays, as the claimer: 1000 less 500.
  EXPECT_EQ(view()->getPlayerInfo("c@x")->getMoney(), "500") << "the false claim costs its amount";
  engine->frame();
  ASSERT_NE(verdict(), nullptr);
  claim.result = true;
  claim.displayTime = 3;
  apply(AMIMATE_CHEAT_INFORMATION, makeRecord(claim));
  // 5 + 3 = 8, although apply put the process time back to -1 before the second verdict. The sum
  // is therefore kept apart from that time.
  EXPECT_NEAR(waitSec(), 8.0, 0.02);
  dealMe({baseCard(3, 1, 3)});
  claim.displayTime = 0;  // none given: 5 s
  apply(AMIMATE_CHEAT_INFORMATION, makeRecord(claim));
  // Not 13: the hand dealt just before has set the sum back to nothing.
  EXPECT_NEAR(waitSec(), 5.0, 0.02);
}

TEST_F(TableEventsTest, VerdictTextsForTrueAndFalseClaims) {
  struct Case {
    bool result;
    std::string heading;
    std::string line;
    const char* badge;
  };
  for (const Case& c : std::vector<Case>{{true, "TRUE CLAIM", "Bea IS CHEATER", "tvka_cheat_green.png"},
                                          {false, "FALSE CLAIM", "Cal HAVE CHARGED 500 XP", "tvka_cheat_red.png"}}) {
    // Built anew for each claim, so the first verdict's labels cannot be found by the second pass.
    showFourSeats();
    view()->setTableBasicInfo({"Cheat Amount:500"});
    CheaterClaimedInfo claim = calsClaim(c.result);
    // The popup is made directly, without an event, and the claim has no messages. The 500 in the
    // false claim's line comes from the table's basic information.
    SpecialFunctionalityPopUp::createLayer(&claim);
    engine->frame();
    ASSERT_NE(verdict(), nullptr);
    EXPECT_NE(engine->findLabel(c.heading), nullptr) << c.heading;
    EXPECT_NE(engine->findLabel(c.line), nullptr) << c.line;
    plat::Node* claimerSeat = verdict()->getDimmer()->getChildByTag(SpecialFunctionalityPopUp::kClaimerSeatTag);
    // The popup shows seats of its own on the dimmer, and the claimer's must have something drawn
    // in it, not just exist.
    ASSERT_NE(claimerSeat, nullptr);
    EXPECT_NE(verdict()->getDimmer()->getChildByTag(SpecialFunctionalityPopUp::kSuspectSeatTag), nullptr);
    EXPECT_FALSE(claimerSeat->getChildren().empty());
  }
}

// A false claim's verdict shows what the claimer was charged: the table's
// cheat amount read as the table reads it when it charges; digits beyond 64
// bits charge nothing, and no charge is shown.
TEST_F(TableEventsTest, AFalseClaimShowsTheChargeAsTheTableReadsTheCheatAmount) {
  // "500 XP" is read by its leading digits, so it charges 500 like the plain number. Twenty nines
  // do not fit in 64 bits and count as no amount, so the money stays at 1000 and the line is left
  // out.
  const struct {
    const char* amount;
    const char* money;  // the claimer's, from 1000
    const char* line;   // none: no charge line
  } cases[] = {{"500", "500", "Cal HAVE CHARGED 500 XP"},
               {"500 XP", "500", "Cal HAVE CHARGED 500 XP"},
               {"99999999999999999999", "1000", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    showFourSeats();
    CheaterClaimedInfo claim = calsClaim(false);
    // The amount arrives with the claim itself, not through setTableBasicInfo.
    claim.messages = {std::string("Cheat Amount:") + c.amount};
    apply(AMIMATE_CHEAT_INFORMATION, makeRecord(claim));
    engine->frame();
    ASSERT_NE(verdict(), nullptr);
    EXPECT_EQ(view()->getPlayerInfo("c@x")->getMoney(), c.money);
    EXPECT_NE(engine->findLabel("FALSE CLAIM"), nullptr);
    // Searches for the wording without the amount, so a charge line with a wrong number, or a
    // second one, is caught as well.
    const std::vector<plat::Node*> charges = engine->findAll([](plat::Node* node) {
      auto* label = dynamic_cast<plat::Label*>(node);
      return label && label->getString().find(" HAVE CHARGED ") != std::string::npos;
    });
    if (c.line) {
      ASSERT_EQ(charges.size(), 1u);
      // The search accepts labels alone, which is what makes this cast valid.
      EXPECT_EQ(static_cast<plat::Label*>(charges[0])->getString(), c.line);
    } else {
      EXPECT_TRUE(charges.empty());
    }
  }
}

TEST_F(TableEventsTest, AVerdictReplacesTheLastTakesTheBackKeyAndGoesOnTime) {
  showFourSeats();
  CheaterClaimedInfo claim = calsClaim(false);  // a broadcast of 5500 ms reads as 5 s
  SpecialFunctionalityPopUp* first = SpecialFunctionalityPopUp::createLayer(&claim);
  // Keeps the first popup alive after it is replaced, so its parent can be read.
  plat::RefPtr<SpecialFunctionalityPopUp> firstRef(first);
  engine->frame();
  SpecialFunctionalityPopUp::createLayer(&claim);
  engine->frame();
  EXPECT_EQ(first->getParent(), nullptr) << "replaced";
  // Counted over the children, because a lookup by tag would hide a second verdict behind the
  // first.
  int verdicts = 0;
  for (plat::Node* child : layer()->getChildren()) verdicts += child->getTag() == SpecialFunctionalityPopUp::kTag;
  EXPECT_EQ(verdicts, 1);
  EXPECT_EQ(verdict()->getLocalZOrder(), SpecialFunctionalityPopUp::kZ);
  engine->backKey();
  EXPECT_NE(scene(), nullptr);
  EXPECT_NE(verdict(), nullptr) << "the back key does nothing";
  // 4.9 s and then 5.1 s, one step on each side of the 5 s display time.
  engine->advanceMs(4900);
  EXPECT_NE(verdict(), nullptr);
  engine->advanceMs(200);
  EXPECT_EQ(verdict(), nullptr);
  // Zero and negative times fall back to 5 s, and long ones are cut: 90 becomes 30.
  EXPECT_FLOAT_EQ(SpecialFunctionalityPopUp::showSeconds(0), 5.0f);
  EXPECT_FLOAT_EQ(SpecialFunctionalityPopUp::showSeconds(-3), 5.0f);
  EXPECT_FLOAT_EQ(SpecialFunctionalityPopUp::showSeconds(90), 30.0f);
}

TEST_F(TableEventsTest, SnapshotAFalseClaimVerdict) {
  showFourSeats();
  engine->advanceMs(1000);  // a claim comes during play, once the seats have popped in
  view()->setTableBasicInfo({"Cheat Amount:500"});
  CheaterClaimedInfo claim = calsClaim(false);
  SpecialFunctionalityPopUp::createLayer(&claim);
  // Long enough for the popup to be drawn and far inside its 5 s.
  engine->advanceMs(100);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_false_claim_verdict"));
}

// ---------------------------------------------------------------- badges and requests

TEST_F(TableEventsTest, RankBadgesSitBesideTheCheatButtonByTheSeatsSide) {
  showFourSeats();
  struct Case {
    const char* id;
    const char* side;
  };
  // One seat for each place a badge can take: Bea's on the left, Dan's on the right, and Cal's at
  // the top as the remaining case.
  for (const Case& c : std::vector<Case>{{"b@x", "left"}, {"d@x", "right"}, {"c@x", "middle"}}) {
    layer()->createPlayerRank(2, c.id);
    SpriteProperty* seat = seatOf(c.id);
    plat::Node* badge = nullptr;
    for (plat::Node* child : seat->getChildren())
      if (child->getLocalZOrder() == GamePlayLayer::kRankBadgeZ) badge = child;
    ASSERT_NE(badge, nullptr) << c.side;
    const plat::Vec2 cheat = seat->getChildByTag(SpriteProperty::kCheatButtonTag)->getPosition();
    const plat::Size size = seat->getContentSize();
    // Measured from the cheat button in seat sizes. For a seat of 100 by 80, the left badge sits
    // at (-50, +40) from it, the right one at (+50, +40), and the middle one at (-100, 0).
    const plat::Vec2 expected = std::string(c.side) == "left"    ? cheat + plat::Vec2(-0.5f * size.width, 0.5f * size.height)
                                : std::string(c.side) == "right" ? cheat + plat::Vec2(0.5f * size.width, 0.5f * size.height)
                                                                 : cheat + plat::Vec2(-size.width, 0);
    EXPECT_EQ(badge->getPosition(), expected) << c.side;
  }
}

TEST_F(TableEventsTest, AFlyingRankBadgeLandsAfterItsFlightAndGoes) {
  showFourSeats();
  layer()->animateRankOfPlayer(1, "b@x");
  auto flying = onTable<plat::Sprite>([](plat::Sprite* s) { return s->getLocalZOrder() == GamePlayLayer::kRankBadgeZ; });
  ASSERT_EQ(flying.size(), 1u);
  // Counts badges on the seat itself. The flying one is a child of the table, so it does not
  // appear here until the landed badge is made.
  auto onSeat = [&]() {
    int n = 0;
    for (plat::Node* child : seatOf("b@x")->getChildren()) n += child->getLocalZOrder() == GamePlayLayer::kRankBadgeZ;
    return n;
  };
  // The flight takes 0.8 + 2.0 + 0.8 = 3.6 s, so 3.5 s is just before the landing and 3.7 s just
  // after it.
  engine->advanceMs(3500);
  EXPECT_EQ(onSeat(), 0);
  engine->advanceMs(200);
  EXPECT_EQ(onSeat(), 1) << "after 0.8 + 2.0 + 0.8 s";
  // The flying sprite outlives the landing by a little; by 4.6 s it has left the table and the
  // seat's badge stands alone.
  engine->advanceMs(900);
  EXPECT_TRUE(onTable<plat::Sprite>([](plat::Sprite* s) { return s->getLocalZOrder() == GamePlayLayer::kRankBadgeZ; }).empty());
}

TEST_F(TableEventsTest, SnapshotAFinishedPlayersRankBadge) {
  showFourSeats();
  engine->advanceMs(1000);  // the seats have popped in
  layer()->createPlayerRank(1, "b@x");
  engine->advanceMs(300);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_rank_badge"));
}

TEST_F(TableEventsTest, TheRequestButtonCountsHidesAndComesBack) {
  showFourSeats();
  layer()->showRequestButton(3, true);
  auto* menu = dynamic_cast<plat::Menu*>(layer()->getChildByTag(GamePlayLayer::kRequestMenuTag));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The menu's name carries its state as "show" or "hide", alongside its visibility, and the two
  // have to change together.
  EXPECT_EQ(menu->getName(), "show");
  EXPECT_NE(engine->findLabel("3"), nullptr);
  // The popup shows the hub's invitations (with none it takes itself away).
  hub->invites().m_invitationList = std::make_unique<std::vector<std::unique_ptr<CPPInviteReceived>>>();
  // Three invitations to match the count on the button; an empty list would make the popup close
  // by itself.
  for (int i = 0; i < 3; ++i) hub->invites().m_invitationList->push_back(std::make_unique<CPPInviteReceived>());
  engine->tapNode(menu->getChildByTag(10));
  auto* requests = dynamic_cast<GameRequestLayer*>(layer()->getChildByTag(GamePlayLayer::kRequestPopUpTag));
  ASSERT_NE(requests, nullptr);
  // Hiding the button also closes the popup it opened. The menu stays in the layer, which is why
  // the pointer can still be read.
  layer()->showRequestButton(0, false);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(menu->getName(), "hide");
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kRequestPopUpTag), nullptr);
  layer()->showRequestButton(2, true);
  // The pointer is compared, so a button rebuilt under the same tag would fail.
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kRequestMenuTag), menu) << "the same button";
  EXPECT_TRUE(menu->isVisible());
  EXPECT_NE(engine->findLabel("2"), nullptr);
}

TEST_F(TableEventsTest, AnEmptySeatOfAPrivateTableOpensTheFriendList) {
  // Both tables have the same seating and differ in type alone, so the friend list can depend on
  // nothing else.
  for (const char* type : {"public", "private"}) {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me")});
    record.tableType = type;
    showTable(record);
    hub->removeMessageDialog();
    // Seat 2 is empty, as the record seats nobody but me at 0.
    engine->tapNode(table()->getChildByTag(GamePlayLayer::kSeatTagBase + 2));
    EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kFriendListTag) != nullptr, std::string(type) == "private") << type;
  }
}

}  // namespace
