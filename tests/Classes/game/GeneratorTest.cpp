// The offline table engine driven on the engine's clock through a relay that
// feeds the table as the hub will.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <regex>
#include <set>
#include <tuple>

#include "Classes/game/Generator.h"
#include "platform/ScriptEngine.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/Classes/game/GameTestSupport.h"
#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using namespace offlinetest;

// Plays an offline card table from start to final result and checks what it tells its hub. Each
// test puts a Generator into an OfflineRelay, either resumed from a scripted record or started
// fresh, then advances frames until a condition holds and compares the relay's recorded calls with
// the model's own state. The relay owns the table, the scheduler and clock set the pace, and a Lua
// script picks the bots' cards and the card for a local turn that times out. Tests that loop over
// cases build a new relay and reset the scheduler for every case, so nothing recorded or scheduled
// carries over.
class GeneratorTest : public OfflineTest {
 protected:
  // Goes through a saved table record, so a test can begin in the middle of a trick. The relay
  // takes ownership of the Generator and the returned reference is read back from it; take a new
  // reference after every later resume or fresh start.
  Generator& resume(const ScriptedTable& spec) {
    const TableInfo table = scriptedTable(spec);
    relay->setTable(std::make_unique<Generator>(*relay, &table));
    return *relay->table();
  }
  Generator& fresh() {
    relay->startFreshGame();
    return *relay->table();
  }
  // Needs both sides to agree: the last turn record at the relay names the local player, and the
  // model's own turn info is set to an open turn. The relay's record alone stays in the list after
  // the card is thrown, so it can't tell whether a throw is still allowed.
  bool localTurnAnnounced() {
    return !relay->turns.empty() && relay->turns.back().playerTurn == OfflineRelay::kLocalId &&
           relay->table()->getTurnInfo() && relay->table()->getTurnInfo()->getTurn();
  }
  size_t count(const std::string& name) { return relay->callsNamed(name).size(); }
};

// The default record describes a table with nobody at it: no players, winners or laid cards, and
// neither piles nor a result screen set. Seats and piles of a fresh game therefore have to come
// from the Generator, which the fresh table test checks.
TEST_F(GeneratorTest, DefaultTableAsTheOfflineServerSetsIt) {
  const std::unique_ptr<TableInfo> t = Generator::getTableInfo();
  EXPECT_EQ(t->maxPlayers, 4);
  EXPECT_EQ(t->dealer, 0);
  EXPECT_EQ(std::make_pair(t->rows, t->columns), std::make_pair(15, 15));
  EXPECT_EQ(std::make_pair(t->timerRow, t->timerColumn), std::make_pair(0, 0));
  EXPECT_EQ(t->gameMode, 4);
  EXPECT_EQ(t->gameType, "classic");
  EXPECT_EQ(t->tableId, "offline");
  EXPECT_EQ(t->tableState, "starting_game");
  EXPECT_EQ(t->publicChat, "enable");
  EXPECT_EQ(t->handCardShape, 1);
  EXPECT_FALSE(t->replaceWithBot || t->standUpNextRound || t->showCheatButtons);
  EXPECT_TRUE(t->players.empty() && t->winners.empty() && t->playersCardMap.empty());
  EXPECT_FALSE(t->pileVector || t->resultScreenInfo);
}

TEST_F(GeneratorTest, StateTexts) {
  // The numbers just outside the range, -1 and 8, give an empty text.
  const std::pair<int, const char*> forms[] = {
      {0, "GENEREATOR_START_GAME"},  {1, "GENEREATOR_PLAYER_TURN"},
      {2, "GENERATE_BOT_CARD"},      {3, "GENERATOR_TURN_MISSED"},
      {4, "GENERATOR_CARD_THROWN_SUCCESS"}, {5, "GENERATOR_ROUND_RESULT"},
      {6, "GENERATOR_FINAL_RESULT"}, {7, "GENERATOR_RESTART"},
      {-1, ""},                      {8, ""}};
  for (const auto& [state, text] : forms) EXPECT_EQ(Generator::getGeneratorStateStringFormat(state), text);
  // Only the four restorable steps map back; everything else is a fresh game.
  const std::pair<const char*, int> back[] = {
      {"GENEREATOR_PLAYER_TURN", 1}, {"GENERATE_BOT_CARD", 2},     {"GENERATOR_TURN_MISSED", 3},
      {"GENERATOR_ROUND_RESULT", 5}, {"GENERATOR_CARD_THROWN_SUCCESS", 0},
      {"GENERATOR_FINAL_RESULT", 0}, {"starting_game", 0},         {"", 0}};
  // The mapping loses information on purpose of this check: an unknown text, an empty one and the
  // texts of steps that can't be restored all give 0, the same number as the start of a game.
  for (const auto& [text, state] : back) EXPECT_EQ(Generator::getGeneratorState(text), state) << text;
}

