// The offline save file: written in every restorable step of real games and
// read back into an engine that must hold the same table; files that cannot
// be read are no saved game.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "Classes/game/JsonReadAndWrite.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "tests/Classes/game/GameTestSupport.h"
#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using namespace offlinetest;

// Both helpers leave the table in the relay's hands and return a plain reference to it. playUntil
// swaps the whole relay and resumeFrom only the table, so a reference from an earlier call must
// not be used after the next one.
class SaveFileTest : public OfflineTest {
 protected:
  // The reader and writer is one shared instance, so the save path and any file at it carry over
  // from one loop round to the next within a test. write() goes past it and puts raw text at that
  // path, which lets a test offer contents the writer would never produce.
  JsonReadAndWrite& file() { return *JsonReadAndWrite::getInstance(); }
  void write(const std::string& text) { testsupport::writeWholeFile(file().filePath(), text); }

  // Plays a seeded game (the local turns run out) until `stop` holds.
  Generator& playUntil(uint32_t seed, const std::function<bool(Generator&)>& stop) {
    // A new relay starts with empty record lists, so conditions such as `roundResults.size() >= 3`
    // count this game alone. The scheduler is a singleton that outlives the relay, so it is reset
    // before the new game starts.
    relay = std::make_unique<OfflineRelay>(seed);
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    // The same seed feeds the relay and the script, so a seed in a failure trace names one
    // repeatable game. The calling test must have loaded the script with loadOwnScript() first.
    seedScript(seed);
    relay->startFreshGame();
    // This is EXPECT because ASSERT returns no value and cannot stand in a function that returns a
    // reference. When the limit runs out, the table comes back in whatever step it reached, so a
    // caller that depends on the step has to check it again.
    EXPECT_TRUE(runFastUntil([&] { return stop(*relay->table()); }, 100000));
    return *relay->table();
  }
  // The relay stays the same, as after a launch that finds a save, but its record lists keep what
  // the earlier table reported. A test that counts new turns or results must note the size before
  // it lets the resumed table run.
  Generator& resumeFrom(const TableInfo& saved) {
    relay->setTable(std::make_unique<Generator>(*relay, &saved));
    return *relay->table();
  }
};

TEST_F(SaveFileTest, EveryRestorableStepComesBackWhole) {
  ASSERT_TRUE(loadOwnScript());
  // These are the steps that a save names and a resume takes up again. The steps that are saved
  // without a name are covered by OtherStepsStartAFreshGame.
  for (GeneratorState state : {GENERATOR_PLAYER_TURN, GENERATOR_BOT_CARD, GENERATOR_TURN_MISSED,
                               GENERATOR_ROUND_RESULT}) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(Generator::getGeneratorStateStringFormat(state) + ", seed " + std::to_string(seed));
      // Some way into the game, so the piles and maybe the winners hold something.
      const size_t rounds = 2 + 3 * seed;
      // Seeds 1 to 4 ask for 5, 8, 11 and 14 finished rounds. The test is `>=` because the wanted
      // step need not come up straight after that round; the game plays on until both conditions
      // hold.
      Generator& g = playUntil(seed, [&](Generator& t) {
        return relay->roundResults.size() >= rounds && t.getNextState() == state;
      });
      // playUntil only records a failure when its limit runs out, so this stops the test before it
      // saves a table in some other step.
      ASSERT_EQ(g.getNextState(), state);
      // Taken before the save and compared with the resumed table, so it would also show a save
      // that changed the engine in one of these steps.
      const TableState before = stateOf(g);
      ASSERT_TRUE(file().createJsonFileForObject(&g));

      std::unique_ptr<TableInfo> saved = file().getGameData();
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->tableState, Generator::getGeneratorStateStringFormat(state));
      Generator& back = resumeFrom(*saved);
      // An empty refusal matters as much as the equal state: a refused save still gives a working
      // table, only a freshly dealt one.
      EXPECT_EQ(back.resumeRefusal(), "");
      EXPECT_EQ(stateOf(back), before);
      EXPECT_TRUE(allCardsAccountedFor(back));
      EXPECT_EQ(back.getTableId(), "offline");
      EXPECT_EQ(back.getGameMode(), 4);
      EXPECT_EQ(back.getRows(), 15);

      // The resumed game plays on to its end.
      relay->afterEveryRecord = [&] { ASSERT_TRUE(allCardsAccountedFor(*relay->table())); };
      // The relay is the one that played the first part of the game, so the end of the resumed
      // game shows as one entry more than now, not as a list that is no longer empty.
      const size_t finals = relay->finalResults.size();
      ASSERT_TRUE(runFastUntil([&] { return relay->finalResults.size() > finals; }, 100000));
      EXPECT_EQ(relay->finalResults.back().finalResults->size(), 4u);
      // The streamed operand is evaluated only when the expectation fails, so front() is not
      // called on an empty list.
      EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
      // The game's end clears the save.
      EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(file().filePath()));
    }
  }
}

TEST_F(SaveFileTest, AResumedTurnStepRunsAtTheFirstTick) {
  ASSERT_TRUE(loadOwnScript());
  Generator& g = playUntil(5, [&](Generator& t) {
    return relay->roundResults.size() >= 3 && t.getNextState() == GENERATOR_PLAYER_TURN;
  });
  // The player to move is noted before the save, because the first turn record after the resume
  // has to name the same player.
  const std::string mover = g.getCurrentTurnId();
  ASSERT_TRUE(file().createJsonFileForObject(&g));
  std::unique_ptr<TableInfo> saved = file().getGameData();
  ASSERT_TRUE(saved);
  resumeFrom(*saved);
  // The relay still holds the turns of the game before the save, so the two checks below compare
  // with this count. A hundred frames must add nothing and the next single frame exactly one turn,
  // which pins the delay from both sides: a step run while the table is built fails the first
  // check, a later one the second.
  const size_t turns = relay->turns.size();
  runFrames(100);
  EXPECT_EQ(relay->turns.size(), turns);  // the 1.0 s start delay
  runFrames(1);
  ASSERT_EQ(relay->turns.size(), turns + 1);
  EXPECT_EQ(relay->turns.back().playerTurn, mover);
}

