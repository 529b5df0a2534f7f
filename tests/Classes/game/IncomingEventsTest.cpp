/*
 * Feeds network events to a Game wired to a RecordingHub, then checks what the model holds and
 * what it told the hub. A table of cases gives each event to a fresh game; further tests cover
 * turn notifications, money arithmetic, pile replacement and the deal. The ordering tests first
 * send a request, so that pushes given to addOnIncomingNetworkEvent queue up until
 * insertOnIncomingNetworkEvent puts the answer in front and the queue drains. The hub is built
 * before the game and outlives it, because the game keeps reporting to that same object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Classes/game/Game.h"
#include "GameTestSupport.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/support/TestHome.h"

namespace {

// Marks a case in which the event must leave the game state alone; the loop translates it to
// kStartState before comparing. A case that names GAMESTATE_GAME_STARTED itself, as the pile
// information ones do, ends up with the same comparison.
const int kUnchanged = -1;
// The state of a game freshly built from tableWithHand(). The loop asserts it before each event,
// so a change in the start state stops the test there instead of showing up as a wrong stateAfter.
const int kStartState = GAMESTATE_GAME_STARTED;

// The local hand: two aces of spades from two decks and the king of clubs.
TableInfo tableWithHand() {
  TableInfo table = fourSeatTable();
  // The first number of a card is its id, the second its face. Ids 5 and 6 share face 40, so a
  // removal that matched by face instead of id would take the wrong ace and fail the throw and
  // missed-turn cases.
  table.handCards = CardInfo{"t", CARD_SHAPE_LINEAR, {baseCard(5, 40), baseCard(6, 40), baseCard(7, 13)}};
  // Index 2 holds the pile with tag 3. Tags run one ahead of positions here, so events name pile 3
  // while the checks read position 2.
  table.pileVector->piles[2].cards = {baseCard(60, 2), baseCard(61, 3)};  // the deck
  // The game starts on my own turn. Cases that expect another player's turn, or no turn at all,
  // therefore see a real change.
  table.playerTurn = "me@t";
  // The cheat case adds its display time to both ends of this window, so the two values must stay
  // known: 100 and 110 become 102 and 112.
  table.turnStartTime = 100;
  table.turnEndTime = 110;
  return table;
}

// An empty playerId is a valid choice: the throw answers use it and the model still books the card
// under my own id. The piles are taken by value so that they can be moved into the record.
PileVector pilesOf(const std::string& playerId, std::vector<PileInfo> piles) {
  PileVector record;
  record.playerId = playerId;
  record.tableId = "t";
  record.piles = std::move(piles);
  return record;
}

GamePlayerInfoStruct playerInfo(const std::string& playerId) {
  GamePlayerInfoStruct record;
  record.playerId = playerId;
  record.money = "5";
  record.level = "2";
  return record;
}

// The index is a position in the game's pile list, not a pile tag. at() throws when the position
// does not exist, which fails the test instead of reading past the end.
std::vector<int> pileCardIds(const Game& game, size_t index) {
  return cardIdsOf(game.getPiles()->at(index).cards());
}

// One row of the table: the event to send, the state and animation codes expected after it, and a
// closer look at the model. The event is a factory because a unique_ptr cannot be copied out of a
// const row; each call builds a new event.
struct CodeCase {
  const char* name;
  std::function<std::unique_ptr<IncomingNetworkEvent>()> event;
  int stateAfter;
  std::vector<int> animations;
  // Called after the animation codes have matched, so a row that lists an animation may read
  // hub.animations[0] without testing the size first.
  std::function<void(Game&, RecordingHub&)> check;
};

class IncomingEvents : public testing::Test {
 protected:
  // Held as a fixture member, so it exists before a test body starts and lasts until the body and
  // its locals are gone. GoogleTest builds a new fixture object for each test.
  testsupport::TestHome home_;
};

TEST_F(IncomingEvents, EachCodeChangesTheModelAndEmitsItsAnimation) {
  const CodeCase cases[] = {
      {"3 avatar ready", [] { return makeIncomingEvent(IN_AVATAR_READY, std::string("b@t")); },
       kUnchanged, {ANIMATE_AVATAR_DOWNLOADED},
       [](Game&, RecordingHub& hub) {
         EXPECT_EQ("b@t", *hub.animations[0]->record<std::string>());
       }},
      {"4 players seated",
       [] {
         // Names two seats at once: a newcomer for seat 2, and me again on seat 0. The second
         // record shows what happens when the server repeats a player the game already knows.
         return makeIncomingEvent(IN_PLAYERS_SEATED,
                                  std::vector<PlayerInfoStruct>{seatRecord("e@t", 2), seatRecord("me@t", 0)});
       },
       kUnchanged, {ANIMATE_TABLE_UPDATE_RECEIVED},
       [](Game& game, RecordingHub& hub) {
         // The map is keyed by seat number, so at(2) is the seat named in the record, not the
         // third player in the list.
         const Player& seated = *game.getSpritesInfo().at(2);
         EXPECT_EQ("e@t", seated.getPlayerId());
         EXPECT_EQ("guest_avatar_1.png", seated.getImage());
         EXPECT_EQ("player_background.png", seated.getPlayerBackgroundImage());
         EXPECT_EQ(Player::TYPE_OTHER, seated.getType());
         // The own seat got a new player; my player stays the earlier one.
         EXPECT_NE(game.getSpritesInfo().at(0).get(), game.getMyPlayer());
         // The three cards are still there because the hand hangs on the earlier player object,
         // not on the new one shown at seat 0.
         EXPECT_EQ(3u, game.getMyPlayer()->getHandCards()->size());
         EXPECT_EQ(2u, hub.animations[0]->record<std::vector<PlayerInfoStruct>>()->size());
       }},
      {"5 own turn",
       [] {
         TurnReceivedStruct turn;
         turn.playerTurn = "me@t";
         // The timeout must reach getTimeOut() as the same number, 15000, with no change of unit
         // on the way.
         turn.timeout = 15000;
         return makeIncomingEvent(IN_PLAYER_TURN, turn);
       },
       GAMESTATE_THROW_CARD, {ANIMATE_PLAYER_TURN_RECEIVED},
       [](Game& game, RecordingHub& hub) {
         EXPECT_TRUE(game.getTurnInfo()->getTurn());
         EXPECT_EQ(15000, game.getTurnInfo()->getTimeOut());
         EXPECT_EQ("me@t", hub.animations[0]->record<TurnReceivedStruct>()->playerTurn);
       }},
      {"5 another player's turn",
       [] {
         TurnReceivedStruct turn;
         turn.playerTurn = "b@t";
         return makeIncomingEvent(IN_PLAYER_TURN, turn);
       },
       GAMESTATE_OTHER_PLAYER_TURN, {ANIMATE_PLAYER_TURN_RECEIVED},
       [](Game& game, RecordingHub&) {
         EXPECT_FALSE(game.getTurnInfo()->getTurn());
         EXPECT_EQ("b@t", game.getTurnInfo()->getPlayerId());
       }},
      {"8 hand cards",
       [] { return makeIncomingEvent(IN_HAND_CARDS, CardInfo{"t", CARD_SHAPE_FLOWER, {baseCard(8, 27)}}); },
       GAMESTATE_DEALING_CARDS, {ANIMATE_HAND_CARDS},
       [](Game& game, RecordingHub&) {
         // The shape is replaced by that of the record, while the cards are added behind those
         // already held: 5, 6, 7 and then 8.
         EXPECT_EQ(CARD_SHAPE_FLOWER, game.getHandCardsShape());
         EXPECT_EQ((std::vector<int>{5, 6, 7, 8}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
       }},
      {"9 pile information",
       [] { return makeIncomingEvent(IN_PILE_INFORMATION, pilesOf("", {pileRecord(4, {baseCard(70, 9)})})); },
       GAMESTATE_GAME_STARTED, {ANIMATE_PILE_INFORMATION_RECEIVED},
       [](Game& game, RecordingHub&) {
         ASSERT_EQ(4u, game.getPiles()->size());  // appended; the others stay
         EXPECT_EQ(4, game.getPiles()->at(3).getTag());
         EXPECT_EQ((std::vector<int>{70}), pileCardIds(game, 3));
       }},
      {"9 pile information for a pile the table has",
       [] {
         // Carries tag 3, which the table already has, with another card, another shape and the
         // pickable flag set, so the check can tell a full replacement from a merge.
         PileInfo deck = pileRecord(3, {baseCard(70, 9)}, PILE_SHAPE_SPIRAL);
         deck.pickable = true;
         return makeIncomingEvent(IN_PILE_INFORMATION, pilesOf("", {deck}));
       },
       GAMESTATE_GAME_STARTED, {ANIMATE_PILE_INFORMATION_RECEIVED},
       [](Game& game, RecordingHub&) {
         ASSERT_EQ(3u, game.getPiles()->size());  // replaced, not added beside it
         const PileModel& deck = game.getPiles()->at(2);
         EXPECT_EQ(3, deck.getTag());
         EXPECT_EQ((std::vector<int>{70}), pileCardIds(game, 2));  // 60 and 61 are gone
         EXPECT_TRUE(deck.isCardPickable());
         EXPECT_EQ(PILE_SHAPE_SPIRAL, deck.getShape());
       }},
      {"10 another player's card moved",
       [] { return makeIncomingEvent(IN_PILE_UPDATE, pilesOf("b@t", {pileRecord(1, {baseCard(50, 44)})})); },
       kUnchanged, {ANIMATE_PILE_UPDATE},
       [](Game& game, RecordingHub&) {
         EXPECT_EQ((std::vector<int>{50}), pileCardIds(game, 0));
         // A player starts with a count of 13, and the card laid on pile 1 takes one off. The
         // other players' hands are not listed, so this count is what the game knows of them.
         EXPECT_EQ(12, game.getPlayerForId("b@t")->getCardCount());
         // The game remembers the card a player put down under that player's id; the throw and
         // missed-turn cases read the same map.
         EXPECT_EQ(50, game.getPlayersCardInfo().at("b@t").getCardId());
       }},
      {"10 without a record", [] { return makeIncomingEvent(IN_PILE_UPDATE); }, kUnchanged, {},
       [](Game& game, RecordingHub&) { EXPECT_TRUE(game.getPiles()->at(0).cards().empty()); }},
      {"12 own turn missed: the played card leaves the hand by id",
       [] { return makeIncomingEvent(IN_TURN_MISSED, pilesOf("me@t", {pileRecord(1, {baseCard(5, 40)})})); },
       GAMESTATE_CARD_THROWN, {ANIMATE_TURN_MISSED},
       [](Game& game, RecordingHub&) {
         EXPECT_FALSE(game.getTurnInfo()->getTurn());
         // Card 5 leaves and card 6, the same face from the other deck, stays.
         EXPECT_EQ((std::vector<int>{6, 7}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
         // The count is kept apart from the list of cards: the list goes from 3 to 2 while the
         // count goes from 13 to 12.
         EXPECT_EQ(12, game.getMyPlayer()->getCardCount());
         EXPECT_EQ((std::vector<int>{5}), pileCardIds(game, 0));
         EXPECT_EQ(5, game.getPlayersCardInfo().at("me@t").getCardId());
       }},
      {"12 another player's turn missed",
       [] { return makeIncomingEvent(IN_TURN_MISSED, pilesOf("c@t", {pileRecord(1, {baseCard(51, 45)})})); },
       kUnchanged, {ANIMATE_TURN_MISSED},
       [](Game& game, RecordingHub&) {
         // My hand must not shrink when the missed turn belongs to someone else; what changes is
         // that player's count and last card.
         EXPECT_EQ(3u, game.getMyPlayer()->getHandCards()->size());
         EXPECT_EQ(12, game.getPlayerForId("c@t")->getCardCount());
         EXPECT_EQ(51, game.getPlayersCardInfo().at("c@t").getCardId());
       }},
      {"12 onto no known pile emits nothing",
       [] { return makeIncomingEvent(IN_TURN_MISSED, pilesOf("c@t", {pileRecord(9, {baseCard(51, 45)})})); },
       kUnchanged, {}, [](Game&, RecordingHub&) {}},
      {"13 trick to the discard pile",
       [] {
         RoundResult result;
         // Moves the trick from pile 1 to pile 2. With toHand left unset nobody takes the cards,
         // so no count changes; b@t is named as a winner and keeps 13.
         result.fromPile = 1;
         result.toPile = 2;
         result.cardCount = 1;
         result.piles = {pileRecord(1, {baseCard(90, 41)})};
         result.winners = {{1, "b@t"}};
         return makeIncomingEvent(IN_ROUND_RESULT, result);
       },
       GAMESTATE_THROW_CARD, {ANIMATE_WINNER_TURN},
       [](Game& game, RecordingHub&) {
         // Position 1 is the pile with tag 2, the target of the move.
         EXPECT_EQ((std::vector<int>{90}), pileCardIds(game, 1));
         EXPECT_EQ(13, game.getPlayerForId("b@t")->getCardCount());  // no taker: no count change
         EXPECT_EQ((std::vector<Winners>{{1, "b@t"}}), *game.getWinners());
         EXPECT_TRUE(game.getPlayersCardInfo().empty());
         // The texts are compared letter by letter, odd spelling included, so a correction in the
         // game needs the same change here.
         EXPECT_EQ((std::vector<std::string>{"Hurray!I finishedfirst", "I'm pro", "Lol laddo dorumi",
                                             "Please play fast"}),
                   game.getWinnigMsgs());
       }},
      {"13 laad: the taker picks the trick up",
       [] {
         RoundResult result;
         result.fromPile = 1;
         // Pile 0 together with a player id in toHand sends the trick to that player instead of to
         // another pile.
         result.toPile = 0;
         result.cardCount = 2;
         result.toHand = "me@t";
         result.piles = {pileRecord(1, {baseCard(91, 42), baseCard(92, 3)})};
         return makeIncomingEvent(IN_ROUND_RESULT, result);
       },
       GAMESTATE_THROW_CARD, {ANIMATE_WINNER_TURN},
       [](Game& game, RecordingHub&) {
         EXPECT_EQ((std::vector<int>{5, 6, 7, 91, 92}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
         // The two cards picked up raise the count from 13 to 15, while the listed hand grows from
         // 3 to 5.
         EXPECT_EQ(15, game.getMyPlayer()->getCardCount());
         // The record names no winners, and the game then reports a null pointer rather than an
         // empty list.
         EXPECT_EQ(nullptr, game.getWinners());
       }},
      {"14 final result",
       [] {
         ResultScreenInfo result;
         result.finalResults = std::vector<FinalResult>{{1, 300, 0, "b@t", ""}};
         return makeIncomingEvent(IN_FINAL_RESULT, result);
       },
       GAMESTATE_RESULT, {ANIMATE_RESULT_SCENE},
       [](Game& game, RecordingHub& hub) {
         // Compares whole records, so the result kept by the model and the one handed to the
         // animation must agree in each field that the equality covers.
         EXPECT_EQ(*hub.animations[0]->record<ResultScreenInfo>(), *game.getResultStruct());
       }},
      {"14 without a record", [] { return makeIncomingEvent(IN_FINAL_RESULT); }, kUnchanged, {},
       [](Game& game, RecordingHub&) { EXPECT_EQ(nullptr, game.getResultStruct()); }},
      {"15 a cheat was found",
       [] {
         CheaterClaimedInfo claim;
         claim.cheater = "b@t";
         claim.claimer = "c@t";
         claim.result = true;
         // The time for which the verdict is shown is added to the running turn, so that the
         // player to move loses none of it.
         claim.displayTime = 2.0f;
         // Amounts arrive as text after a colon. The pot balance is taken over as the string
         // "900"; the cheat amount matters to the claimer when the claim was wrong.
         claim.messages = {"Cheat Amount:50", "Pot Balance:900"};
         return makeIncomingEvent(IN_CHEAT_JUDGED, claim);
       },
       GAMESTATE_ANIMATION, {AMIMATE_CHEAT_INFORMATION},
       [](Game& game, RecordingHub& hub) {
         EXPECT_DOUBLE_EQ(102, game.getTurnInfo()->getStartTime());
         EXPECT_DOUBLE_EQ(112, game.getTurnInfo()->getEndTime());
         EXPECT_EQ("900", game.getPotBalance());
         // A claimer who was right pays nothing and keeps the starting 1000.
         EXPECT_EQ("1000", game.getPlayerForId("c@t")->getMoney());
         EXPECT_EQ("b@t", hub.animations[0]->record<CheaterClaimedInfo>()->cheater);
       }},
      {"15 a wrong claim costs the claimer",
       [] {
         CheaterClaimedInfo claim;
         // The result is not set, so the claim counts as wrong and the claimer pays: 1000 - 50 =
         // 950. With no "Pot Balance" message in the record, the row checks the money alone.
         claim.claimer = "c@t";
         claim.messages = {"Cheat Amount:50"};
         return makeIncomingEvent(IN_CHEAT_JUDGED, claim);
       },
       kUnchanged, {AMIMATE_CHEAT_INFORMATION},
       [](Game& game, RecordingHub&) { EXPECT_EQ("950", game.getPlayerForId("c@t")->getMoney()); }},
      {"16 game start deals and takes the boot",
       [] {
         GameStartInfo start;
         // Boot and deck count both come as text. Each seated player pays 100 out of 1000 and gets
         // an equal share of the cards.
         start.messages = {"Boot Value:100", "Deck Count:2"};
         return makeIncomingEvent(IN_GAME_START, start);
       },
       GAMESTATE_GAME_STARTED, {ANIMATE_GAME_START},
       [](Game& game, RecordingHub&) {
         for (const auto& [seat, player] : game.getSpritesInfo()) {
           // Adds the seat number to a failure message, since the same two checks run for each
           // player.
           SCOPED_TRACE(seat);
           EXPECT_EQ(26, player->getCardCount());  // 2 x 52 / 4
           EXPECT_EQ("900", player->getMoney());
         }
       }},
      {"16 without a record", [] { return makeIncomingEvent(IN_GAME_START); }, kUnchanged, {},
       [](Game& game, RecordingHub&) { EXPECT_EQ("1000", game.getMyPlayer()->getMoney()); }},
      {"20 stand-up confirmed",
       [] { return makeIncomingEvent(IN_STAND_UP_CONFIRMED, StandUpData{true, "", "t"}); }, kUnchanged,
       {ANIMATE_TABLE_STANDUP_SUCCESS},
       [](Game& game, RecordingHub&) { EXPECT_TRUE(game.isStandUpPressed()); }},
      {"25 card picked into the hand",
       [] {
         HandcardOrPileUpdate pick;
         pick.fromPile = 3;
         pick.toHand = true;
         pick.handCards = {baseCard(61, 3)};
         // In a pick, a pile record lists the cards that leave the pile, not what is left on it.
         // Card 61 is named here and card 60 stays behind.
         pick.piles = {pileRecord(3, {baseCard(61, 3)})};
         return makeIncomingEvent(IN_CARD_PICK_CONFIRMED, pick);
       },
       GAMESTATE_THROW_CARD, {ANIMATE_CARD_PICK_SUCCESS},
       [](Game& game, RecordingHub& hub) {
         EXPECT_EQ((std::vector<int>{60}), pileCardIds(game, 2));
         EXPECT_EQ((std::vector<int>{5, 6, 7, 61}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
         // This animation carries no record, unlike most of the others, so its receiver has to
         // read the model.
         EXPECT_TRUE(hub.animations[0]->getItem().empty());
       }},
      {"25 card picked onto a named pile",
       [] {
         HandcardOrPileUpdate pick;
         pick.fromPile = 3;
         pick.toPile = 2;
         // The same card appears twice: under pile 3 it is taken away, under pile 2 it is added.
         // Pile 3 goes from 60 and 61 to 61, and pile 2 receives 60.
         pick.piles = {pileRecord(3, {baseCard(60, 2)}), pileRecord(2, {baseCard(60, 2)})};
         return makeIncomingEvent(IN_CARD_PICK_CONFIRMED, pick);
       },
       GAMESTATE_THROW_CARD, {ANIMATE_CARD_PICK_SUCCESS},
       [](Game& game, RecordingHub&) {
         EXPECT_EQ((std::vector<int>{61}), pileCardIds(game, 2));
         EXPECT_EQ((std::vector<int>{60}), pileCardIds(game, 1));
         EXPECT_EQ(3u, game.getMyPlayer()->getHandCards()->size());
       }},
      {"28 own throw accepted",
       [] { return makeIncomingEvent(IN_THROW_CONFIRMED, pilesOf("", {pileRecord(1, {baseCard(6, 40)})})); },
       GAMESTATE_CARD_THROWN, {ANIMATE_CARD_THROWN_SUCCESS},
       [](Game& game, RecordingHub&) {
         EXPECT_FALSE(game.getTurnInfo()->getTurn());
         EXPECT_EQ((std::vector<int>{6}), pileCardIds(game, 0));
         EXPECT_EQ((std::vector<int>{5, 7}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
         // The answer names no player, yet the card is stored under my id, because an accepted
         // throw is by definition my own.
         EXPECT_EQ(6, game.getPlayersCardInfo().at("me@t").getCardId());
       }},
      {"29 own throw refused",
       [] { return makeIncomingEvent(IN_THROW_REFUSED, std::string("not your turn")); },
       GAMESTATE_THROW_CARD, {},
       [](Game& game, RecordingHub& hub) {
         // A refusal shows no animation. The server's text goes to the hub as a resync, while hand
         // and piles stay as they were.
         EXPECT_EQ((std::vector<std::string>{"not your turn"}), hub.resyncs);
         EXPECT_EQ(3u, game.getMyPlayer()->getHandCards()->size());
         EXPECT_TRUE(game.getPiles()->at(0).cards().empty());
       }},
      {"39 player information",
       [] { return makeIncomingEvent(IN_PLAYER_INFO, playerInfo("b@t")); }, kUnchanged,
       {ANIMATE_PLAYER_INFO_SUCCESS},
       [](Game&, RecordingHub& hub) {
         EXPECT_EQ("b@t", hub.animations[0]->record<GamePlayerInfoStruct>()->playerId);
       }},
      {"49 block", [] { return makeIncomingEvent(IN_CHAT_ACTION_DONE, GameChatActionStruct{"t", "b@t", "block", ""}); },
       kUnchanged, {ANIMATE_CHAT_ACTION},
       [](Game& game, RecordingHub&) { EXPECT_TRUE(game.getPlayerForId("b@t")->isBlocked()); }},
      {"49 any other action text unblocks",
       [] { return makeIncomingEvent(IN_CHAT_ACTION_DONE, GameChatActionStruct{"t", "b@t", "Block", ""}); },
       kUnchanged, {ANIMATE_CHAT_ACTION},
       [](Game& game, RecordingHub&) { EXPECT_FALSE(game.getPlayerForId("b@t")->isBlocked()); }},
      {"49 without a record still animates", [] { return makeIncomingEvent(IN_CHAT_ACTION_DONE); },
       kUnchanged, {ANIMATE_CHAT_ACTION},
       [](Game&, RecordingHub& hub) { EXPECT_TRUE(hub.animations[0]->getItem().empty()); }},
      {"50 chat action failed",
       [] { return makeIncomingEvent(IN_CHAT_ACTION_FAILED, GameChatActionStruct{"t", "b@t", "", "no"}); },
       kUnchanged, {ANIMATE_CHAT_ACTION_ERROR}, [](Game&, RecordingHub&) {}},
      {"56 another player left in the middle of the game, which the server plays on",
       [] { return makeIncomingEvent(IN_PLAYER_LEFT, PlayerLeftInfo{"b@t", "other player left", ""}); },
       kUnchanged, {}, [](Game& game, RecordingHub&) { EXPECT_NE(nullptr, game.getPlayerForId("b@t")); }},
      {"56 I left",
       [] { return makeIncomingEvent(IN_PLAYER_LEFT, PlayerLeftInfo{"me@t", "You left the table", ""}); },
       GAMESTATE_RESET, {ANIMATE_GAME_OVER},
       [](Game& game, RecordingHub& hub) {
         EXPECT_NE(nullptr, game.getPlayerForId("me@t"));
         EXPECT_EQ(hub.animations[0]->record<ANIMATE_GAME_OVER>()->response, "You left the table");
       }},
      {"19 leave refused", [] { return makeIncomingEvent(IN_LEAVE_REFUSED); }, kUnchanged, {},
       [](Game&, RecordingHub&) {}},
      {"an unknown code", [] { return makeIncomingEvent(77, std::string("x")); }, kUnchanged, {},
       [](Game&, RecordingHub&) {}},
      {"a record of the wrong type counts as none",
       [] { return makeIncomingEvent(IN_PLAYER_TURN, std::string("b@t")); }, kUnchanged, {},
       [](Game& game, RecordingHub&) { EXPECT_EQ("me@t", game.getTurnInfo()->getPlayerId()); }},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new hub and game for each row, so nothing one event leaves behind can help or spoil the
    // next.
    RecordingHub hub;
    Game game(hub, tableWithHand());
    ASSERT_EQ(kStartState, game.getGameState());
    game.addOnIncomingNetworkEvent(c.event());
    // No request is pending in these games, so an event is applied during the call itself,
    // including one with an unknown code or without a record. Anything left in the queue would
    // block later events.
    EXPECT_EQ(0u, game.incomingQueueLength());
    EXPECT_EQ(c.stateAfter == kUnchanged ? kStartState : c.stateAfter, game.getGameState());
    EXPECT_EQ(c.animations, hub.animationCodes());
    // Skips the closer look when the codes differ: the mismatch is already reported, and a check
    // that reads animations[0] of an empty list would crash the whole run.
    if (hub.animationCodes() == c.animations) c.check(game, hub);
  }
}

TEST_F(IncomingEvents, EachAnimationOfAThrowOwnsItsRecord) {
  RecordingHub hub;
  TableInfo table = tableWithHand();
  // One thrown card now matches two piles, so a single event emits two animations.
  table.pileVector->piles[1].pileId = 1;  // two piles share the tag
  Game game(hub, table);
  const PileVector thrown = pilesOf("", {pileRecord(1, {baseCard(7, 13)})});
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_THROW_CONFIRMED, thrown));
  ASSERT_EQ((std::vector<int>{ANIMATE_CARD_THROWN_SUCCESS, ANIMATE_CARD_THROWN_SUCCESS}),
            hub.animationCodes());
  const PileVector* first = hub.animations[0]->record<PileVector>();
  const PileVector* second = hub.animations[1]->record<PileVector>();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  // Equal content at different addresses shows that each animation has its own copy. A shared one
  // would be freed twice or left dangling once the first animation is gone.
  EXPECT_NE(first, second);
  EXPECT_EQ(thrown, *first);
  EXPECT_EQ(thrown, *second);
}

TEST_F(IncomingEvents, TurnNotificationOnlyInTheBackground) {
  struct Case {
    const char* name;
    bool background;
    // The hub's answer for my own address. Without it no notification is sent, even for another
    // player's turn in the background.
    std::optional<std::string> mine;
    std::string turn;
    std::vector<std::string> notifications;
  } cases[] = {
      {"in the foreground", false, "me@t", "b@t", {}},
      {"another player's turn", true, "me@t", "b@t", {"Its name-b@t's turn|other|t|pic-b"}},
      {"own turn", true, "me@t", "me@t", {"Its your turn|own|t|avatar-of-fb42"}},
      {"no own friend record", true, std::nullopt, "b@t", {}},
      {"an unseated player", true, "me@t", "x@t", {}},
  };
  // The picture in the notification for my own turn is built from this stored id, giving
  // "avatar-of-fb42". It has to be stored before the first event is sent.
  plat::UserDefault::getInstance()->setStringForKey("FB_AccountUserIdIdKey", "fb42");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    hub.inBackground = c.background;
    hub.mineAddress = c.mine;
    TableInfo table = tableWithHand();
    // Seat record 1 belongs to b@t, whose picture must turn up in the notification for another
    // player's turn.
    table.players[1].imageUrl = "pic-b";
    Game game(hub, table);
    TurnReceivedStruct turn;
    turn.playerTurn = c.turn;
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turn));
    EXPECT_EQ(c.notifications, hub.notifications);
  }
}

TEST_F(IncomingEvents, MoneyIsSixtyFourBitAndNeverWraps) {
  // Money and boot are text, and after is the text expected once the boot is taken. The 5000000000
  // row exceeds 32 bits. When a result or an operand is out of range, the player's text stays
  // exactly as it was, not clamped or reset to 0.
  struct Case {
    std::string money;
    std::string boot;
    std::string after;
  } cases[] = {
      {"1000", "100", "900"},
      {"abc", "100", "-100"},  // no digits reads as 0
      {"5000000000", "100", "4999999900"},
      // Below the smallest amount (whose negation is an amount too): left alone.
      {"-9223372036854775806", "1", "-9223372036854775807"},
      {"-9223372036854775807", "1", "-9223372036854775807"},
      {"-9223372036854775808", "1", "-9223372036854775808"},  // no amount to take from: left alone
      {"99999999999999999999", "1", "99999999999999999999"},  // does not fit: left alone
      {"100", "-9223372036854775808", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money + " - " + c.boot);
    RecordingHub hub;
    TableInfo table;
    table.tableId = "t";
    // A single player and no piles: a game start needs neither a full table nor a pile list.
    table.players = {seatRecord("b@t", 0, c.money)};
    Game game(hub, table);
    GameStartInfo start;
    start.messages = {"Boot Value:" + c.boot};
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_GAME_START, start));
    EXPECT_EQ(c.after, game.getPlayerForId("b@t")->getMoney());
    EXPECT_EQ(0, game.getPlayerForId("b@t")->getCardCount());  // no "Deck Count"
  }
}

// Every game at a table sends its piles again: a long stay must not grow them.
TEST_F(IncomingEvents, PileInformationReplacesThePileWithItsTag) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  // Sits at position 3, behind the three piles of the table, and shares its tag with position 1.
  table.pileVector->piles.push_back(pileRecord(2, {baseCard(80, 5)}));  // a second pile 2
  Game game(hub, table);
  for (int game_number = 0; game_number < 1000; ++game_number) {
    // Uses the round number as the card id, so the check at the end can tell that the last of the
    // 1000 records, number 999, is the one that stayed.
    PileVector record = pilesOf("", {pileRecord(1, {}, PILE_SHAPE_HEARTS),
                                     pileRecord(2, {baseCard(game_number, 7)}), pileRecord(3)});
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_INFORMATION, record));
  }
  // Three table piles plus the second pile 2. Had the records been appended, the list would have
  // grown by three in each round.
  ASSERT_EQ(4u, game.getPiles()->size());
  // The first pile with the tag took the description; the later one kept its cards.
  EXPECT_EQ((std::vector<int>{999}), pileCardIds(game, 1));
  EXPECT_EQ(2, game.getPiles()->at(3).getTag());
  EXPECT_EQ((std::vector<int>{80}), pileCardIds(game, 3));
  // A record that names one tag twice: its second description wins.
  game.addOnIncomingNetworkEvent(makeIncomingEvent(
      IN_PILE_INFORMATION, pilesOf("", {pileRecord(5, {baseCard(1, 1)}), pileRecord(5, {baseCard(2, 2)})})));
  // Tag 5 was new, so its first description was appended; the second then found that pile and
  // replaced it, which makes one more pile and not two.
  ASSERT_EQ(5u, game.getPiles()->size());
  EXPECT_EQ((std::vector<int>{2}), pileCardIds(game, 4));
}

TEST_F(IncomingEvents, DealSharesTheDecksAmongTakenSeats) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  // Leaves three taken seats, so that the division does not come out even: 104 / 3 is 34, and the
  // two cards left over are given to nobody.
  table.players.pop_back();
  Game game(hub, table);
  GameStartInfo start;
  start.messages = {"Deck Count:2"};
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_GAME_START, start));
  EXPECT_EQ(34, game.getMyPlayer()->getCardCount());  // 104 / 3

  start.messages = {"Deck Count:99999999999999999"};  // 52 x that does not fit
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_GAME_START, start));
  // A deck count that cannot be used leaves the share of the previous start in place instead of
  // setting it to 0.
  EXPECT_EQ(34, game.getMyPlayer()->getCardCount());
}

// --- ordering ---

class EventOrder : public IncomingEvents {
 protected:
  // Passes hub_ to the game, which relies on hub_ being declared above game_: members are built in
  // the order of declaration and destroyed in reverse.
  EventOrder() : game_(hub_, tableWithHand()) {}

  std::unique_ptr<IncomingNetworkEvent> turnOf(const std::string& playerId) {
    TurnReceivedStruct turn;
    turn.tableId = "t";
    turn.playerTurn = playerId;
    return makeIncomingEvent(IN_PLAYER_TURN, turn);
  }
  // Answers cardThrowFromHandcard(7, 13, 1): the same card id, face and pile as in the request.
  std::unique_ptr<IncomingNetworkEvent> throwAccepted() {
    return makeIncomingEvent(IN_THROW_CONFIRMED, pilesOf("", {pileRecord(1, {baseCard(7, 13)})}));
  }
  std::unique_ptr<IncomingNetworkEvent> pileUpdate() {
    return makeIncomingEvent(IN_PILE_UPDATE, pilesOf("b@t", {pileRecord(1, {baseCard(50, 44)})}));
  }

  RecordingHub hub_;
  Game game_;
};

TEST_F(EventOrder, PushesWaitForTheAnswerWhichIsAppliedFirst) {
  game_.cardThrowFromHandcard(7, 13, 1);
  // The pending request is what makes the game hold back pushes; without it the next two events
  // would be applied at once and the test would show nothing.
  ASSERT_EQ(OUT_CARD_THROW, game_.getPendingRequest());

  game_.addOnIncomingNetworkEvent(turnOf("b@t"));
  game_.addOnIncomingNetworkEvent(pileUpdate());
  EXPECT_EQ(2u, game_.incomingQueueLength());
  EXPECT_TRUE(hub_.animations.empty());

  // Goes in front of the two waiting pushes. It settles the request, and the same call then
  // applies the rest in the order they arrived.
  game_.insertOnIncomingNetworkEvent(throwAccepted());
  EXPECT_EQ(0u, game_.incomingQueueLength());
  // Zero means that no request is waiting for an answer.
  EXPECT_EQ(0, game_.getPendingRequest());
  EXPECT_EQ((std::vector<int>{ANIMATE_CARD_THROWN_SUCCESS, ANIMATE_PLAYER_TURN_RECEIVED,
                              ANIMATE_PILE_UPDATE}),
            hub_.animationCodes());
  // The own card went first, then b's card on top of it.
  EXPECT_EQ((std::vector<int>{7, 50}), pileCardIds(game_, 0));
  // The state set by b's turn, not GAMESTATE_CARD_THROWN from my throw: the turn was applied after
  // the answer, and the pile update that followed leaves the state alone.
  EXPECT_EQ(GAMESTATE_OTHER_PLAYER_TURN, game_.getGameState());
}

TEST_F(EventOrder, OnlyTheFrontEventIsExaminedForTheAnswer) {
  game_.cardThrowFromHandcard(7, 13, 1);
  // Another kind's answer in front blocks the queue.
  game_.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_INFO, playerInfo("b@t")));
  EXPECT_EQ(1u, game_.incomingQueueLength());
  EXPECT_TRUE(game_.responseReceived() == false);

  // Lands in front of the player information, so the answer is now the event examined. Once it is
  // applied, the player information behind it follows, which gives the order of the codes below.
  game_.insertOnIncomingNetworkEvent(throwAccepted());
  EXPECT_EQ(0u, game_.incomingQueueLength());
  EXPECT_EQ((std::vector<int>{ANIMATE_CARD_THROWN_SUCCESS, ANIMATE_PLAYER_INFO_SUCCESS}),
            hub_.animationCodes());
}

TEST_F(EventOrder, ARefusedRequestAlsoLetsTheWaitingPushesThrough) {
  game_.cardPickFromPile(0, 0, 3);
  game_.addOnIncomingNetworkEvent(turnOf("me@t"));
  EXPECT_EQ(1u, game_.incomingQueueLength());
  // A refusal that carries no record settles the request just as an acceptance would, and the
  // waiting turn is applied within the same call.
  game_.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_CARD_PICK_REFUSED));
  EXPECT_EQ(0u, game_.incomingQueueLength());
  EXPECT_EQ(GAMESTATE_THROW_CARD, game_.getGameState());
}

// An answer whose row needs a record and that came without one changes
// nothing and shows nothing, but settles its request all the same: the push
// waiting behind it is applied.
TEST_F(EventOrder, AnAnswerWithoutItsRecordStillLetsTheWaitingPushesThrough) {
  struct Case {
    const char* name;
    // Sends the request that answerCode replies to. The two must belong together, or the answer
    // would stay at the front of the queue and block it.
    std::function<void(Game&)> ask;
    int answerCode;
  };
  const Case cases[] = {
      {"a throw", [](Game& game) { game.cardThrowFromHandcard(7, 13, 1); }, IN_THROW_CONFIRMED},
      {"a pick", [](Game& game) { game.cardPickFromPile(0, 0, 3); }, IN_CARD_PICK_CONFIRMED},
      {"a player's information", [](Game& game) { game.sendGetPlayerInfo("b@t"); }, IN_PLAYER_INFO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, tableWithHand());
    c.ask(game);
    // Makes sure that the request is really pending; otherwise the turn would be applied at once
    // and the row would pass without testing anything.
    ASSERT_NE(0, game.getPendingRequest());
    game.addOnIncomingNetworkEvent(turnOf("b@t"));
    game.insertOnIncomingNetworkEvent(makeIncomingEvent(c.answerCode));
    EXPECT_EQ(0, game.getPendingRequest());
    EXPECT_EQ(0u, game.incomingQueueLength());
    // The turn of b@t is the single animation: the answer without its record shows nothing.
    EXPECT_EQ((std::vector<int>{ANIMATE_PLAYER_TURN_RECEIVED}), hub.animationCodes());
  }
}

TEST_F(EventOrder, DroppedWaitingEventsFreeTheirRecords) {
  // A table replaced while events wait: the sanitizer run shows no leak.
  auto game = std::make_unique<Game>(hub_, tableWithHand());
  game->cardThrowFromHandcard(7, 13, 1);
  game->leaveTable();
  game->addOnIncomingNetworkEvent(turnOf("b@t"));
  game->addOnIncomingNetworkEvent(pileUpdate());
  // Both pushes must still be waiting here, or the destructor would have no events left to free.
  EXPECT_EQ(2u, game->incomingQueueLength());
  // Destroys the game with two events still queued; it owns them and their records. The hub is a
  // fixture member and is still alive at this point.
  game.reset();
}

// The hub relays a record only when it names the open table; the model
// itself applies whatever it is given.
class TableRelay {
 public:
  // Keeps a reference, so the game must outlive the relay.
  explicit TableRelay(Game& game) : game_(game) {}
  // Takes over the record. For another table it is destroyed on return; otherwise it moves into
  // the event without being copied. The pointer must not be null, since it is read at once.
  void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> turn) {
    if (turn->tableId != game_.getTableId()) return;  // another table: dropped
    game_.addOnIncomingNetworkEvent(
        std::make_unique<IncomingNetworkEvent>(IN_PLAYER_TURN, OwnedRecord(std::move(turn))));
  }

 private:
  Game& game_;
};

TEST_F(EventOrder, EventsForAnotherTableAreDroppedByTheRelayNotByTheModel) {
  TableRelay relay(game_);
  auto elsewhere = std::make_unique<TurnReceivedStruct>();
  elsewhere->tableId = "other";
  elsewhere->playerTurn = "b@t";
  relay.onPlayerTurnReceived(std::move(elsewhere));
  EXPECT_TRUE(hub_.animations.empty());
  // The turn is still mine, as set up by tableWithHand(), so the dropped record left no trace in
  // the model either.
  EXPECT_EQ("me@t", game_.getTurnInfo()->getPlayerId());

  TurnReceivedStruct direct;
  // The same foreign table id as before, but handed straight to the game, which applies it. The
  // table check is therefore the caller's duty.
  direct.tableId = "other";
  direct.playerTurn = "b@t";
  game_.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, direct));
  EXPECT_EQ("b@t", game_.getTurnInfo()->getPlayerId());

  auto here = std::make_unique<TurnReceivedStruct>();
  here->tableId = "t";
  here->playerTurn = "c@t";
  relay.onPlayerTurnReceived(std::move(here));
  // A record for the open table passes the relay. c@t differs from both earlier players, so this
  // turn cannot be mistaken for a leftover.
  EXPECT_EQ("c@t", game_.getTurnInfo()->getPlayerId());
}

}  // namespace

namespace {

TEST(AnimationEvents, AnEventWithoutARecordIsLogged) {
  // Created before the game so that it is already recording when the animation event is emitted.
  plat::RecordingSystemLog log;
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  Game game(hub, table);
  // Names a source pile but no target, hand or cards. The pick is still confirmed with an
  // animation, and that animation has no record.
  HandcardOrPileUpdate pick;
  pick.fromPile = 3;
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_CARD_PICK_CONFIRMED, pick));
  ASSERT_EQ((std::vector<int>{ANIMATE_CARD_PICK_SUCCESS}), hub.animationCodes());
  EXPECT_TRUE(hub.animations[0]->getItem().empty());
  EXPECT_FALSE(hub.animations[0]->getEanFlag());
  const auto lines = log.lines();
  // Looks for one matching line among all those recorded, so other log output does not disturb the
  // test, but the text itself must match exactly.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const plat::SystemLogLine& l) { return l.text == "data empty"; }));
}

}  // namespace