// Checks a fresh game for six shuffles, because seat names, pictures, hands and the first leader
// depend on the seed. Each pass looks at the table before any frame has run, then at the first
// records that reach the hub.
TEST_F(GeneratorTest, FreshTableSeatsPilesDealAndFirstLeader) {
  ASSERT_TRUE(loadOwnScript());
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A new relay, an emptied scheduler and a clock at 0 make every seed start alike. The relay
    // and the script are seeded separately, and both come before the game is built, since building
    // it already draws names and shuffles the deck.
    relay = std::make_unique<OfflineRelay>(seed);
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    plat::EngineClock::setMs(0);
    seedScript(seed);
    Generator& g = fresh();

    EXPECT_TRUE(g.isUserPlayingOffline());
    EXPECT_EQ(g.getTableId(), "offline");
    ASSERT_EQ(g.getSpritesInfo().size(), 4u);
    const Player& me = *g.getSpritesInfo().at(0);
    EXPECT_EQ(me.getPlayerId(), OfflineRelay::kLocalId);
    EXPECT_EQ(g.getMyPlayer(), &me);
    EXPECT_EQ(me.getName(), "You");
    EXPECT_EQ(me.getMoney(), "1000");
    EXPECT_EQ(me.getLevel(), "1");
    EXPECT_EQ(me.getPlayerImageURL(), "guest_avatar_1.png");
    EXPECT_EQ(me.getCurrentPosition(), "0");
    // Sets drop duplicates, so a size of three after three bots proves that no two share a name or
    // a picture. The names come from bot1 to bot4, which leaves one unused in each game.
    std::set<std::string> names, pictures;
    for (int seat = 1; seat <= 3; ++seat) {
      const Player& bot = *g.getSpritesInfo().at(seat);
      EXPECT_EQ(bot.getPlayerId(), "bot_" + std::to_string(seat));
      EXPECT_EQ(bot.getCurrentPosition(), std::to_string(seat));
      EXPECT_TRUE(std::regex_match(bot.getName(), std::regex("bot[1-4]"))) << bot.getName();
      EXPECT_TRUE(std::regex_match(bot.getPlayerImageURL(), std::regex("guest_avatar_([1-9]|10)\\.png")));
      names.insert(bot.getName());
      pictures.insert(bot.getPlayerImageURL());
      EXPECT_EQ(handOf(g, seat).size(), 13u);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(pictures.size(), 3u);
    // Compares order as well as content: the local hand must hold the cards in the sequence that
    // the deal takes them from the deck.
    EXPECT_EQ(handOf(g, 0), offline::dealtHand(g.getDeck(), 0));
    EXPECT_TRUE(allCardsAccountedFor(g));

    ASSERT_TRUE(g.getPiles());
    ASSERT_EQ(g.getPiles()->size(), 2u);
    const PileModel& trick = (*g.getPiles())[0];
    const PileModel& discard = (*g.getPiles())[1];
    EXPECT_EQ(std::make_tuple(trick.getTag(), trick.getShape(), trick.getpilePositionOnGrid().row,
                              trick.getpilePositionOnGrid().column),
              std::make_tuple(1, PILE_SHAPE_HEARTS, 8, 7));
    // Eight flags compared at once, in the order the getters are listed. Keep the getters and the
    // expected values in step when adding one, or a failure will point at the wrong flag.
    EXPECT_EQ(std::vector<bool>({trick.isCardOpen(), trick.isCardPickable(), trick.isCardTurnable(),
                                 trick.isDeckOfCard(), trick.isMovable(), trick.isMagnetic(),
                                 trick.isAddable(), trick.isAreaVisible()}),
              std::vector<bool>({true, false, false, true, true, false, true, true}));
    EXPECT_EQ(std::make_tuple(discard.getTag(), discard.getShape(), discard.getpilePositionOnGrid().row,
                              discard.getpilePositionOnGrid().column),
              std::make_tuple(2, PILE_SHAPE_DEFAULT, 12, 13));
    EXPECT_EQ(std::vector<bool>({discard.isCardOpen(), discard.isCardPickable(),
                                 discard.isCardTurnable(), discard.isDeckOfCard(), discard.isMovable(),
                                 discard.isMagnetic(), discard.isAddable(), discard.isAreaVisible()}),
              std::vector<bool>({true, false, true, true, true, false, true, false}));

    // Finds who was dealt the Ace of Spades, since that seat must lead the first trick. The hands
    // are read before any frame runs, while all thirteen cards are still in them.
    int aceSeat = -1;
    for (int seat = 0; seat < 4; ++seat) {
      auto hand = handOf(g, seat);
      if (std::count(hand.begin(), hand.end(), offline::kAceOfSpades)) aceSeat = seat;
    }
    runFrames(100);  // 1.0 s: nothing yet
    EXPECT_TRUE(relay->calls.empty());
    // The start is due after one second, which the 100 frames have just used up, so ten more
    // frames of 10 ms are enough for both the game start and the first turn.
    ASSERT_TRUE(runUntil([&] { return !relay->turns.empty(); }, 10));
    ASSERT_EQ(relay->gameStarts.size(), 1u);
    EXPECT_EQ(relay->gameStarts[0].tableId, "offline");
    const std::vector<std::string> lines{"Pot Balance:400", "Boot Value:100", "Deck Count:1"};
    EXPECT_EQ(relay->gameStarts[0].messages, lines);
    EXPECT_EQ(g.getTableBasicInfo(), lines);
    EXPECT_EQ(g.getBootValue(), "100");
    // The first turn goes to the holder of the Ace of Spades, and the model must also remember
    // that seat as the leader of the round.
    EXPECT_EQ(relay->turns[0].playerTurn, seatId(aceSeat));
    EXPECT_EQ(g.getRoundStartPlayer(), seatId(aceSeat));
    EXPECT_EQ(relay->turns[0].timeout, 15);
    // Turn times are in seconds: the end lies exactly the 15 second timeout after the start.
    EXPECT_EQ(relay->turns[0].turnEndTime - relay->turns[0].turnStartTime, 15.0);
  }
}