TEST_F(SaveFileTest, OtherStepsStartAFreshGame) {
  ASSERT_TRUE(loadOwnScript());
  // Each predicate picks a step that has no name in the file. The write still succeeds and the
  // read still gives a record, but its step is empty, and that alone makes the engine deal afresh.
  struct Case {
    const char* name;
    std::function<bool(Generator&)> stop;
  };
  const Case cases[] = {
      {"start of a game", [](Generator& g) { return g.getNextState() == GENERATOR_START_GAME; }},
      {"final result", [](Generator& g) { return g.getNextState() == GENERATOR_FINAL_RESULT; }},
      {"restart", [](Generator& g) { return g.getNextState() == GENERATOR_RESTART; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Generator& g = playUntil(2, c.stop);
    ASSERT_TRUE(file().createJsonFileForObject(&g));
    std::unique_ptr<TableInfo> saved = file().getGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->tableState, "");
    Generator& back = resumeFrom(*saved);
    EXPECT_EQ(back.getNextState(), GENERATOR_START_GAME);
    // Four hands of 13 make up the whole deck of 52, so together with the empty discard pile and
    // the missing winners this shows that nothing of the saved table was carried over.
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(handOf(back, seat).size(), 13u);
    EXPECT_TRUE(pileCards(back, 2).empty());
    EXPECT_FALSE(back.getWinners());
    EXPECT_TRUE(allCardsAccountedFor(back));
  }
}

// Right after the local player's throw the engine has yet to judge the card
// (a step that takes no time and has no name in the file): the save judges
// it first and names the step after it, so the throw is not lost.
TEST_F(SaveFileTest, ASaveRightAfterMyThrowNamesTheStepAfterIt) {
  ASSERT_TRUE(loadOwnScript());
  // The trick and its starter set the table before the throw; savedStep and toMove are what engine
  // and file must show once the save has judged the card. With three cards down, KC is the fourth
  // and completes the trick. With 3D led, 2H is off suit, so the trick is over after two cards and
  // bot_3, who led, is to move.
  struct Case {
    const char* name;
    std::map<std::string, int> trick;
    std::string roundStart;
    const char* thrown;
    const char* savedStep;
    std::string toMove;
  };
  const Case cases[] = {
      {"a lead: the next seat's turn", {}, seatId(0), "KC", "GENEREATOR_PLAYER_TURN", "bot_1"},
      {"the last card of a trick: its judging",
       {{"bot_1", card("3C")}, {"bot_2", card("5C")}, {"bot_3", card("9C")}}, "bot_1", "KC",
       "GENERATOR_ROUND_RESULT", seatId(0)},
      {"a laad: its judging", {{"bot_3", card("3D")}}, "bot_3", "2H", "GENERATOR_ROUND_RESULT", "bot_3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTable spec;
    // The local hand holds no diamond, so 2H on a led 3D is a laad, while KC can lead or follow
    // clubs. The other hands keep cards, so no player finishes and only the judging step is under
    // test.
    spec.hands = {cards({"2H", "KC"}), cards({"3S", "5D"}), cards({"5S"}), cards({"7S"})};
    spec.trick = c.trick;
    spec.roundStart = c.roundStart;
    spec.toMove = seatId(0);
    relay = std::make_unique<OfflineRelay>();
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    const TableInfo table = scriptedTable(spec);
    Generator& g = resumeFrom(table);
    // A resumed table does not offer the turn at once, so getTurnInfo() is checked for null before
    // it is asked whose turn it is. The throw has to wait until the engine has offered the local
    // player the turn.
    ASSERT_TRUE(runUntil([&] { return g.getTurnInfo() && g.getTurnInfo()->getTurn(); }, 200));
    g.cardThrowFromHandcard(card(c.thrown), card(c.thrown), 1);
    // No frame may run between the throw and the save, or the scheduler could judge the card
    // itself and the save would have nothing left to do.
    ASSERT_EQ(g.getNextState(), GENERATOR_CARD_THROWN_SUCCESS);
    // Saving is not read-only here: it moves the engine from the thrown card to the step after it.
    // The checks that follow therefore read the new step and the new player to move from the
    // engine itself, not only from the file.
    ASSERT_TRUE(file().createJsonFileForObject(&g));
    EXPECT_EQ(Generator::getGeneratorStateStringFormat(g.getNextState()), c.savedStep);
    EXPECT_EQ(g.getCurrentTurnId(), c.toMove);
    // Taken after the save, unlike in the test of the restorable steps, because the file holds the
    // judged table and not the one that was there at the throw.
    const TableState judged = stateOf(g);

    std::unique_ptr<TableInfo> saved = file().getGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->tableState, c.savedStep);
    Generator& back = resumeFrom(*saved);
    EXPECT_EQ(back.resumeRefusal(), "");
    EXPECT_EQ(stateOf(back), judged);
    EXPECT_TRUE(allCardsAccountedFor(back));
    // Pile 1 is the trick and pile 2 the discard pile. The last entry of the trick is the card
    // laid last, so the thrown card must stand there after the resume.
    const std::vector<int> trick = pileCards(back, 1);
    ASSERT_FALSE(trick.empty());
    EXPECT_EQ(trick.back(), card(c.thrown));  // my card is still on the table
  }
}

// A save taken while a trick that emptied a hand waits to be judged lists
// the new finisher among the winners (as every build has written it). The
// resumed table must hold its 52 cards, judge the trick once and name the
// finisher once: never hand the finisher's card to a player who did not lay
// it. The cases: one player has finished and another lays the last card as
// a laad; and the last trick, which empties both hands left.
TEST_F(SaveFileTest, ASaveOfATrickThatMadeAWinnerResumesWithFiftyTwoCards) {
  ASSERT_TRUE(loadOwnScript());
  using Ranks = std::vector<std::pair<int, std::string>>;
  // Turns the records into plain pairs of rank and player, so whole lists can be compared with ==,
  // order included.
  auto ranks = [](const std::vector<Winners>& winners) {
    Ranks out;
    for (const Winners& w : winners) out.emplace_back(w.rank, w.playerId);
    return out;
  };
  // `saved` is the full list of winners in the file and `named` only those whom the round result
  // announces. They differ by the players who had finished before this trick.
  struct Case {
    const char* name;
    ScriptedTable spec;
    Ranks saved;      // the save's winners
    Ranks named;      // by the round result
    // Empty when nobody picks the trick up.
    std::string toHand;
    std::vector<int> takerHand;  // after the round result
    Ranks finalRows;  // when the trick ends the game
  };
  // bot_1 has already finished. The local player led 2S and bot_2 laid 9H, its last card, off
  // suit. The spec leaves bot_2 out of the winners; the save has to add it with rank 2. The
  // judging then gives both cards to the local player, whose hand grows from 4C to 4C, 2S, 9H.
  ScriptedTable laad;
  laad.hands = {cards({"4C"}), {}, {}, cards({"6D", "8D"})};
  laad.trick = {{seatId(0), card("2S")}, {"bot_2", card("9H")}};  // in this order
  laad.roundStart = laad.toMove = laad.laadTaker = seatId(0);
  laad.wasLaad = true;
  laad.winners = {{1, "bot_1"}};
  // Both remaining hands are empty and 3H follows the suit of 5H, so nobody picks the trick up.
  // bot_3 takes rank 3 from the save and the round result, and the local player, who laid the last
  // card, appears only in the final rows with rank 4.
  ScriptedTable last;
  last.hands = {{}, {}, {}, {}};
  last.trick = {{"bot_3", card("5H")}, {seatId(0), card("3H")}};  // bot_3 led
  last.roundStart = last.toMove = "bot_3";
  last.winners = {{1, "bot_1"}, {2, "bot_2"}};
  const Case cases[] = {
      {"a laad with the last card", laad, {{1, "bot_1"}, {2, "bot_2"}}, {{2, "bot_2"}}, seatId(0),
       cards({"4C", "2S", "9H"}), {}},
      {"the last trick empties both hands; the last to lay a card loses", last,
       {{1, "bot_1"}, {2, "bot_2"}, {3, "bot_3"}}, {{3, "bot_3"}}, "", {},
       {{1, "bot_1"}, {2, "bot_2"}, {3, "bot_3"}, {4, seatId(0)}}},
  };
  // A copy and not a reference, because the step is filled into the spec below.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    relay = std::make_unique<OfflineRelay>();
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    c.spec.state = "GENERATOR_ROUND_RESULT";
    const TableInfo table = scriptedTable(c.spec);
    Generator& g = resumeFrom(table);
    ASSERT_EQ(g.getNextState(), GENERATOR_ROUND_RESULT);
    ASSERT_TRUE(file().createJsonFileForObject(&g));
    // Taken after the save, since saving may move the engine on. The resumed table has to match
    // the engine as the save left it.
    const TableState before = stateOf(g);
    std::unique_ptr<TableInfo> saved = file().getGameData();
    ASSERT_TRUE(saved);
    ASSERT_EQ(ranks(saved->winners), c.saved);

    // Set before the resume, so that the deck is counted from the first record the resumed table
    // sends. An ASSERT inside the lambda leaves only the lambda: the failure is recorded and the
    // test goes on.
    relay->afterEveryRecord = [&] { ASSERT_TRUE(allCardsAccountedFor(*relay->table())); };
    Generator& back = resumeFrom(*saved);
    EXPECT_EQ(back.resumeRefusal(), "");
    EXPECT_TRUE(allCardsAccountedFor(back));
    // Both cards of the trick are still on the table, including the one laid by a player who is
    // already listed as a winner. Dropping that card would leave 51.
    EXPECT_EQ(back.getPlayersCardInfo().size(), 2u);
    EXPECT_EQ(stateOf(back), before);
    ASSERT_TRUE(runUntil([&] { return !relay->roundResults.empty(); }, 300));
    const RoundResult& r = relay->roundResults.back();
    EXPECT_EQ(r.toHand, c.toHand);
    EXPECT_EQ(r.cardCount, 2);
    // The round result must announce the new finisher although the save has already listed it,
    // while the engine's own list further down must still equal the saved one. Together they show
    // that the finisher is named once and not entered a second time.
    EXPECT_EQ(ranks(r.winners), c.named);
    if (!c.toHand.empty()) {
      EXPECT_EQ(handOf(back, back.getPlayerPos(c.toHand)), c.takerHand);
    }
    ASSERT_TRUE(back.getWinners());
    EXPECT_EQ(ranks(*back.getWinners()), c.saved);
    // And the game plays on to its end.
    ASSERT_TRUE(runFastUntil([&] { return !relay->finalResults.empty(); }, 20000));
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    // Only the second case fixes the final ranking, because its trick ends the game. In the first
    // one two players still hold cards and the order depends on how they play.
    if (!c.finalRows.empty()) {
      Ranks rows;
      for (const FinalResult& row : *relay->finalResults[0].finalResults)
        rows.emplace_back(row.rank, row.playerId);
      EXPECT_EQ(rows, c.finalRows);
    }
  }
}