// Lets a whole game run with no local throws and checks the time between neighbouring hub calls.
// The ranges allow for the 10 ms tick: a deadline is noticed at a tick, so 15000 ms may show up as
// anything up to 15020 ms.
TEST_F(GeneratorTest, TimelineOfAWholeGameOnTheEngineClock) {
  ASSERT_TRUE(loadOwnScript());
  seedScript(7);
  // Counts the script's choices for the local player.
  runLua(R"lua(
    localChoices = 0
    local choose = remove_card_from_player_hand
    remove_card_from_player_hand = function(id, pos)
      if id == "android-1" and pos == 0 then localChoices = localChoices + 1 end
      return choose(id, pos)
    end)lua");
  // Runs after each record, so a card lost or doubled is reported at the step where it happens and
  // not at the end of the game. It asks the relay for the table each time, because the table is
  // replaced when the second game begins.
  relay->afterEveryRecord = [&] { EXPECT_TRUE(allCardsAccountedFor(*relay->table())); };
  fresh();
  // Waits past the first game's end until the second one has announced itself, since the restart
  // delays and the session statistics below need both games.
  ASSERT_TRUE(runUntil([&] { return relay->freshGames == 2 && !relay->gameStarts.empty() &&
                                    relay->gameStarts.size() == 2; }, 2000000));
  EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();

  const auto& calls = relay->calls;
  ASSERT_GT(calls.size(), 10u);
  EXPECT_EQ(calls[0].name, "onGameStart");
  EXPECT_GE(calls[0].ms, 1000);
  EXPECT_LE(calls[0].ms, 1020);
  int misses = 0, rounds = 0;
  // Looks at each call together with its successor, so the gap belongs to the earlier call.
  // Writing the bound as i + 1 avoids subtracting from an unsigned size. The loop stops at the
  // final result, whose longer delay is checked separately.
  for (size_t i = 0; i + 1 < calls.size(); ++i) {
    const HubCall& a = calls[i];
    const HubCall& b = calls[i + 1];
    if (a.name == "onFinalResultReceived") break;
    SCOPED_TRACE(a.name + " at " + std::to_string(a.ms) + " then " + b.name);
    const int64_t gap = b.ms - a.ms;
    if (a.name == "onGameStart") {
      EXPECT_EQ(gap, 10);  // the first turn at the next tick
    } else if (a.name == "onPlayerTurnReceived" && a.playerId != OfflineRelay::kLocalId) {
      // A bot's card follows its turn by a single tick; the visible pause comes after the card, as
      // the 400 ms check for the pile update shows.
      EXPECT_EQ(b.name, "onUpdatePileModel");
      EXPECT_EQ(gap, 10);
    } else if (a.name == "onPlayerTurnReceived") {
      EXPECT_EQ(b.name, "onTurnMiss");  // nobody throws: the time-out plays
      EXPECT_GE(gap, 15000);
      EXPECT_LE(gap, 15020);
      EXPECT_EQ(b.playerId, OfflineRelay::kLocalId);
      ++misses;
    } else if (a.name == "onUpdatePileModel") {
      // The pause after a bot's card is the same whether the next call is another turn or the
      // result of the round.
      EXPECT_GE(gap, 400);
      EXPECT_LE(gap, 420);
    } else if (a.name == "onTurnMiss") {
      EXPECT_GE(gap, 1000);
      EXPECT_LE(gap, 1020);
    } else if (a.name == "onRoundResultReceived") {
      // Counts round results for the statistics check at the end. The last round is included,
      // because its result comes before the final result that ends the loop.
      ++rounds;
      EXPECT_GE(gap, 2000);
      EXPECT_LE(gap, 2020);
    }
  }
  EXPECT_GT(misses, 0);
  // Every missed turn was the script's choice for seat 0.
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  // The global was raised inside Lua by the wrapper. Reading it pushes one value on the Lua stack,
  // and the pop below takes it off again so that later calls find the stack as it was.
  lua_getglobal(L, "localChoices");
  EXPECT_EQ(lua_tointeger(L, -1), misses);
  lua_pop(L, 1);

  const auto finals = relay->callsNamed("onFinalResultReceived");
  const auto restart = relay->callsNamed("startSchedulerForResync");
  const auto starts = relay->callsNamed("onGameStart");
  ASSERT_EQ(finals.size(), 1u);
  ASSERT_EQ(restart.size(), 1u);
  // The result screen stays for 12 seconds before the hub is asked to set up the next game.
  EXPECT_GE(restart[0].ms - finals[0].ms, 12000);
  EXPECT_LE(restart[0].ms - finals[0].ms, 12020);
  // 3 s later the hub builds a fresh game, which starts 1 s after that.
  EXPECT_GE(starts[1].ms - restart[0].ms, 4000);
  EXPECT_LE(starts[1].ms - restart[0].ms, 4030);
  EXPECT_EQ(relay->roundResults.size() > 0, true);

  // Statistics: 13 x 1 rounds before, r in this game, two sessions now.
  plat::UserDefault* store = plat::UserDefault::getInstance();
  EXPECT_EQ(store->getIntegerForKey("TotalSessions", 0), 2);
  // The average is a whole number division over two sessions, one of 13 rounds and this one. With
  // 20 rounds here it would be (13 + 20) / 2 = 16, the half being dropped.
  EXPECT_EQ(store->getIntegerForKey("AverageNumberOfRounds", 0), (13 + rounds) / 2);
}

// Each case plays one local turn on a resumed table: every listed throw is tried in order, the
// refused ones must give the listed texts, and exactly one card must land. A refusal doesn't use
// up the turn, so a legal card thrown afterwards is still taken.
TEST_F(GeneratorTest, TheLocalThrowIsCheckedAgainstTurnHandAndSuit) {
  ASSERT_TRUE(loadOwnScript());
  struct Case {
    const char* name;
    // Maps a player's id to the card laid in the current trick. An empty map means that the local
    // player leads.
    std::map<std::string, int> trick;
    std::vector<std::string> hand;
    std::vector<std::string> throws;  // in order
    std::vector<std::string> errors;  // what the refused ones get
    std::string accepted;             // the card that lands, if any
  };
  const Case cases[] = {
      {"leading any card", {}, {"2H", "KC"}, {"KC"}, {}, "KC"},
      {"a card not in the hand", {}, {"2H", "KC"}, {"3D", "2H"}, {"You do not have that card"}, "2H"},
      {"must follow suit", {{"bot_1", card("9H")}}, {"2H", "KC"}, {"KC", "2H"},
       {"Throw card of valid suit"}, "2H"},
      {"cannot follow: laad", {{"bot_1", card("9H")}}, {"2D", "KC"}, {"KC"}, {}, "KC"},
      {"the Ace of Spades into any trick", {{"bot_1", card("9H")}}, {"AS", "2H"}, {"AS"}, {}, "AS"},
      {"one throw per turn", {}, {"2H", "KC"}, {"KC", "2H"}, {"You missed your turn"}, "KC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relay = std::make_unique<OfflineRelay>();
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    ScriptedTable spec;
    spec.hands = {cards(c.hand), cards({"3S", "4S"}), cards({"5S", "6S"}), cards({"7S", "8S"})};
    spec.trick = c.trick;
    spec.toMove = seatId(0);
    // Whoever led must match the cards already on the table: with an empty trick the local player
    // leads, otherwise it is bot_1, who laid the nine of hearts.
    spec.roundStart = c.trick.empty() ? seatId(0) : "bot_1";
    Generator& g = resume(spec);
    // Before the turn is announced the local player may not throw.
    g.cardThrowFromHandcard(card(c.hand[0]), card(c.hand[0]), 1);
    ASSERT_EQ(relay->throwErrors, std::vector<std::string>{"You missed your turn"});
    relay->throwErrors.clear();
    relay->resyncs.clear();
    ASSERT_TRUE(runUntil([&] { return localTurnAnnounced(); }, 200));
    for (const std::string& t : c.throws) {
      g.cardThrowFromHandcard(card(t), card(t), 1);
      // The offline answer arrives inside the call itself. Nothing may be left pending or queued
      // when the throw returns, whether it was accepted or refused, or the next throw in the list
      // would wait behind it.
      EXPECT_EQ(g.getPendingRequest(), 0);
      EXPECT_EQ(g.outgoingQueueLength(), 0u);
    }
    EXPECT_EQ(relay->throwErrors, c.errors);
    EXPECT_EQ(relay->resyncs, c.errors);  // the model rebuilds the view with the text
    const auto thrown = relay->callsNamed("onCardThrownSuccess");
    ASSERT_EQ(thrown.size(), 1u);  // answered once, applied once
    EXPECT_EQ(thrown[0].card, card(c.accepted));
    EXPECT_EQ(g.getNextState(), GENERATOR_CARD_THROWN_SUCCESS);
    // The accepted card has to appear in two places at once: laid under the local player's id and
    // gone from the hand, which is one card shorter.
    EXPECT_EQ(g.getPlayersCardInfo().at(seatId(0)).getbaseVal(), card(c.accepted));
    EXPECT_EQ(handOf(g, 0).size(), c.hand.size() - 1);
    EXPECT_TRUE(allCardsAccountedFor(g));
  }
}

// Hearts were led and the two of hearts is in the hand, so the king of clubs is refused. The
// refusal must not grant extra time: the next step stays the time-out, at the very same deadline.
TEST_F(GeneratorTest, ARefusedThrowLeavesTheTurnDeadlineRunning) {
  ASSERT_TRUE(loadOwnScript());
  ScriptedTable spec;
  spec.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  spec.trick = {{"bot_1", card("9H")}};
  spec.toMove = seatId(0);
  spec.roundStart = "bot_1";
  Generator& g = resume(spec);
  ASSERT_TRUE(runUntil([&] { return localTurnAnnounced(); }, 200));
  const double deadline = g.getNextItemProcessTime();
  g.cardThrowFromHandcard(card("KC"), card("KC"), 1);
  EXPECT_EQ(g.getNextState(), GENERATOR_TURN_MISSED);
  EXPECT_EQ(g.getNextItemProcessTime(), deadline);
  // The time-out comes; a throw after it is too late.
  ASSERT_TRUE(runUntil([&] { return count("onTurnMiss") == 1; }, 2000));
  // By now the script has played the two of hearts for the local player, so the refusal is about
  // the turn, although the suit rule no longer stands in the way of the king.
  g.cardThrowFromHandcard(card("KC"), card("KC"), 1);
  EXPECT_EQ(relay->throwErrors.back(), "You missed your turn");
  EXPECT_EQ(relay->callsNamed("onTurnMiss")[0].card, card("2H"));  // the script followed suit
}

// One trick or end of game from a scripted position; the bots are our
// script (lowest follower, highest laad).
// The rules' operations under their own names, called directly on resumed
// tables (no script is loaded: nothing runs but the calls).
TEST_F(GeneratorTest, TheRulesOperationsByName) {
  // Encoding: a king is value 13 of the suit b / 13.
  const std::tuple<int, int, int> encoded[] = {{1, 1, 1}, {13, 1, 13}, {14, 2, 1}, {40, 4, 1}, {52, 4, 13}};
  // Each suit takes thirteen consecutive numbers from 1 up. So 13 is the last card of suit 1, 14
  // the first of suit 2, and 40 and 52 are the two ends of suit 4. The card id stays equal to the
  // number.
  for (const auto& [b, suit, value] : encoded) {
    const BaseCard c = Generator::createCardFrombaseVal(b);
    EXPECT_EQ(std::make_tuple(c.cardId, c.suit, c.value), std::make_tuple(b, suit, value)) << b;
  }

  ScriptedTable spec;
  spec.hands = {cards({"7H", "3C", "AS"}), cards({"4C", "4H"}), cards({"6C", "8C"}), cards({"9D"})};
  spec.trick = {{"bot_1", card("5H")}, {"bot_2", card("QH")}};
  spec.toMove = "bot_3";
  spec.roundStart = "bot_1";
  Generator& g = resume(spec);
  EXPECT_EQ(g.getCardSuitOnPile(), offline::suitOf(card("5H")));
  // Hearts are led and the local hand has the seven of hearts, so a heart is valid and the three
  // of clubs isn't.
  EXPECT_TRUE(g.isAValidThrow(card("7H")));
  EXPECT_FALSE(g.isAValidThrow(card("3C")));
  EXPECT_TRUE(g.doesPlayerHaveHandCardOfSameSuit(seatId(0)));
  EXPECT_FALSE(g.doesPlayerHaveHandCardOfSameSuit("bot_3"));
  // An id that sits at no seat gets a plain false, the same answer as a player without the suit.
  EXPECT_FALSE(g.doesPlayerHaveHandCardOfSameSuit("nobody"));
  EXPECT_TRUE(g.areCardsThrownFromSameSuit());
  EXPECT_EQ(g.identifyDifferentSuit(), offline::suitOf(card("5H")));  // hearts, laid twice
  EXPECT_FALSE(g.isCardOfAnyDifferentSuit(offline::suitOf(card("5H"))));
  EXPECT_FALSE(g.isCaseOfLaad());
  EXPECT_TRUE(Generator::isHavingAceOfSpade(*g.getSpritesInfo().at(0)->getHandCards()));
  EXPECT_FALSE(Generator::isHavingAceOfSpade(*g.getSpritesInfo().at(1)->getHandCards()));

  // Two cards of two suits: the leader takes both, named by identifyDifferentSuit.
  spec.trick = {{"bot_1", card("5H")}, {"bot_2", card("6C")}};
  spec.hands = {cards({"7H", "3C", "AS"}), cards({"4C", "4H"}), cards({"8C"}), cards({"9D"})};
  Generator& two = resume(spec);
  EXPECT_FALSE(two.areCardsThrownFromSameSuit());
  // With one card of each suit there is no majority to tell led from off suit, and the answer is
  // 0. Compare the trick of two hearts above, where the suit laid twice is named.
  EXPECT_EQ(two.identifyDifferentSuit(), 0);
  // bot_1 led the five of hearts and takes both cards. The position was saved with bot_3 to move,
  // yet after this the turn is bot_1's: the taker of a laad leads next.
  EXPECT_EQ(two.getPlayerIdWhoGotLaad(), "bot_1");
  EXPECT_EQ(two.getCurrentTurnId(), "bot_1");
  EXPECT_TRUE(two.isCardOfAnyDifferentSuit(0));

  // The trick's owner of the highest led card takes a laad; the off suit is
  // remembered.
  spec.trick = {{"bot_1", card("5H")}, {"bot_2", card("QH")}, {"bot_3", card("9D")}};
  spec.hands = {cards({"7H", "3C", "AS"}), cards({"4C", "4H"}), cards({"8C"}), {}};
  spec.toMove = seatId(0);
  Generator& laad = resume(spec);
  EXPECT_TRUE(laad.isCardOfAnyDifferentSuit(offline::suitOf(card("5H"))));
  EXPECT_TRUE(laad.isCaseOfLaad());
  // Two hearts and a diamond lie on the table. The queen is the higher heart, so bot_2 takes the
  // trick; the nine of diamonds can't win because it isn't of the led suit.
  EXPECT_EQ(laad.getPlayerIdWhoGotLaad(), "bot_2");
  EXPECT_EQ(laad.getCurrentTurnId(), "bot_2");
  // The turn record of the player to move.
  const std::unique_ptr<TurnReceivedStruct> turn = laad.turnGenerator();
  // The record is made for bot_2, who took the laad, and not for the local player the position was
  // saved with. No card has been played in this turn yet, and cardValue is then -1.
  EXPECT_EQ(turn->playerTurn, "bot_2");
  EXPECT_EQ(turn->tableId, "offline");
  EXPECT_EQ(turn->cardValue, -1);
  EXPECT_EQ(turn->timeout, 15);
  EXPECT_DOUBLE_EQ(turn->turnEndTime - turn->turnStartTime, 15.0);

  // The deal: the local player's and a bot's thirteen cards of the deck.
  relay->startFreshGame();
  // This local name hides the fixture's fresh() for the rest of the test, which is why the game is
  // started through the relay directly.
  Generator& fresh = *relay->table();
  const CardInfo mine = fresh.getMyHandCards();
  EXPECT_EQ(mine.cardShape, 1);
  std::vector<int> dealt;
  for (const BaseCard& c : mine.cards) dealt.push_back(c.cardId);
  EXPECT_EQ(dealt, offline::dealtHand(fresh.getDeck(), 0));
  EXPECT_EQ(handOf(fresh, 0), dealt);
  fresh.setBotsHandCards(2);  // a second deal doubles the hand
  std::vector<int> twice = offline::dealtHand(fresh.getDeck(), 2);
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(handOf(fresh, 2), twice);

}

// The members nothing in the game calls, by direct calls.
TEST_F(GeneratorTest, HelperMembersNothingElseCalls) {
  EXPECT_EQ(Generator::suitName(1), "EClubs");
  EXPECT_EQ(Generator::suitName(4), "ESpade");
  EXPECT_EQ(Generator::suitName(0), "ENone");
  // Suits run from 1 to 4; a number on either side gives the same "ENone". Card values differ: 0
  // has a name of its own, and 14 is unknown.
  EXPECT_EQ(Generator::suitName(5), "ENone");
  EXPECT_EQ(Generator::cardValueName(1), "Ace");
  EXPECT_EQ(Generator::cardValueName(10), "Ten");
  EXPECT_EQ(Generator::cardValueName(13), "King");
  EXPECT_EQ(Generator::cardValueName(0), "Joker");
  EXPECT_EQ(Generator::cardValueName(14), "Unknown");

  ScriptedTable spec;
  spec.hands = {cards({"7H", "3C", "AS"}), cards({"4C", "4H", "KC"}), cards({"6C"}), cards({"9D"})};
  spec.trick = {{"bot_3", card("5H")}};
  spec.toMove = seatId(0);
  spec.roundStart = "bot_3";
  spec.wasLaad = true;
  spec.laadTaker = "bot_3";
  TableInfo saved = scriptedTable(spec);
  saved.players.at(2).imageUrl = "guest_avatar_7.png";
  relay->setTable(std::make_unique<Generator>(*relay, &saved));
  Generator& g = *relay->table();
  EXPECT_EQ(g.getPlayerPicture(seatId(2)), "guest_avatar_7.png");  // a resumed seat's own

  g.setNextItemProcessTime(1234.5);
  EXPECT_DOUBLE_EQ(g.getNextItemProcessTime(), 1234.5);
  g.setCurrentTurnId("bot_2");
  EXPECT_EQ(g.getCurrentTurnId(), "bot_2");
  g.setTurnMessage("your turn");
  EXPECT_EQ(g.getTurnMessage(), "your turn");
  g.setPlayerWhoGotLaad("bot_1", offline::suitOf(card("2D")));
  EXPECT_TRUE(g.isLaadSuit(offline::suitOf(card("2D"))));
  EXPECT_FALSE(g.isLaadSuit(offline::suitOf(card("2H"))));

  // The helpers over seat 1's hand.
  EXPECT_EQ(g.highestCardOfAnySuit(1), card("KC"));
  // Seat 1 holds two clubs and one heart, so hearts is the shortest suit. Suits with no card in
  // the hand don't count, or diamonds or spades would come first with none.
  EXPECT_EQ(g.suitWithFewestCards(1), offline::suitOf(card("4H")));
  EXPECT_EQ(g.numberOfCardsOfSuit(1, offline::suitOf(card("4C"))), 2);
  EXPECT_EQ(g.highestCardOfSuit(1, offline::suitOf(card("4C"))), card("KC"));
  EXPECT_EQ(g.lowestCardOfSuit(1, offline::suitOf(card("4C"))), card("4C"));
  // The limit itself is excluded: the king of clubs is 13, so below 13 the four of clubs is the
  // best club left.
  EXPECT_EQ(g.highestCardOfSuitBelow(1, offline::suitOf(card("4C")), 13), card("4C"));
  EXPECT_EQ(g.highestCardOfAnySuit(7), -1);  // no such seat

  g.addCardsToBotHand(3, cards({"2S", "JD"}));
  EXPECT_EQ(handOf(g, 3), cards({"9D", "2S", "JD"}));
  g.addCardsToBotHand(9, cards({"2H"}));  // no such seat: nothing happens

  // The local player's seat: without a script the engine's own legal card
  // (the seven of hearts follows the trick's hearts).
  EXPECT_EQ(g.removeCardFromMyHandCard(), card("7H"));
  EXPECT_EQ(handOf(g, 0), cards({"3C", "AS"}));

  // A fresh game names every seat's picture; and with the waiting cleared
  // the next step runs at the next tick, deadline or not.
  Generator& f = fresh();
  EXPECT_EQ(f.getPlayerPicture(OfflineRelay::kLocalId), "guest_avatar_1.png");
  for (int seat = 1; seat <= 3; ++seat)
    EXPECT_EQ(f.getPlayerPicture(seatId(seat)), f.getSpritesInfo().at(seat)->getPlayerImageURL());
  EXPECT_EQ(f.getPlayerPicture("nobody"), "");
  // Stops at the first moment the table waits for a deadline, so there is something to clear. The
  // frame limit just ends the test if that never comes.
  ASSERT_TRUE(runUntil([&] { return localTurnAnnounced() || f.isWaitingForDeadline(); }, 100000));
  // Process times are in seconds while the clock counts milliseconds, hence the division. The
  // deadline is put a minute ahead so that it can't have passed by chance when the waiting is
  // cleared.
  f.setNextItemProcessTime(plat::EngineClock::nowMs() / 1000.0 + 60.0);
  f.clearWaitForDeadline();
  EXPECT_FALSE(f.isWaitingForDeadline());
}

// The discard pile's suit weights follow every trick that goes there.
TEST_F(GeneratorTest, DiscardSuitWeightsCountTheDiscardedCards) {
  ASSERT_TRUE(loadOwnScript());
  seedScript(3);
  Generator& g = fresh();
  // Recounts the suits from the cards in the pile with tag 2 and compares whole maps. A suit with
  // no discarded card must have no entry in the weights at all; an entry of 0 would make the maps
  // differ.
  auto weightsMatchPile = [&] {
    std::map<int, int> fromPile;
    for (const PileModel& pile : *g.getPiles()) {
      if (pile.getTag() != 2) continue;
      for (const Card& c : pile.cards()) ++fromPile[c.getsuit()];
    }
    return fromPile == g.getDiscardSuitWeights();
  };
  relay->afterEveryRecord = [&] {
    // The address is compared before g is used, because the relay replaces its table for a new
    // game and g would then refer to a destroyed object.
    if (relay->table() == &g && g.getPiles()) {
      EXPECT_TRUE(weightsMatchPile());
    }
  };
  ASSERT_TRUE(runUntil([&] { return !relay->callsNamed("onFinalResultReceived").empty(); }, 2000000));
  int discarded = 0;
  for (const auto& [suit, n] : g.getDiscardSuitWeights()) discarded += n;
  // Two empty maps are equal too. A total above zero shows that at least one trick really reached
  // the discard pile, so the comparisons had something to compare.
  EXPECT_GT(discarded, 0);
}

// Each case resumes a position that is a card or two from the end of a trick, lets it finish and
// checks where the cards go, who has won and who leads. Cases with final rows go on to the result
// screen; the others stop at the next turn.
TEST_F(GeneratorTest, TricksLaadAndWinnersFromScriptedDeals) {
  ASSERT_TRUE(loadOwnScript());
  struct Case {
    const char* name;
    ScriptedTable spec;
    std::string localThrow;  // the local player's card, when it is asked
    int toPile;              // of the first round result
    std::string toHand;
    std::vector<Winners> newWinners;
    std::string nextTurn;                       // after the round result
    std::vector<std::pair<int, std::string>> finalRows;  // when the game ends
  };
  // Builds a position from readable card names, one hand for each of the four seats in seat order,
  // with the local player first. All four hands must be given, and an empty list stands for a
  // player who is already out.
  auto spec = [](std::vector<std::vector<std::string>> hands, std::map<std::string, int> trick,
                 std::string toMove, std::string leader, std::vector<Winners> winners = {}) {
    ScriptedTable s;
    for (int seat = 0; seat < 4; ++seat) s.hands[seat] = cards(hands[seat]);
    s.trick = std::move(trick);
    s.toMove = std::move(toMove);
    s.roundStart = std::move(leader);
    s.winners = std::move(winners);
    return s;
  };
  // One case traced: bot_1's five, bot_2's queen and bot_3's two of hearts lie there and the local
  // player adds the seven. Everybody followed, so the cards go to pile 2, and the queen makes
  // bot_2 the next leader. In the second case bot_3 has no heart and lays off suit, which ends the
  // trick at once: bot_2 takes the cards and the local player isn't asked.
  const Case cases[] = {
      {"all follow: discard pile, highest leads next",
       spec({{"7H", "3C"}, {"4C"}, {"6C"}, {"8C"}},
            {{"bot_1", card("5H")}, {"bot_2", card("QH")}, {"bot_3", card("2H")}}, seatId(0), "bot_1"),
       "7H", 2, "", {}, "bot_2", {}},
      {"laad: the highest led card takes the trick into the hand",
       spec({{"7H", "3C"}, {"4C"}, {"6C"}, {"2C", "9D"}}, {{"bot_1", card("5H")}, {"bot_2", card("QH")}},
            "bot_3", "bot_1"),
       "", 0, "bot_2", {}, "bot_2", {}},
      {"two cards of two suits: the leader takes both",
       spec({{"7H", "3C"}, {"4C", "4H"}, {"6C", "8C"}, {"9C"}}, {{"bot_1", card("5D")}}, "bot_2", "bot_1"),
       "", 0, "bot_1", {}, "bot_1", {}},
      {"a laad with the last card wins at once",
       spec({{"7H"}, {}, {"6C", "8C"}, {"9D"}}, {{"bot_2", card("5H")}}, "bot_3", "bot_2", {{1, "bot_1"}}),
       "", 0, "bot_2", {{2, "bot_3"}}, "bot_2", {}},
      {"a taker who played the last card has not won",
       spec({{"7H"}, {}, {}, {"2C", "4D"}}, {{"bot_2", card("KH")}}, "bot_3", "bot_2", {{1, "bot_1"}}),
       "", 0, "bot_2", {}, "bot_2", {}},
      {"the highest card's owner just finished: the next seat leads",
       spec({{"3H", "9C"}, {}, {"4H", "4C"}, {"6H", "6C"}}, {{"bot_1", card("AH")}}, seatId(0), "bot_1", {}),
       "3H", 2, "", {{1, "bot_1"}}, "bot_2", {}},
      {"the third winner ends the game; the last holder loses",
       spec({{"3H"}, {}, {}, {"5H", "9C"}}, {}, "bot_3", "bot_3", {{1, "bot_1"}, {2, "bot_2"}}),
       "3H", 2, "", {{3, seatId(0)}}, "bot_3",
       {{1, "bot_1"}, {2, "bot_2"}, {3, seatId(0)}, {4, "bot_3"}}},
      {"one trick empties both last hands: the last to play loses",
       spec({{"3H"}, {}, {}, {"5H"}}, {}, "bot_3", "bot_3", {{1, "bot_1"}, {2, "bot_2"}}),
       "3H", 2, "", {{3, "bot_3"}}, seatId(0),
       {{1, "bot_1"}, {2, "bot_2"}, {3, "bot_3"}, {4, seatId(0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relay = std::make_unique<OfflineRelay>();
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    relay->afterEveryRecord = [&] { EXPECT_TRUE(allCardsAccountedFor(*relay->table())); };
    Generator& g = resume(c.spec);
    const size_t trickCards = c.spec.trick.size();
    ASSERT_TRUE(runUntil([&] {
      // The throw sits inside the condition so that it happens in the first frame where the turn
      // is open. Once the card is accepted the turn closes and later frames don't throw again; the
      // check for no throw errors below depends on that.
      if (!c.localThrow.empty() && localTurnAnnounced()) g.cardThrowFromHandcard(card(c.localThrow), card(c.localThrow), 1);
      return !relay->roundResults.empty();
    }, 5000));
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    EXPECT_TRUE(relay->throwErrors.empty());
    const RoundResult& r = relay->roundResults[0];
    EXPECT_EQ(r.tableId, "offline");
    EXPECT_EQ(r.fromPile, 1);
    EXPECT_EQ(r.toPile, c.toPile);
    EXPECT_EQ(r.toHand, c.toHand);
    EXPECT_EQ(r.winners, c.newWinners);
    // The result counts the cards that lay there at the start plus at least the one that ended the
    // trick. It is a lower bound because in some cases several players still had to lay a card.
    EXPECT_GE(static_cast<size_t>(r.cardCount), trickCards + 1);
    // By the time the hub has the round result, both records of the trick are empty: the cards by
    // player and the cards in pile 1.
    EXPECT_TRUE(g.getPlayersCardInfo().empty());
    EXPECT_TRUE(pileCards(g, 1).empty());
    if (!c.toHand.empty()) {
      EXPECT_TRUE(g.wasCaseOfLaad());
      EXPECT_EQ(g.getPlayerIdWhoGotLaad(), c.toHand);
    }
    EXPECT_EQ(g.getCurrentTurnId(), c.nextTurn);
    // Without final rows the game goes on. The result of the round is shown for two seconds, so
    // 400 frames leave room for the next turn, and counting the earlier turns first makes sure
    // that a new one is seen.
    if (c.finalRows.empty()) {
      EXPECT_EQ(g.getNextState(), GENERATOR_PLAYER_TURN);
      const size_t turnsBefore = relay->turns.size();
      ASSERT_TRUE(runUntil([&] { return relay->turns.size() > turnsBefore; }, 400));
      EXPECT_EQ(relay->turns.back().playerTurn, c.nextTurn);
      continue;
    }
    EXPECT_EQ(g.getNextState(), GENERATOR_FINAL_RESULT);
    ASSERT_TRUE(runUntil([&] { return !relay->finalResults.empty(); }, 400));
    const ResultScreenInfo& f = relay->finalResults[0];
    EXPECT_EQ(f.tableId, "offline");
    ASSERT_TRUE(f.finalResults);
    std::vector<std::pair<int, std::string>> rows;
    for (const FinalResult& row : *f.finalResults) rows.emplace_back(row.rank, row.playerId);
    // Rows must come in rank order, with the earlier winners first and the player left at the end
    // in fourth place.
    EXPECT_EQ(rows, c.finalRows);
    EXPECT_DOUBLE_EQ(f.nextRoundStartTime - f.nextRoundTimerStart, 12.0);
  }
}

// Replaces the script's choice with a bad one in seven ways and plays a whole game each time. The
// game must still end with four ranked players and no lost card, and the log must stay at two
// lines however many cards were replaced.
TEST_F(GeneratorTest, ABrokenScriptIsReplacedByLegalLocalChoices) {
  ASSERT_TRUE(loadOwnScript());
  // Whether the hub hears that the brain failed: a card out of 1 to 52 (or
  // none, or no script) is a failure; a card in range that may not be
  // played is only replaced.
  const std::tuple<const char*, const char*, bool> brains[] = {
      {"answers 0", "function remove_card_from_player_hand() return 0 end", true},
      {"answers 53", "function remove_card_from_player_hand() return 53 end", true},
      {"answers -1", "function remove_card_from_player_hand() return -1 end", true},
      {"answers nothing", "function remove_card_from_player_hand() end", true},
      {"fails", "function remove_card_from_player_hand() error('boom') end", true},
      {"answers a card nobody may play", "function remove_card_from_player_hand() return 40 end", false},
      {"no script at all", nullptr, true},
  };
  for (const auto& [name, brain, failure] : brains) {
    SCOPED_TRACE(name);
    // Drops the Lua state of the previous case. Without this the last case, which loads nothing,
    // would still find the functions defined by the case before it.
    zorva::LuaManager::destruct();
    relay = std::make_unique<OfflineRelay>(3);
    plat::Scheduler::getInstance()->reset();
    if (brain) {
      ASSERT_TRUE(loadOwnScript());
      // Comes after the full script is loaded and overrides this one function, so the other
      // functions the engine calls still exist.
      runLua(brain);
      // A deck that is not the 52 cards each once is not dealt.
      runLua("function card_shuffling() local t = {} for i = 0, 51 do t[i] = 1 end return t end");
    }
    relay->afterEveryRecord = [&] { ASSERT_TRUE(allCardsAccountedFor(*relay->table())); };
    // Declared inside the loop and before the game starts, so it holds the lines of this case
    // alone, including those from the first card.
    plat::RecordingSystemLog log;
    fresh();
    ASSERT_TRUE(runFastUntil([&] { return !relay->finalResults.empty(); }, 100000));
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    EXPECT_EQ(relay->finalResults[0].finalResults->size(), 4u);
    EXPECT_EQ(relay->brainFailures > 0, failure);
    // Every card was replaced, but the log has the first one and a count.
    std::vector<std::string> replaced;
    for (const plat::SystemLogLine& line : log.lines())
      if (line.priority == plat::LOG_PRIO_ERROR && line.text.find("not playable") != std::string::npos)
        replaced.push_back(line.text);
    // Counts the cards the script was asked for: a pile update for each bot card and a missed turn
    // for each local one. Nobody throws by hand in this test.
    const size_t plays = relay->callsNamed("onUpdatePileModel").size() + relay->callsNamed("onTurnMiss").size();
    // One line is written at the first replaced card and one with the total at the end of the
    // game, in that order.
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_NE(replaced[0].find("(further ones in this game are counted)"), std::string::npos) << replaced[0];
    std::smatch count;
    ASSERT_TRUE(std::regex_match(replaced[1], count,
                                 std::regex("(\\d+) script cards in this game were not playable and were replaced\n")))
        << replaced[1];
    // (The Ace of Spades is playable once, before it has been in a trick.)
    EXPECT_GE(std::stoul(count[1]) + 1, plays);
    EXPECT_LE(std::stoul(count[1]), plays);
  }
}

// The relay at first turns the requests down, and a refused request must not stay pending, or the
// model would wait for an answer that never comes. The last part switches the relay to accept, and
// then the request does stay pending.
TEST_F(GeneratorTest, RequestsTheOfflineTableCannotAnswerAreRefused) {
  ASSERT_TRUE(loadOwnScript());
  Generator& g = fresh();
  g.cardPickFromPile(1, 2, 3);
  EXPECT_EQ(g.getPendingRequest(), 0);
  g.sendGetPlayerInfo("bot_1");
  // The request still reaches the hub before it is refused, so the hub's list shows it while the
  // model has nothing outstanding.
  EXPECT_EQ(relay->requests.back(), "SendGetPlayerInfo(bot_1)");
  EXPECT_EQ(g.getPendingRequest(), 0);
  g.leaveTable();
  EXPECT_EQ(relay->requests.back(), "leavegame(offline)");
  EXPECT_EQ(g.getPendingRequest(), 0);
  // The model still takes the table's pushes.
  ASSERT_TRUE(runUntil([&] { return !relay->turns.empty(); }, 200));
  EXPECT_EQ(g.getTurnInfo()->getPlayerId(), relay->turns[0].playerTurn);
  // A hub that passes the request on answers it itself; the model waits.
  relay->sendersAccept = true;
  g.sendGetPlayerInfo("bot_2");
  EXPECT_EQ(g.getPendingRequest(), OUT_PLAYER_INFO);
}

// The calls into the script for one trick: three bots and the local player,
// everybody following; recorded by a spy wrapped around our script.
TEST_F(GeneratorTest, ScriptCallsForOneTrick) {
  ASSERT_TRUE(loadOwnScript());
  // Wraps each contract function so that it logs its name and arguments and then runs the real
  // one. Tables are printed as their numbers in ascending order, so {28, 9} shows as {9 28} and
  // the order inside a table doesn't matter. Each pass of the loop has its own `real`, which keeps
  // every wrapper tied to its own function.
  runLua(R"lua(
    spyLog = {}
    local function show(v)
      if type(v) ~= "table" then return tostring(v) end
      local values = {}
      for _, x in pairs(v) do values[#values + 1] = tonumber(x) end
      table.sort(values)
      for i, x in ipairs(values) do values[i] = tostring(x) end
      return "{" .. table.concat(values, " ") .. "}"
    end
    for _, name in ipairs()lua" + std::string(kScriptContractFunctions) + R"lua() do
      local real = _G[name]
      _G[name] = function(...)
        -- Scripts see the store's native "select", so no select() here.
        local shown = {}
        for i, v in ipairs({...}) do shown[i] = show(v) end
        spyLog[#spyLog + 1] = name .. "(" .. table.concat(shown, ", ") .. ")"
        return real(...)
      end
    end)lua");
  ScriptedTable spec;
  spec.hands = {cards({"2H", "9C"}), cards({"5H", "KC"}), cards({"7H", "3C"}), cards({"JH", "4D"})};
  spec.toMove = "bot_1";
  Generator& g = resume(spec);
  ASSERT_TRUE(runUntil([&] {
    // Card 28 is the two of hearts, thrown for the local player. The count makes sure that it is
    // thrown once, even though the condition is evaluated again in later frames.
    if (localTurnAnnounced() && count("onCardThrownSuccess") == 0) g.cardThrowFromHandcard(28, 28, 1);
    return !relay->roundResults.empty();
  }, 1000));
  EXPECT_TRUE(relay->faults.empty());

  std::string discard;
  // Pile 2 is read after the trick has been put there, but the script saw it before. Leaving out
  // the trick's own cards, 28, 31, 33 and 37, gives the pile as it was during the trick. The spy
  // prints sorted numbers, so the pile has to be listed in ascending order to match.
  for (int b : pileCards(g, 2)) if (b != 28 && b != 31 && b != 33 && b != 37) discard += (discard.empty() ? "" : " ") + std::to_string(b);
  auto hands = [](const std::vector<std::string>& bySeat) {
    std::vector<std::string> lines;
    for (size_t seat = 0; seat < bySeat.size(); ++seat)
      lines.push_back("set_current_hand_cards_of_every_player(" + bySeat[seat] + ", " + std::to_string(seat) + ")");
    return lines;
  };
  // Lists what the engine tells the script before one bot's choice: the trick, the laad state, the
  // discard pile, all four hands, the statistics, and then the question itself. Everything is sent
  // again for every bot, because trick and hands change in between. An empty trick is sent as a
  // clear call and not as an empty table.
  auto choice = std::function<std::vector<std::string>(std::string, std::vector<std::string>, std::string, int)>(
      [&](std::string table, std::vector<std::string> bySeat, std::string who, int seat) {
        std::vector<std::string> lines{table.empty() ? "clear_cards_of_throwable_pile()"
                                                     : "set_cards_of_throwable_pile(" + table + ")",
                                       "was_case_of_laad(false)",
                                       "set_cards_of_discarded_pile({" + discard + "})"};
        for (const auto& h : hands(bySeat)) lines.push_back(h);
        for (const char* l : {"clear_suits_on_which_laad_was_given()", "suit_from_which_laad_was_given(0)",
                              "player_who_was_given_laad(, -1)", "average_number_of_rounds_in_a_session(13)",
                              "set_number_of_rounds_in_current_session(0)", "initialize()"})
          lines.push_back(l);
        lines.push_back("remove_card_from_player_hand(" + who + ", " + std::to_string(seat) + ")");
        return lines;
      });
  // The deck is shuffled by the script even though the table is resumed. After that come three
  // choices: bot_1 lays 31, so the next call shows {31} on the table and {13} left in its hand;
  // bot_2 lays 33, and bot_3 sees {31 33}.
  std::vector<std::string> expected{"initLogFile(" + home->path() + "logs.lua)", "card_shuffling()"};
  for (const auto& part : {choice("", {"{9 28}", "{13 31}", "{3 33}", "{17 37}"}, "bot_1", 1),
                           choice("{31}", {"{9 28}", "{13}", "{3 33}", "{17 37}"}, "bot_2", 2),
                           choice("{31 33}", {"{9 28}", "{13}", "{3}", "{17 37}"}, "bot_3", 3)})
    expected.insert(expected.end(), part.begin(), part.end());
  expected.push_back("set_cards_of_throwable_pile({31 33 37})");  // the others' cards
  expected.push_back("update_probability_table(0, 28)");          // and the local one

  std::vector<std::string> logged;
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  lua_getglobal(L, "spyLog");
  // Lua tables count from 1, so the loop includes the length itself. Each entry is popped after it
  // is copied, which leaves the log table on top for the next read.
  for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
    lua_rawgeti(L, -1, i);
    logged.push_back(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // The local player's card was thrown by hand, so no choice for seat 0 may appear in the log.
  EXPECT_EQ(logged, expected);
  EXPECT_EQ(relay->roundResults[0].toPile, 2);
  EXPECT_EQ(g.getCurrentTurnId(), "bot_3");  // the jack of hearts leads next
}

}  // namespace