// Each contradiction on its own: the save is refused, the reason logged, and
// a fresh game dealt. The first ones break what any table can hold, the
// others what the offline table's rules allow.
TEST_F(SaveFileTest, ASavedTableThatContradictsTheRulesStartsAFreshGame) {
  // A table that resumes as it stands, so each case fails through its one change. The hands hold 5
  // cards and no trick is laid; the rest of the deck is on the discard pile.
  ScriptedTable base;
  base.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  base.toMove = "bot_1";
  struct Case {
    const char* name;
    // Runs before scriptedTable() builds the record, so the record still has the whole deck and
    // matching piles around the change. Use it for a table that is complete but breaks a rule.
    std::function<void(ScriptedTable&)> spec;  // the scripted table, changed
    // Runs on the finished record, for contradictions that would otherwise be evened out, such as
    // a lost or doubled card.
    std::function<void(TableInfo&)> spoil;     // then the record, changed
    // Compared with the whole of resumeRefusal(), so a case that is refused for another reason
    // than the one intended fails.
    const char* why;                           // in the logged reason
  };
  auto none = [](auto&) {};
  // Card ids count 13 to a suit: 2H has suit 3 and value 2, which gives 2 * 13 + 2 = 28, and suit
  // 5 value 1 gives 53, one past the deck. Of the maximum players, 0, -1 and INT_MAX fall outside
  // the general range of 1 to 10; 3 is in range but leaves the fourth seat without a place; 5 fits
  // all seats and fails only the offline table's own rule of 4.
  const Case cases[] = {
      {"a card in a second hand", none,
       [](TableInfo& t) { t.players[1].cards.push_back(t.players[0].cards[0]); },
       "player[1]/card[1]/cardid = 28: the same card as player[0]/card[0]"},
      {"a card id far past 52", none, [](TableInfo& t) { t.players[0].cards[0].cardId = 9999; },
       "a card whose id is not its base value"},
      {"a card past 52", none, [](TableInfo& t) { t.pileVector->piles[1].cards[0] = BaseCard{53, 5, 1}; },
       "pile[1]/card[0] = suit 5 value 1: not a card (1 to 52)"},
      {"maximum players INT_MAX", none, [](TableInfo& t) { t.maxPlayers = INT_MAX; },
       "maxplayer = 2147483647: outside 1 to 10"},
      {"maximum players -1", none, [](TableInfo& t) { t.maxPlayers = -1; }, "maxplayer = -1: outside 1 to 10"},
      {"maximum players 0", none, [](TableInfo& t) { t.maxPlayers = 0; }, "maxplayer = 0: outside 1 to 10"},
      {"maximum players 3", none, [](TableInfo& t) { t.maxPlayers = 3; },
       "player[3]/index = 3: outside the seats 0 to 2"},
      {"maximum players 5", none, [](TableInfo& t) { t.maxPlayers = 5; }, "maximum players 5, not 4"},
      {"two players in one seat", none, [](TableInfo& t) { t.players[2].seatIndex = "1"; },
       "player[2]/index = 1: seat taken twice in one record"},
      {"a laad taken by a stranger",
       [](ScriptedTable& t) {
         t.wasLaad = true;
         t.laadTaker = "stranger";
       },
       none, "laadplayer = stranger: not seated at this table"},
      {"a laad with no taker", [](ScriptedTable& t) { t.wasLaad = true; }, none,
       "a laad whose taker is not seated"},
      {"an unknown step", [](ScriptedTable& t) { t.state = "GENERATOR_DANCING"; }, none,
       "unknown step \"GENERATOR_DANCING\""},
      {"a card missing", none, [](TableInfo& t) { t.pileVector->piles[1].cards.pop_back(); },
       "the cards are not one whole deck"},
      {"three seats", none, [](TableInfo& t) { t.players.pop_back(); }, "not four seats"},
      {"someone else in the local seat", none, [](TableInfo& t) { t.players[0].playerId = "stranger"; },
       "seat 0 is not the local player"},
      {"nobody to move", none, [](TableInfo& t) { t.currentTurnId = "nobody"; },
       "currentturnid = nobody: not seated at this table"},
      {"a card on the table but not on the trick pile", none,
       [](TableInfo& t) { t.playersCardMap["bot_2"] = BaseCard{1, 1, 1}; },
       "the cards on the table are not the trick pile"},
      {"a winner who still holds cards", [](ScriptedTable& t) { t.winners = {{1, "bot_2"}}; }, none,
       "a winner who still holds cards"},
      {"a winner ranked 0",
       [](ScriptedTable& t) {
         // The hand is emptied first, or the refusal would be that a winner still holds cards. The
         // cases below that name a winner do the same.
         t.hands[2].clear();
         t.winners = {{0, "bot_2"}};
       },
       none, "winner/player[0]/rank = 0: outside the ranks 1 to 4"},
      {"a winner ranked 5",
       [](ScriptedTable& t) {
         t.hands[2].clear();
         t.winners = {{5, "bot_2"}};
       },
       none, "winner/player[0]/rank = 5: outside the ranks 1 to 4"},
      {"two winners with one rank",
       [](ScriptedTable& t) {
         t.hands[2].clear();
         t.hands[3].clear();
         t.winners = {{1, "bot_2"}, {1, "bot_3"}};
       },
       none, "two winners with one rank"},
      {"a winner listed twice",
       [](ScriptedTable& t) {
         t.hands[2].clear();
         t.winners = {{1, "bot_2"}, {2, "bot_2"}};
       },
       none, "winner/player[1]/playerid = bot_2: finished twice"},
      {"a round's starter who is not seated", [](ScriptedTable& t) { t.roundStart = "stranger"; }, none,
       "roundstartplayer = stranger: not seated at this table"},
      {"a missed turn of a bot", [](ScriptedTable& t) { t.state = "GENERATOR_TURN_MISSED"; }, none,
       "a missed turn that is not the local player's"},
      {"a bot's card for the local player",
       [](ScriptedTable& t) {
         t.state = "GENERATE_BOT_CARD";
         t.toMove = seatId(0);
       },
       none, "a bot's card for the local player"},
      {"a turn for an empty hand",
       [](ScriptedTable& t) {
         // bot_1 is to move in the base table. The round's starter is set to bot_2, who still
         // holds 5S, so the empty hand of the player to move is what contradicts the rules.
         t.hands[1].clear();
         t.roundStart = "bot_2";
       },
       none, "the player to move holds no card"},
      {"a bot's card from an empty hand",
       [](ScriptedTable& t) {
         t.state = "GENERATE_BOT_CARD";
         t.hands[1].clear();
         t.roundStart = "bot_2";
       },
       none, "the player to move holds no card"},
      {"a trick to judge with no trick", [](ScriptedTable& t) { t.state = "GENERATOR_ROUND_RESULT"; }, none,
       "a trick to judge with no trick"},
      {"a finished player's card in an open trick",
       [](ScriptedTable& t) {
         // bot_2 has laid its last card, but bot_3 still has to play to the trick. A finisher
         // belongs in the list only when the trick is complete and waits for its judging, so this
         // listing comes too early.
         t.hands[2].clear();
         t.trick = {{"bot_2", card("5S")}};
         t.roundStart = "bot_2";
         t.toMove = "bot_3";
         t.winners = {{1, "bot_2"}};
       },
       none, "a finished player's card in an open trick"},
      {"a trick laid out of the order of play",
       [](ScriptedTable& t) {
         // After bot_1 comes bot_2, who still holds 5S and has laid nothing, so a card from bot_3
         // cannot be on the table yet.
         t.trick = {{"bot_1", card("4H")}, {"bot_3", card("6H")}};
         t.roundStart = "bot_1";
         t.toMove = seatId(0);
       },
       none, "the trick's cards are not in the order of play"},
      {"a trick led by a player who had finished",
       [](ScriptedTable& t) {
         // The trick holds only the card of bot_3, while its starter bot_2 is listed as finished
         // and has no card in it.
         t.hands[2].clear();
         t.trick = {{"bot_3", card("6H")}};
         t.roundStart = "bot_2";
         t.toMove = seatId(0);
         t.winners = {{1, "bot_2"}};
       },
       none, "the trick's starter has finished"},
      {"a third pile", none,
       [](TableInfo& t) {
         // One card moves from the discard pile to the new pile, so the deck still adds up to 52
         // and the number of piles is the only thing wrong. Adding a pile without taking the card
         // away would fail as a doubled card instead.
         PileInfo third = t.pileVector->piles[1];
         third.pileId = 3;
         third.cards = {third.cards.back()};
         t.pileVector->piles[1].cards.pop_back();
         t.pileVector->piles.push_back(third);
       },
       "a pile other than one trick and one discard pile"},
      {"the discard pile laid out as a trick", none, [](TableInfo& t) { t.pileVector->piles[1].shape = 2; },
       "the trick pile is not the one laid out as a trick"},
      {"a laad's taker listed as a finisher",
       [](ScriptedTable& t) {
         // 2C is a laad on KH, so bot_2 has to pick up both cards. It holds no card at this moment
         // but will hold two after the judging, so it has not finished and must not be listed.
         t.hands[2].clear();
         t.trick = {{"bot_2", card("KH")}, {"bot_3", card("2C")}};
         t.roundStart = t.toMove = t.laadTaker = "bot_2";
         t.wasLaad = true;
         t.state = "GENERATOR_ROUND_RESULT";
         t.winners = {{1, "bot_2"}};
       },
       none, "the trick's finishers are not those its judging names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTable spec = base;
    c.spec(spec);
    TableInfo table = scriptedTable(spec);
    c.spoil(table);
    // The refusal is logged while the table is being built, so the recorder has to exist before
    // resumeFrom(). It lives for one loop round, which keeps the count of one line per case exact.
    plat::RecordingSystemLog log;
    Generator& g = resumeFrom(table);
    EXPECT_EQ(g.getNextState(), GENERATOR_START_GAME);
    EXPECT_TRUE(allCardsAccountedFor(g));
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(handOf(g, seat).size(), 13u);
    EXPECT_FALSE(g.getWinners());
    EXPECT_EQ(g.resumeRefusal(), c.why);
    const std::string line = std::string("saved table refused (") + c.why + "); a fresh game starts";
    const auto lines = log.lines();
    // Counts any refusal line, whatever its reason, so a second line with another reason fails
    // here even though the expected one is present.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const plat::SystemLogLine& l) { return l.text.find("saved table refused") != std::string::npos; }),
              1);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const plat::SystemLogLine& l) { return l.text.find(line) != std::string::npos; }))
        << line;
  }
}

// The step a save names decides whether it is resumed: none (a save taken
// in a step that is not resumed) and the fresh table's own state start a
// fresh game with nothing refused; any other text that is no step is a
// refusal, logged once.
TEST_F(SaveFileTest, TheSavedStepDecidesWhetherTheSaveIsRefused) {
  ScriptedTable base;
  base.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  base.toMove = "bot_1";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"starting_game", ""},
      {"GENERATOR_NAPPING", "unknown step \"GENERATOR_NAPPING\""},
  };
  for (const auto& [state, why] : cases) {
    SCOPED_TRACE(state);
    ScriptedTable spec = base;
    spec.state = state;
    plat::RecordingSystemLog log;
    Generator& g = resumeFrom(scriptedTable(spec));
    EXPECT_EQ(g.getNextState(), GENERATOR_START_GAME);
    EXPECT_TRUE(allCardsAccountedFor(g));
    EXPECT_EQ(g.resumeRefusal(), why);
    const auto lines = log.lines();
    // The first two steps must start a fresh game without a word in the log; only the unknown name
    // may leave a line, and just one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const plat::SystemLogLine& l) { return l.text.find("saved table refused") != std::string::npos; }),
              why.empty() ? 0 : 1);
  }
}

// What the rules allow must still resume: the trick that makes the third
// winner can empty both remaining hands (so a rank 4 exists), and after a
// full trick the taker may just have played the last card.
TEST_F(SaveFileTest, WhatTheRulesAllowStillResumes) {
  // The only winner listed has rank 4, with ranks 1 to 3 absent. The engine checks the range and
  // that no rank is used twice, but does not ask for the ranks to start at 1.
  ScriptedTable rankFour;
  rankFour.hands = {cards({"2H", "KC"}), cards({"3S"}), {}, cards({"7S"})};
  rankFour.winners = {{4, "bot_2"}};
  rankFour.toMove = "bot_1";
  ScriptedTable emptyTaker;
  // The local player led 2H as its last card and bot_1 laid 3S off suit. An empty hand for the
  // player to move is refused in a turn step, but here the step is the judging, which gives that
  // player the trick.
  emptyTaker.hands = {{}, cards({"4S"}), cards({"5S"}), cards({"7S"})};
  emptyTaker.trick = {{seatId(0), card("2H")}, {"bot_1", card("3S")}};
  emptyTaker.toMove = seatId(0);
  emptyTaker.roundStart = seatId(0);
  emptyTaker.state = "GENERATOR_ROUND_RESULT";
  emptyTaker.wasLaad = true;
  emptyTaker.laadTaker = seatId(0);
  // The order counts: the checks after the loop run on the table that was resumed last, so the
  // empty-handed taker has to stay at the end.
  const std::pair<const char*, ScriptedTable> cases[] = {{"rank 4", rankFour}, {"empty-handed taker", emptyTaker}};
  for (const auto& [name, spec] : cases) {
    SCOPED_TRACE(name);
    const TableInfo table = scriptedTable(spec);
    // A refused save would stand at the start of a game, so equality with the step named in the
    // spec shows that the table was resumed.
    EXPECT_EQ(Generator::getGeneratorState(spec.state), resumeFrom(table).getNextState());
  }
  // The taker picks the trick up and leads.
  ASSERT_TRUE(runUntil([&] { return !relay->roundResults.empty(); }, 200));
  EXPECT_EQ(relay->roundResults.back().toHand, seatId(0));
  // The hand was empty and the trick held two cards, so 0 + 2 cards are left once it is picked up.
  EXPECT_EQ(handOf(*relay->table(), 0).size(), 2u);
}

TEST_F(SaveFileTest, CompactKeysInTheirOrder) {
  ScriptedTable spec;
  spec.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  spec.trick = {{"bot_2", card("4H")}};
  spec.toMove = "bot_3";
  spec.roundStart = "bot_2";
  spec.state = "GENERATE_BOT_CARD";
  const TableInfo table = scriptedTable(spec);
  Generator& g = resumeFrom(table);
  ASSERT_EQ(g.getNextState(), GENERATOR_BOT_CARD);
  ASSERT_TRUE(file().createJsonFileForObject(&g));
  const std::string text = testsupport::readWholeFile(file().filePath());
  EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << "compact";
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(text.rfind(R"({"m_tableId":"offline","m_isPlayingOffline":true,"m_rows":15,"m_columns":15,)", 0), 0u);
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_TRUE(doc.IsObject());
  // rapidjson keeps members in the order of the text, so comparing the lists checks the order as
  // well as any missing or extra key. The spellings, such as m_roundStartPLayer beside
  // m_roundStartPlayerId, are part of the format and must stay as they are for existing saves to
  // be read.
  std::vector<std::string> keys;
  for (const auto& m : doc.GetObject()) keys.push_back(m.name.GetString());
  const std::vector<std::string> expected{
      "m_tableId", "m_isPlayingOffline", "m_rows", "m_columns", "m_privateChat", "m_publicChat",
      "m_roundStartPLayer", "m_replaceWithBot", "m_adminOfPrivateTable", "m_gameMode", "m_gameType",
      "m_dealer", "m_handCardShape", "m_currentPlayerId", "m_tableType", "m_standUpPressed",
      "m_wasCaseOfLaad", "m_playerIdWhoGotLaad", "m_showCheatButton", "m_maxPlayers",
      "m_arrayOfPlayers", "m_arrayOfWinners", "m_arrayOfPile", "m_currentTurnId",
      "m_roundStartPlayerId", "m_generatorState", "m_mapOfPlayerAndCard", "m_thrownAceOfSpade"};
  EXPECT_EQ(keys, expected);
  // The name in the file is not the spelling of the enumerator GENERATOR_BOT_CARD. Use the
  // conversion functions of Generator instead of building such a name by hand.
  EXPECT_STREQ(doc["m_generatorState"].GetString(), "GENERATE_BOT_CARD");
  const auto& seat0 = doc["m_arrayOfPlayers"][0];
  EXPECT_STREQ(seat0["m_playerId"].GetString(), OfflineRelay::kLocalId);
  EXPECT_STREQ(seat0["m_position"].GetString(), "0");
  EXPECT_EQ(seat0["m_arrayHandCards"].Size(), 2u);
  const auto& onTable = doc["m_mapOfPlayerAndCard"]["m_arrayOfPlayerAndCard"][0];
  EXPECT_STREQ(onTable["m_playerId"].GetString(), "bot_2");
  EXPECT_EQ(onTable["m_card"]["m_cardId"].GetInt(), card("4H"));
  EXPECT_EQ(onTable["m_card"]["m_cardSuit"].GetInt(), 3);
  EXPECT_EQ(onTable["m_card"]["m_cardValue"].GetInt(), 4);

  // A later save replaces the earlier one whole; clearing removes it.
  ASSERT_TRUE(runUntil([&] { return !relay->callsNamed("onUpdatePileModel").empty(); }, 200));
  ASSERT_TRUE(file().createJsonFileForObject(&g));
  std::unique_ptr<TableInfo> later = file().getGameData();
  ASSERT_TRUE(later);
  // The first save had only 4H on the table; bot_3 has played since, which makes two cards. Any
  // rest of the older file would show up here or break the parse.
  EXPECT_EQ(later->playersCardMap.size(), 2u);
  file().clearData();
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(file().filePath()));
  file().clearData();  // no file: quiet
  EXPECT_EQ(file().getGameData(), nullptr);
}

// The Ace of Spades goes anywhere until it has been in a finished trick; a
// resume keeps what the game knew. A save without the flag (an older one)
// counts it finished only when the ace lies in the discard pile.
TEST_F(SaveFileTest, TheAceOfSpadesFlagSurvivesAResume) {
  struct Case {
    const char* name;
    bool aceInHand;
    // Three states are needed: true, false and not in the file. The reader passes the third one on
    // as an unset value, and the engine works out the flag from where the ace lies.
    std::optional<bool> saved;  // unset: the member is removed from the file
    bool expected;
  };
  const Case cases[] = {
      {"in hand, finished", true, true, true},
      {"in hand, not yet", true, false, false},
      {"older save, in hand", true, std::nullopt, false},
      {"older save, discarded", false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTable spec;
    // Without AS in a hand the ace falls to the discard pile with the rest of the deck, which is
    // where the older save must find it.
    spec.hands = {cards({"2H", "KC"}), cards({c.aceInHand ? "AS" : "3S"}), cards({"5S"}), cards({"7S"})};
    spec.trick = {{"bot_2", card("4H")}};
    spec.toMove = "bot_3";
    spec.roundStart = "bot_2";
    spec.state = "GENERATE_BOT_CARD";
    TableInfo table = scriptedTable(spec);
    // For the older saves the table is given the expected flag, so that the writer has a value to
    // write; the member is then cut out of the file. The engine therefore has to find the answer
    // again without help from the flag.
    table.thrownAceOfSpade = c.saved.value_or(c.expected);
    Generator& g = resumeFrom(table);
    ASSERT_EQ(g.hasThrownAceOfSpade(), c.saved.value_or(c.expected));
    ASSERT_TRUE(file().createJsonFileForObject(&g));

    rapidjson::Document doc;
    doc.Parse(testsupport::readWholeFile(file().filePath()).c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("m_thrownAceOfSpade"));
    EXPECT_EQ(doc["m_thrownAceOfSpade"].GetBool(), c.saved.value_or(c.expected));
    if (!c.saved) {
      doc.RemoveMember("m_thrownAceOfSpade");
      rapidjson::StringBuffer text;
      rapidjson::Writer<rapidjson::StringBuffer> w(text);
      doc.Accept(w);
      write(text.GetString());
    }

    std::unique_ptr<TableInfo> back = file().getGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->thrownAceOfSpade, c.saved);
    Generator& resumed = resumeFrom(*back);
    EXPECT_EQ(resumed.getNextState(), GENERATOR_BOT_CARD);  // resumed, not started afresh
    EXPECT_EQ(resumed.hasThrownAceOfSpade(), c.expected);
  }
}

// No file, or an empty one, is no saved game; a file that is no save of this
// game gives nothing to resume (a fresh game starts), and says why.
TEST_F(SaveFileTest, FilesThatAreNoSaveStartAFreshGame) {
  ScriptedTable spec;
  spec.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  spec.toMove = "bot_1";
  const TableInfo table = scriptedTable(spec);
  ASSERT_TRUE(file().createJsonFileForObject(&resumeFrom(table)));
  const std::string good = testsupport::readWholeFile(file().filePath());
  // Replaces only the first match, so a key that occurs many times is changed in one place. The
  // search text must be in the save, otherwise the case would test an intact file; the EXPECT
  // reports that. Where a value is swapped, the old one is parked under a spare key such as "y" or
  // "z", which keeps the text valid JSON and leaves the type as the only fault.
  auto spoiled = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // none: no file
    // A null pointer means that the reader returns no record at all. An empty string means a
    // record with nothing to resume and no complaint, as for {}.
    const char* why;                      // none: no saved game at all
  };
  const Case cases[] = {
      {"no file", std::nullopt, nullptr},
      {"empty", "", nullptr},
      {"not JSON", "hello", "not JSON"},
      {"truncated", good.substr(0, good.size() / 2), "not JSON"},
      {"not an object", "[1,2]", "not an object"},
      {"an empty object", "{}", ""},
      {"seats of the wrong type", spoiled(R"("m_arrayOfPlayers":[)", R"("m_arrayOfPlayers":"x","y":[)"),
       "m_arrayOfPlayers is no array"},
      {"a card id that is text", spoiled(R"("m_cardId":)", R"("m_cardId":"1","z":)"), "m_cardId is no integer"},
      {"a seat without its id", spoiled(R"("m_playerId":"android-1",)", ""), "missing m_playerId"},
      {"a laad flag that is a number", spoiled(R"("m_wasCaseOfLaad":false)", R"("m_wasCaseOfLaad":0)"),
       "m_wasCaseOfLaad is no boolean"},
      {"a pile without its tag", spoiled(R"("m_tag":1,)", ""), "missing m_tag"},
      {"a suit out of range", spoiled(R"("m_cardSuit":3)", R"("m_cardSuit":9)"), "card out of range"},
      {"a state that is a number", spoiled(R"("m_generatorState":"GENEREATOR_PLAYER_TURN")", R"("m_generatorState":1)"),
       "m_generatorState is no string"},
      {"an unread key of another type", spoiled(R"("m_dealer":false)", R"("m_dealer":"no")"), "m_dealer is no boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the previous case, without which "no file" would read that one.
    file().clearData();
    if (c.contents) write(*c.contents);
    // A value the reader never gives, so the cases that expect an empty reason also show that the
    // reader has set it.
    std::string why = "unset";
    std::unique_ptr<TableInfo> read = file().getGameData(&why);
    if (!c.why) {
      EXPECT_EQ(read, nullptr);
    } else {
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->tableState, "");  // nothing to resume
      EXPECT_TRUE(read->players.empty());
      EXPECT_EQ(why, c.why);
    }
  }
  // And the intact file reads back.
  write(good);
  std::string why = "unset";
  std::unique_ptr<TableInfo> read = file().getGameData(&why);
  ASSERT_TRUE(read);
  EXPECT_EQ(why, "");
  EXPECT_EQ(read->tableState, "GENEREATOR_PLAYER_TURN");
  EXPECT_EQ(read->players.size(), 4u);
}

// Every value of a real save, one at a time, given each other JSON type: the
// save is refused, naming the key, and there is nothing to resume.
TEST_F(SaveFileTest, EveryValueOfAnotherTypeIsRefusedByItsKey) {
  ASSERT_TRUE(loadOwnScript());
  // Asks for cards on the table, because the walk below does not enter an empty array and would
  // miss the keys of a laid card.
  Generator& g = playUntil(3, [&](Generator& t) {
    return relay->roundResults.size() >= 4 && t.getNextState() == GENERATOR_BOT_CARD && !t.getPlayersCardInfo().empty();
  });
  ASSERT_TRUE(file().createJsonFileForObject(&g));
  rapidjson::Document save;
  save.Parse(testsupport::readWholeFile(file().filePath()).c_str());
  ASSERT_TRUE(save.IsObject());

  // Each value's key (the innermost member name) and its place (a JSON pointer).
  struct Spot {
    std::string key;
    std::string place;
  };
  std::vector<Spot> spots;
  // A std::function, since the lambda has to call itself by name. An array element takes over the
  // key of its array: the first seat is listed as m_arrayOfPlayers at /m_arrayOfPlayers/0, and its
  // id as m_playerId at /m_arrayOfPlayers/0/m_playerId. The root has no key and is left out.
  std::function<void(const rapidjson::Value&, const std::string&, const std::string&)> walk =
      [&](const rapidjson::Value& v, const std::string& key, const std::string& place) {
        if (!key.empty()) spots.push_back({key, place});
        if (v.IsObject())
          for (const auto& m : v.GetObject()) walk(m.value, m.name.GetString(), place + "/" + m.name.GetString());
        if (v.IsArray() && !v.Empty()) walk(v[0], key, place + "/0");  // one element stands for all
      };
  walk(save, "", "");
  // Guards the loops below, which would pass without testing anything if the walk found no values.
  ASSERT_GT(spots.size(), 40u);

  // The last number does not fit a 32-bit int, so like 1.5 it must be refused where an integer is
  // expected.
  const char* const kOthers[] = {"null", "true", "7", "1.5", "\"x\"", "[]", "{}", "99999999999"};
  for (const Spot& spot : spots) {
    for (const char* other : kOthers) {
      rapidjson::Document variant;
      // A fresh copy each time, so that exactly one value differs from the real save.
      variant.CopyFrom(save, variant.GetAllocator());
      rapidjson::Value* value = rapidjson::Pointer(spot.place.c_str()).Get(variant);
      ASSERT_NE(value, nullptr) << spot.place;
      rapidjson::Document replacement;
      replacement.Parse(other);
      // The kinds the writer writes: booleans, integers, other numbers, ...
      auto kind = [](const rapidjson::Value& v) {
        // rapidjson has separate types for true and false and a single one for all numbers. The
        // two negative codes join the booleans and set the integers apart, and cannot clash with
        // GetType(), which is never negative. So true in place of false is skipped, while 1.5 in
        // place of 4 is tried.
        return v.IsBool() ? -1 : v.IsInt() ? -2 : static_cast<int>(v.GetType());
      };
      if (kind(replacement) == kind(*value)) continue;
      // The replacement's memory belongs to its own document, so it is copied with the allocator
      // of the variant that will hold it.
      value->CopyFrom(replacement, variant.GetAllocator());
      rapidjson::StringBuffer text;
      rapidjson::Writer<rapidjson::StringBuffer> writer(text);
      variant.Accept(writer);

      SCOPED_TRACE(spot.place + " as " + other);
      write(text.GetString());
      std::string why;
      std::unique_ptr<TableInfo> read = file().getGameData(&why);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->tableState, "");
      EXPECT_TRUE(read->players.empty());
      EXPECT_NE(why.find(spot.key), std::string::npos) << why;
    }
  }
  // One of them at the launch: a fresh game.
  write(R"({"m_generatorState":"GENEREATOR_PLAYER_TURN","m_maxPlayers":"4"})");
  std::string why;
  std::unique_ptr<TableInfo> read = file().getGameData(&why);
  ASSERT_TRUE(read);
  EXPECT_EQ(why, "m_maxPlayers is no integer");
  Generator& fresh = resumeFrom(*read);
  EXPECT_EQ(fresh.getNextState(), GENERATOR_START_GAME);
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(handOf(fresh, seat).size(), 13u);
}

// A file no save looks like must not take the launch down with it: a deep
// nesting overflowed the stack of a recursive parse, and a huge file would
// be read whole.
TEST_F(SaveFileTest, ADeepOrHugeFileIsNoSave) {
  const size_t depth = 300000;  // 600 kB, under the size cap
  const std::string deep = R"({"m_tableId":"offline","m_generatorState":"GENEREATOR_PLAYER_TURN","x":)" +
                           std::string(depth, '[') + std::string(depth, ']') + "}";
  // Keeps the deep case honest: if it were over the cap, it would be turned away for its size and
  // the nesting would not be tested.
  ASSERT_LT(deep.size(), JsonReadAndWrite::kMaxFileBytes);
  // The string value alone is as long as the cap, so the braces and the key push the file over it.
  // It is otherwise valid JSON, which leaves the size as the reason to refuse it.
  std::string huge = R"({"m_tableId":")" + std::string(JsonReadAndWrite::kMaxFileBytes, 'x') + R"("})";
  const std::pair<const char*, std::string> cases[] = {
      {"nested 300,000 levels", deep},
      {"larger than the cap", huge},
      {"nested past the limit", R"({"m_arrayOfPlayers":[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    write(text);
    plat::RecordingSystemLog log;
    std::unique_ptr<TableInfo> read = file().getGameData();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->tableState, "");  // a fresh game
    EXPECT_TRUE(read->players.empty());
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const plat::SystemLogLine& l) {
      return l.priority == plat::LOG_PRIO_ERROR && l.tag == "GAME DATA";
    }));
  }
}

TEST_F(SaveFileTest, AFailedWriteKeepsThePreviousFileAndSaysSo) {
  ScriptedTable spec;
  spec.hands = {cards({"2H", "KC"}), cards({"3S"}), cards({"5S"}), cards({"7S"})};
  spec.toMove = "bot_1";
  const TableInfo table = scriptedTable(spec);
  Generator& g = resumeFrom(table);
  ASSERT_TRUE(file().createJsonFileForObject(&g));
  const std::string previous = testsupport::readWholeFile(file().filePath());

  // The disk refuses more than a few bytes (this also binds root).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
  // it lets the write fail with an error that the writer can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  // Only the soft limit is lowered, so the process may raise it again without special rights. The
  // opening keys of a save alone take more than 64 bytes, so the write cannot complete.
  tiny.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool written = file().createJsonFileForObject(&g);
  // Limit and handler hold for the whole process, so they are put back before any check runs; a
  // failing check or a later test may need to write files itself.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  // The earlier save must be unchanged to the byte, so a failed write may not truncate it or leave
  // a part of the new one in its place.
  EXPECT_EQ(testsupport::readWholeFile(file().filePath()), previous);

  // A writable folder that cannot be created at all.
  testsupport::writeWholeFile(home->file("blocker"), "a file, not a folder");
  ::setenv("TIVOKA_HOME", home->file("blocker/home").c_str(), 1);
  // The reset makes the file helper take up the changed variable. A folder below a regular file
  // cannot be created, so the save fails and the read finds no saved game.
  plat::FileUtils::getInstance()->reset();
  EXPECT_FALSE(file().createJsonFileForObject(&g));
  EXPECT_EQ(file().getGameData(), nullptr);
  ::setenv("TIVOKA_HOME", home->path().c_str(), 1);
  // The usable folder is back before the last check, so the false there comes from the kind of
  // table and not from a folder that cannot be written.
  plat::FileUtils::getInstance()->reset();
  // Only the table of an offline engine is saved.
  RecordingHub hub;
  Game online(hub, fourSeatTable());
  EXPECT_FALSE(file().createJsonFileForObject(&online));
}

}  // namespace
