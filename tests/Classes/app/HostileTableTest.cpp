// A hostile game server: while it is the local player's turn at a running
// table of the loopback server, pushes no real table can hold, and pushes
// that some table would send but not this one as it stands, are sent into
// the session one after another. Each is acknowledged, refused with one log
// line naming the push, the field and the value, and the table's state is
// asked for again: the server's own state builds the table anew, and the
// screen shows the 52 cards again, on every frame the rebuilt table is on
// screen. Then the game is played to its end with nothing refused. The
// client keeps running throughout (and the suite's sanitizers watch it).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/app/TableRequests.h"
#include "Classes/app/TableSession.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "host/TrickLog.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "tests/Classes/app/LoopbackTableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

// The client's turns wait for it as long as the test takes.
constexpr const char* kScenario =
    "{\"table\": {\"seed\": 5, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 900000}}";

using apptest::cardsXml;
using apptest::cardXml;
using apptest::jsonText;

class HostileTableTest : public apptest::LoopbackTableFixture {
 protected:
  struct Push {
    const char* ns;
    std::string payload;
  };
  // Sends the pushes from the open table; the last is one no table sends
  // now. It is refused with one log line naming `refusal`, every push is
  // acknowledged, the table's state is asked for again and the table built
  // again from the server's own, and the rebuilt table shows the 52 cards on
  // every frame it is on screen.
  void expectRefusedAndBuiltAgain(const std::vector<Push>& pushes, const std::string& refusal) {
    const std::string table = hub->getGame()->getTableId();
    const size_t rejoinsBefore = tableEvents("rejoined");
    const long redrawsBefore = redraws();
    plat::RecordingSystemLog log;
    std::vector<std::string> ids;
    for (const Push& push : pushes) {
      ids.push_back("hostile" + std::to_string(++pushed_));
      pushFromTable(push.ns, ids.back(), push.payload);
    }
    long shortFrames = 0;
    ASSERT_TRUE(framesUntil([&] {
      MainView* view = hub->getGameViewController();
      if (redraws() > redrawsBefore && layer() && layer()->getGameViewController() == view &&
          host::TrickLog::cardsOnScreen(*layer()) != 52)
        ++shortFrames;
      return redraws() > redrawsBefore && settled() && acked(ids.back());
    }, 60000));
    EXPECT_EQ(shortFrames, 0);
    std::vector<std::string> refusals;
    for (const plat::SystemLogLine& line : log.lines())
      if (line.text.find("refused mcg:iq:") != std::string::npos) refusals.push_back(line.text);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(refusal), std::string::npos) << refusals[0];
    for (const std::string& id : ids) EXPECT_TRUE(acked(id)) << id;
    EXPECT_EQ(tableEvents("rejoined"), rejoinsBefore + 1);
    EXPECT_EQ(hub->getGame()->getTableId(), table);
    EXPECT_TRUE(myTurn());
    EXPECT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  }
  // The server's own state, read back off the model, is taken as a rejoin's
  // would be, and builds the table again.
  void expectTakenAndBuiltAgain(const std::string& state) {
    const long redrawsBefore = redraws();
    plat::RecordingSystemLog log;
    pushFromTable("mcg:iq:tableinfo", "exact" + std::to_string(++pushed_), state);
    ASSERT_TRUE(framesUntil([&] { return redraws() > redrawsBefore && settled(); }, 60000));
    for (const plat::SystemLogLine& line : log.lines()) EXPECT_EQ(line.text.find("refused"), std::string::npos) << line.text;
    EXPECT_TRUE(myTurn());
    EXPECT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  }
  // The game played to its end from here, `eachFrame` run on every frame:
  // every card I lay is one the rules allow, none is thrown twice or out of
  // turn, nothing the server sends is refused, and the game ends complete.
  void playToTheEnd(const std::function<void()>& eachFrame = nullptr) {
    plat::RecordingSystemLog log;
    ASSERT_TRUE(playUntil(
        [&] {
          return tableEvents("result") > 0 && hub->getGame() && hub->getGame()->getGameState() == GAMESTATE_RESULT;
        },
        eachFrame));
    for (const plat::SystemLogLine& line : log.lines()) EXPECT_EQ(line.text.find("refused"), std::string::npos) << line.text;
    EXPECT_EQ(tableEvents("refused"), 0u) << "no card thrown twice, none out of turn";
    for (const testsupport::ServerLogEvent& e : server->events("table"))
      if (e.str("what") == "result") {
        EXPECT_TRUE(e.boolean("complete"));
      }
  }

  int pushed_ = 0;
};

TEST_F(HostileTableTest, PushesNoTableCanHoldAreRefusedAndTheTableIsBuiltAgainFromTheServersState) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  ASSERT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  ASSERT_NO_FATAL_FAILURE(expectTakenAndBuiltAgain(tableState()));
  // Each refusal below builds the table again from this same state: what is
  // read off the model here holds for every case.

  struct Case {
    Case(const char* n, const char* ns, std::string payload, const char* r)
        : name(n), pushes{{ns, std::move(payload)}}, refusal(r) {}
    Case(const char* n, std::vector<Push> p, const char* r) : name(n), pushes(std::move(p)), refusal(r) {}
    const char* name;
    std::vector<Push> pushes;  // the last is refused, those before it taken
    const char* refusal;       // in the one log line ("refused mcg:iq:...")
  };
  const std::string b2 = bot(2), b3 = bot(3);
  // The trick at my turn: its leader (me when I lead) and the cards laid.
  const std::vector<std::string> order = trickOrder();
  const std::string leader = order.front() == me() ? order.back() : order.front();
  Game& game = *hub->getGame();
  std::string trick;
  for (const Card& c : game.getPiles()->front().cards()) trick += cardXml(c);
  const size_t trickCards = game.getPiles()->front().cards().size();
  // A seat after mine in this trick: it still holds all 13.
  const std::string waiting = order[(std::find(order.begin(), order.end(), me()) - order.begin() + 1) % 4];
  int waitingSeat = 0, mySeat = 0;
  for (const auto& [seat, player] : game.getSpritesInfo()) {
    if (player->getPlayerId() == waiting) waitingSeat = seat;
    if (player->getPlayerId() == me()) mySeat = seat;
  }
  const int64_t myCards = game.cardsHeldBy(*game.getMyPlayer());
  auto edited = [](std::map<std::string, int> delta, std::set<std::string> leftOut = {}, int maxPlayers = 4,
                   std::string extraSeats = "") {
    apptest::StateEdit edit;
    edit.countDelta = std::move(delta);
    edit.leftOut = std::move(leftOut);
    edit.maxPlayers = maxPlayers;
    edit.extraSeats = std::move(extraSeats);
    return edit;
  };
  // Another bot than the waiting one.
  std::string other;
  for (const std::string& id : order)
    if (id != me() && id != waiting) other = id;
  int otherSeat = 0;
  for (const auto& [seat, player] : game.getSpritesInfo())
    if (player->getPlayerId() == other) otherSeat = seat;
  // The four seats, every one empty-handed, in the middle of a game.
  std::string emptySeats;
  for (const auto& [seat, player] : game.getSpritesInfo())
    emptySeats += "<player><playerid>" + player->getPlayerId() + "</playerid><index>" + std::to_string(seat + 1) +
                  "</index><cardcount>0</cardcount></player>";
  auto verdict = [&](const std::string& claimer, const std::string& amount, const std::string& displayMs) {
    return "<msg><cheater>" + waiting + "</cheater><claimer>" + claimer + "</claimer><result>false</result>"
           "<cheatamount>50</cheatamount><cheatdisplaytime>" + displayMs + "</cheatdisplaytime><potmoney>400</potmoney>"
           "<msg>Cheat Amount:" + amount + "</msg><msg>Pot Balance:400</msg><msg>Boot Value:100</msg>"
           "<msg>Deck Count:1</msg></msg>";
  };
  std::string result = "<result>";
  for (size_t i = 0; i < order.size(); ++i)
    result += "<player><playerid>" + order[i] + "</playerid><rank>" + std::to_string(i + 1) + "</rank><wonmoney>" +
              (i < 3 ? "100" : "-300") + "</wonmoney></player>";
  result += "</result>";
  auto botCard = [&](const std::string& baseValue) {
    return "<pile><playerid>" + b2 + "</playerid><topile>1</topile>" + cardXml(99, baseValue) + "</pile>";
  };
  const Case cases[] = {
      {"maxplayer 1000000", "mcg:iq:tableinfo", "<maxplayer>1000000</maxplayer><tablestate>mcg_player_turn</tablestate>",
       "mcg:iq:tableinfo: maxplayer = 1000000: outside 1 to 10"},
      {"maxplayer 100000", "mcg:iq:tableinfo", "<maxplayer>100000</maxplayer>",
       "mcg:iq:tableinfo: maxplayer = 100000: outside 1 to 10"},
      {"a bot's card 0", "mcg:iq:updatemodelhandcard", botCard("0"), "cardbasevalue = 0: not a card"},
      {"a bot's card 53", "mcg:iq:updatemodelhandcard", botCard("53"), "cardbasevalue = 53: not a card"},
      {"a bot's card -1", "mcg:iq:updatemodelhandcard", botCard("-1"), "cardbasevalue = -1: not a card"},
      {"a bot's card 2^31", "mcg:iq:updatemodelhandcard", botCard("2147483648"), "cardbasevalue = 2147483647: not a card"},
      {"a bot's card x", "mcg:iq:updatemodelhandcard", botCard("x"), "cardbasevalue = 0: not a card"},
      {"a hand of 10,000 cards", "mcg:iq:handcards",
       "<handcards>" + cardsXml(10000, 1000, [](int i) { return 1 + i % 52; }) + "</handcards><type>default</type>",
       "mcg:iq:handcards: handcards/card = 10000 cards: more than a hand holds"},
      {"a hand of 0, 53, -7, 99999 and three copies of one card", "mcg:iq:handcards",
       "<handcards>" + cardXml(1, "0") + cardXml(2, "53") + cardXml(3, "-7") + cardXml(4, "99999") + cardXml(120, "20") +
           cardXml(120, "20") + cardXml(120, "20") + "</handcards>",
       "handcards/card[0]/cardbasevalue = 0: not a card"},
      {"a seat count of 2^31-1", "mcg:iq:seatupdate",
       "<player><playerid>" + b2 + "</playerid><index>2</index><cardcount>2147483647</cardcount></player>",
       "mcg:iq:seatupdate: player[0]/cardcount = 2147483647: outside 0 to 52"},
      {"two players in one seat", "mcg:iq:seatupdate",
       "<player><playerid>x1@h</playerid><index>3</index></player><player><playerid>x2@h</playerid><index>3</index>"
       "</player>",
       "player[1]/index = 2: seat taken twice in one record"},
      {"a pile list of 10,000 cards", "mcg:iq:pileinfo",
       "<pile><pileid>2</pileid><pileofcards>" + cardsXml(10000, 1000, [](int i) { return 1 + i % 52; }) +
           "</pileofcards></pile>",
       "mcg:iq:pileinfo: pile[0]/pileofcards/card = 10000 cards: more than 52"},
      {"a trick of 100 cards numbered 53 to 152 for pile 7, rank 99 for a stranger", "mcg:iq:winnerinfo",
       "<winner><players><rank>99</rank><playerid>stranger@h</playerid></players><topile>7</topile>"
       "<frompile>1</frompile><cardcount>100</cardcount><pile>" +
           cardsXml(100, 500, [](int i) { return 53 + i; }) + "</pile></winner>",
       "mcg:iq:winnerinfo: winner/topile = 7: no such pile at this table"},
      {"a game result naming a stranger at rank -1, winnings -1e308 and NaN", "mcg:iq:result",
       "<result><player><playerid>stranger@h</playerid><rank>-1</rank><wonmoney>-1e308</wonmoney></player><player>"
       "<playerid>" + b3 + "</playerid><rank>2</rank><wonmoney>NaN</wonmoney></player></result>",
       "mcg:iq:result: result/player[0]/playerid = stranger@h: never seated at this table"},
      {"a turn for a player who is not seated", "mcg:iq:playerturn",
       "<playerturn>stranger@h</playerturn><timeout>15000</timeout>",
       "mcg:iq:playerturn: playerturn = stranger@h: not seated at this table"},
      {"a rejoin state with 60 cards", "mcg:iq:tableinfo",
       "<maxplayer>4</maxplayer><tablestate>mcg_player_turn</tablestate><player><playerid>" + me() +
           "</playerid><index>1</index><handcards>" + cardsXml(60, 2000, [](int i) { return 1 + i % 52; }) +
           "<type>default</type></handcards></player>",
       "mcg:iq:tableinfo: handcards/card = 60 cards: more than 52"},
      // Well formed, and what a table might send, but not this one now.
      {"a table state whose counts add up to 51", "mcg:iq:tableinfo", tableState(/*shortSeat=*/3),
       "mcg:iq:tableinfo: cards = 51 cards: fewer than the 52 of 1 deck in play"},
      {"a game start in the middle of the game", "mcg:iq:startgame",
       "<boot>100</boot><pot_money>400</pot_money><msg>Pot Balance:400</msg><msg>Boot Value:100</msg>"
       "<msg>Deck Count:1</msg>",
       "mcg:iq:startgame: game = in play: a game starts only between games"},
      {"the result of a trick that did not happen, naming a seat of 13 cards as finished", "mcg:iq:winnerinfo",
       "<winner><players><rank>1</rank><playerid>" + waiting + "</playerid></players><score>0</score>"
       "<topile>2</topile><frompile>1</frompile><cardcount>" + std::to_string(trickCards) + "</cardcount><pile>" +
           trick + "</pile></winner>",
       "mcg:iq:winnerinfo: trick = "},
      {"a card of the seat that led the trick, not the seat on turn", "mcg:iq:updatemodelhandcard",
       "<pile><playerid>" + leader + "</playerid><topile>1</topile>" + botsCard() + "</pile>",
       "mcg:iq:updatemodelhandcard: trick card of "},
      {"a missed turn of a seat that is not on turn", "mcg:iq:turnmissedlistener",
       "<playerid>" + waiting + "</playerid><pile><topile>1</topile>" + botsCard() + "</pile>",
       "mcg:iq:turnmissedlistener: trick card of "},
      {"a seat update without a card count", "mcg:iq:seatupdate",
       "<player><playerid>" + waiting + "</playerid><index>" + std::to_string(waitingSeat + 1) +
           "</index><name>Bot</name><money>1000</money></player>",
       "mcg:iq:seatupdate: cards = 39 cards: fewer than the 52 of 1 deck in play"},
      {"someone else in my seat", "mcg:iq:seatupdate",
       "<player><playerid>stranger@h</playerid><index>" + std::to_string(mySeat + 1) + "</index><cardcount>" +
           std::to_string(myCards) + "</cardcount></player>",
       "mcg:iq:seatupdate: my seat = "},
      {"a final result in the first trick", "mcg:iq:result", result,
       "mcg:iq:result: game = trick 1: a game ends only between tricks"},
      {"a state with a fifth seat nobody sits at and two cards missing", "mcg:iq:tableinfo",
       tableState(edited({{waiting, -2}}, {}, 5, "<player><index>5</index><name>Empty</name><cardcount>0</cardcount></player>")),
       "mcg:iq:tableinfo: cards = 50 cards: fewer than the 52 of 1 deck in play"},
      {"a three-seat state with 51 cards", "mcg:iq:tableinfo", tableState(edited({{other, 12}}, {waiting})),
       "mcg:iq:tableinfo: cards = 51 cards: fewer than the 52 the game in play was dealt"},
      {"a state in the middle of a game with no card anywhere", "mcg:iq:tableinfo",
       "<maxplayer>4</maxplayer><tablestate>mcg_player_turn</tablestate>" + emptySeats,
       "mcg:iq:tableinfo: cards = 0 cards: fewer than the 52 of 1 deck in play"},
      {"two players swapping seats", "mcg:iq:seatupdate",
       "<player><playerid>" + waiting + "</playerid><index>" + std::to_string(otherSeat + 1) + "</index><cardcount>" +
           std::to_string(game.cardsHeldBy(*game.getPlayerForId(waiting))) + "</cardcount><money>1000</money></player>"
           "<player><playerid>" + other + "</playerid><index>" + std::to_string(waitingSeat + 1) + "</index><cardcount>" +
           std::to_string(game.cardsHeldBy(*game.getPlayerForId(other))) + "</cardcount><money>1000</money></player>",
       "in the game in play"},
      {"a cheat verdict from a claimer who is not seated", "mcg:iq:broadcastclaimcheater",
       verdict("stranger@h", "50", "5000"),
       "mcg:iq:broadcastclaimcheater: msg/claimer = stranger@h: not seated at this table"},
      {"a cheat verdict charging the largest 64-bit amount", "mcg:iq:broadcastclaimcheater",
       verdict(other, "9223372036854775807", "5000"),
       "msg/msg Cheat Amount = 9223372036854775807: more than the claimer holds"},
      {"a cheat verdict shown for an hour", "mcg:iq:broadcastclaimcheater", verdict(other, "50", "3600000"),
       "msg/cheatdisplaytime = 3600 s: not a time to show (0 to 30 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndBuiltAgain(c.pushes, c.refusal));
  }
  // Nothing was thrown meanwhile: the turn still waits for the client.
  EXPECT_EQ(tableEvents("refused"), 0u);

  // The game beside them plays to its end.
  playToTheEnd();
}

// Later in the game, once a bot has finished: a table state of this game
// that leaves the finished list out, bringing that bot back with two cards
// (taken from a seat that still plays), is refused and the table built again
// from the server's own state; the same state with the finished list is
// taken. The game then plays to its end with nothing refused.
TEST_F(HostileTableTest, AStateOfTheGameInPlayThatBringsAFinishedSeatBackIsRefused) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  double playedTurnEnd = -1;
  std::string finished;
  ASSERT_TRUE(framesUntil([&] {
    if (!myTurn() || !settled()) return false;
    if (const std::vector<Winners>* winners = hub->getGame()->getWinners())
      for (const Winners& w : *winners)
        if (w.playerId != me()) finished = w.playerId;
    if (!finished.empty()) return true;
    if (hub->getGame()->getTurnInfo()->getEndTime() != playedTurnEnd) {
      playedTurnEnd = hub->getGame()->getTurnInfo()->getEndTime();
      const Card card = legalCard();
      hub->sendCardThrown(card.getCardId(), card.getbaseVal(), 1);
    }
    return false;
  }, 120000)) << "a bot finished while I still play";
  Game& game = *hub->getGame();
  std::string holder;
  for (const auto& [seat, player] : game.getSpritesInfo())
    if (player->getPlayerId() != me() && !game.isPlayerPresentInwinner(player->getPlayerId()) &&
        game.cardsHeldBy(*player) >= 2)
      holder = player->getPlayerId();
  ASSERT_FALSE(holder.empty());
  const std::string sound = tableState();
  apptest::StateEdit leftOut;
  leftOut.winners = false;
  leftOut.countDelta = {{finished, 2}, {holder, -2}};
  ASSERT_NO_FATAL_FAILURE(expectRefusedAndBuiltAgain(
      {{"mcg:iq:tableinfo", tableState(leftOut)}},
      "mcg:iq:tableinfo: winner " + finished + " = " + finished + ": finished in the game in play, left out of this state"));
  ASSERT_NO_FATAL_FAILURE(expectTakenAndBuiltAgain(sound));
  playToTheEnd();
}

// A bot who leaves in the middle of the game: the server plays its seat on.
// Nothing is refused, the table stays on screen (no way to the lobby opens),
// and the game plays to its end.
TEST_F(HostileTableTest, APlayerWhoLeavesInTheMiddleOfTheGameEndsNothing) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  GameScene* table = screen<GameScene>();
  plat::RecordingSystemLog log;
  const std::vector<std::string> order = trickOrder();
  const std::string leaver = order[(std::find(order.begin(), order.end(), me()) - order.begin() + 1) % 4];
  pushFromTable("mcg:iq:playerleft", "left", "<playerid>" + leaver + "</playerid>");
  ASSERT_TRUE(framesUntil([&] { return acked("left") && settled(); }));
  engine->advanceMs(3000);
  EXPECT_EQ(screen<GameScene>(), table) << "the table is still on screen";
  EXPECT_NE(hub->getGame()->getPlayerForId(leaver), nullptr);
  EXPECT_TRUE(myTurn());
  for (const plat::SystemLogLine& line : log.lines()) EXPECT_EQ(line.text.find("refused"), std::string::npos) << line.text;
  playToTheEnd();
  EXPECT_EQ(screen<GameScene>(), table);
}

// A burst of valid pushes while a card is still flying: the card asks the
// table to wait 0.3 s, and meanwhile hundreds of seat updates arrive with a
// turn of mine in the middle. Every push is acknowledged at once; once the
// card has landed the table shows the turn within a few frames, with its
// time nearly whole, and the burst in the order it came.
//
// Bot 4 holds the ace of spades and leads; the server's bots never play
// here, so bot 4's card and the turn after it, mine, are ours to push, each
// one the table can take.
TEST_F(HostileTableTest, ATurnInTheMiddleOfABurstOfSeatUpdatesIsShownWithinAFewFrames) {
  std::string deal;
  for (int base = 1; base <= 52; ++base) deal += (base > 1 ? ", " : "") + std::to_string(base);
  startServer("{\"table\": {\"seed\": 5, \"deal\": [" + deal +
              "], \"bot_delay_ms\": 900000, \"turn_timeout_ms\": 900000}}");
  launch();
  engine->advanceMs(2100);
  signInAsGuest();
  hub->getGameSuccess("classic");
  auto turnOf = [&](const std::string& playerId) {
    Game* game = hub->getGame();
    return game && game->getTurnInfo() && game->getTurnInfo()->getPlayerId() == playerId;
  };
  ASSERT_TRUE(framesUntil([&] { return turnOf(bot(4)) && settled(); }, 60000));
  const std::string table = hub->getGame()->getTableId();

  std::vector<int> applied;
  int64_t turnShownAtMs = -1;
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer&, const GameAnimation& e) {
    applied.push_back(e.getEvent());
    if (e.getEvent() == ANIMATE_PLAYER_TURN_RECEIVED && turnShownAtMs < 0) turnShownAtMs = plat::EngineClock::nowMs();
  });
  struct Unwatch {
    ~Unwatch() { GamePlayLayer::setAppliedEventWatcher(nullptr); }
  } unwatch;
  const Player* seated = hub->getGame()->getPlayerForId(bot(4));
  ASSERT_NE(seated, nullptr);
  const std::string seat = std::to_string(std::stoi(seated->getCurrentPosition()) + 1);
  // Its count once its ace of spades has left its hand.
  const std::string cardCount = std::to_string(seated->getCardCount() - 1);

  auto push = [&](const std::string& id, const std::string& ns, const std::string& payload) {
    server->sendCommand("{\"cmd\": \"push\", \"ns\": " + jsonText(ns) + ", \"id\": " + jsonText(id) +
                        ", \"from\": " + jsonText(table) + ", \"payload\": " + jsonText(payload) + "}");
  };
  push("card", "mcg:iq:updatemodelhandcard",
       "<pile><playerid>" + bot(4) + "</playerid><topile>1</topile>" + cardXml(9000, "40") + "</pile>");
  constexpr int kBurst = 500;
  // A thousand pushes, each checked against the whole table, take seconds
  // under the sanitizers and longer on a loaded machine: the limit (inside
  // the test's own time-out) only ends a hung run.
  constexpr int kBurstLimitMs = 100000;
  std::vector<std::string> ids;
  for (int i = 0; i < 2 * kBurst + 1; ++i) {
    ids.push_back("burst" + std::to_string(i));
    if (i == kBurst) {
      push(ids.back(), "mcg:iq:playerturn", "<playerturn>" + me() + "</playerturn><timeout>15000</timeout>");
      continue;
    }
    push(ids.back(), "mcg:iq:seatupdate",
         "<player><playerid>" + bot(4) + "</playerid><index>" + seat + "</index><cardcount>" + cardCount +
             "</cardcount><money>" + std::to_string(1000 + i) + "</money></player>");
  }
  // Everything reaches the table with the clock standing, so the card is
  // still flying: the burst and the turn wait behind it.
  // Other events may come between them (a seat's picture answered late on
  // a loaded machine): the burst's own are counted and their order checked.
  auto ofTheBurst = [](int code) {
    return code == ANIMATE_PILE_UPDATE || code == ANIMATE_TABLE_UPDATE_RECEIVED || code == ANIMATE_PLAYER_TURN_RECEIVED;
  };
  auto burstOnly = [&](const std::vector<int>& codes) {
    std::vector<int> kept;
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(kept), ofTheBurst);
    return kept;
  };
  size_t queuedAheadOfTurn = 0;
  ASSERT_TRUE(pumpUntil([&] {
    MainView* view = hub->getGameViewController();
    if (!view) return false;
    const auto& queue = view->getAnimationArray();
    if (static_cast<size_t>(std::count_if(queue.begin(), queue.end(), [&](const auto& e) {
          return ofTheBurst(e->getEvent());
        })) != ids.size())
      return false;
    // The place of the turn in the whole queue, other events included.
    queuedAheadOfTurn = 0;
    for (const auto& e : queue) {
      ++queuedAheadOfTurn;
      if (e->getEvent() == ANIMATE_PLAYER_TURN_RECEIVED) break;
    }
    return true;
  }, kBurstLimitMs));
  ASSERT_TRUE(pumpUntil([&] {
    const std::set<std::string> acks = ackedIds();
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return acks.count(id) > 0; });
  }, kBurstLimitMs)) << "every push acknowledged";
  ASSERT_EQ(burstOnly(applied), std::vector<int>{ANIMATE_PILE_UPDATE});

  const int64_t cardAtMs = plat::EngineClock::nowMs();
  ASSERT_TRUE(framesUntil([&] { return turnShownAtMs >= 0; }));
  // The card's 0.3 s, then the events ahead of the turn at the frames' bound.
  const int framesAhead = static_cast<int>((queuedAheadOfTurn + GamePlayLayer::kEventsPerFrame - 1) /
                                           GamePlayLayer::kEventsPerFrame) + 1;
  const int frameMs = static_cast<int>(1000 * testsupport::EngineDriver::kFrameSec) + 1;
  EXPECT_LE(turnShownAtMs - cardAtMs, 300 + frameMs * framesAhead);
  const TurnReceivedInfo* turn = hub->getGameViewController()->getTurnInfo();
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->getPlayerId(), me());
  EXPECT_GT(turn->getEndTime() - ScreenHelpers::GetUTCTimeIntervalSince1970(), 14.0) << "nearly all of its 15 s left";

  ASSERT_TRUE(framesUntil([&] { return settled(); }));
  std::vector<int> expected = {ANIMATE_PILE_UPDATE};
  expected.insert(expected.end(), kBurst, ANIMATE_TABLE_UPDATE_RECEIVED);
  expected.push_back(ANIMATE_PLAYER_TURN_RECEIVED);
  expected.insert(expected.end(), kBurst, ANIMATE_TABLE_UPDATE_RECEIVED);
  EXPECT_EQ(burstOnly(applied), expected);
  EXPECT_EQ(hub->getGameViewController()->getPlayerInfo(bot(4))->getMoney(), std::to_string(1000 + 2 * kBurst));
}

// The table across time: states that cross my throw, a rejoin while records
// are refused, and a server whose states keep being refused or whose asks
// go unanswered. The loopback table is armed at a chosen moment by its
// `table` command (a state pushed just before my throw is taken, the next
// states replaced, active-table checks left unanswered).
class TableOverTimeTest : public HostileTableTest {
 protected:
  void arm(const std::string& keys) {
    const size_t before = tableEvents("armed");
    server->sendCommand("{\"cmd\": \"table\", " + keys + "}");
    ASSERT_TRUE(pumpUntil([&] { return tableEvents("armed") > before; }));
  }
  void push(const std::string& id, const std::string& ns, const std::string& payload) {
    server->sendCommand("{\"cmd\": \"push\", \"ns\": " + jsonText(ns) + ", \"id\": " + jsonText(id) +
                        ", \"from\": " + jsonText(table_) + ", \"payload\": " + jsonText(payload) + "}");
  }
  // A record this table refuses: a turn for nobody seated.
  std::string strangersTurn() const { return "<playerturn>stranger@h</playerturn><timeout>15000</timeout>"; }
  PopUpDialog* notice() const { return hub->m_tableSession->stuckNotice(); }
  // Every frame: the lobby must not take the screen, and a card I threw
  // must not come back to my hand in the model (the screen is counted once
  // the table is built again).
  void countEveryFrame() {
    if (screen<MainScene>()) ++lobbyFrames_;
    if (thrownCardId_ < 0) return;
    auto holds = [&](const std::vector<Card>* hand) {
      return hand && std::any_of(hand->begin(), hand->end(), [&](const Card& c) { return c.getCardId() == thrownCardId_; });
    };
    // While the throw waits for its answer, the model keeps the card: it
    // counts once the answer and what the screen made of it are through.
    Game* game = hub->getGame();
    if (!game || game->getPendingRequest() != 0 || !settled()) return;
    if (game->getMyPlayer() && holds(game->getMyPlayer()->getHandCards())) ++cardBackFrames_;
  }
  bool framesCounting(const std::function<bool()>& condition, int limitMs = 60000) {
    return framesUntil([&] {
      countEveryFrame();
      return condition();
    }, limitMs);
  }
  // The game played to its end, every frame counted.
  void playToTheEnd() { HostileTableTest::playToTheEnd([&] { countEveryFrame(); }); }
  void expectEveryFrameWhole() {
    EXPECT_EQ(cardBackFrames_, 0) << "frames with my thrown card back in my hand";
    EXPECT_EQ(lobbyFrames_, 0) << "the lobby took the screen";
  }
  // The table built again and settled holds its 52 cards.
  void expectWholeTable() {
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  }
  size_t logLinesWith(const plat::RecordingSystemLog& log, const std::string& text) {
    size_t n = 0;
    for (const plat::SystemLogLine& line : log.lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  std::string table_;
  int thrownCardId_ = -1;
  int cardBackFrames_ = 0;
  int lobbyFrames_ = 0;
};

// A state the server made before my throw arrives after I threw: it is set
// aside (it would put my card back in my hand, and my turn back on the
// table), the state asked for again comes after the throw's answer, and the
// game plays on with no card shown twice and none thrown twice.
TEST_F(TableOverTimeTest, AStateMadeBeforeMyThrowArrivingAfterItIsSetAsideAndAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  table_ = hub->getGame()->getTableId();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("throw " + std::to_string(round + 1));
    ASSERT_TRUE(framesCounting([&] { return myTurn() && settled(); }));
    ASSERT_NO_FATAL_FAILURE(arm("\"state_before_throw\": true"));
    plat::RecordingSystemLog log;
    const size_t rejoinsBefore = tableEvents("rejoined");
    const long redrawsBefore = redraws();
    const Card card = legalCard();
    thrownCardId_ = card.getCardId();
    hub->sendCardThrown(card.getCardId(), card.getbaseVal(), 1);
    // The state asked for again comes after the throw's answer: the table
    // is built from it, with the card where the server put it.
    ASSERT_TRUE(framesCounting([&] {
      return tableEvents("state-before-throw") > static_cast<size_t>(round) && tableEvents("rejoined") > rejoinsBefore &&
             redraws() > redrawsBefore && settled() && hub->getGame()->getPendingRequest() == 0;
    }));
    // (No count of the screen here: the bots play on meanwhile, and after a
    // trick's end the discard pile shows that trick only.)
    EXPECT_EQ(logLinesWith(log, "refused"), 0u);
    EXPECT_EQ(tableEvents("refused"), 0u) << "no card thrown twice";
    // A laad may take it into my hand later, as the rules say.
    thrownCardId_ = -1;
  }
  ASSERT_NO_FATAL_FAILURE(playToTheEnd());
  expectEveryFrameWhole();
}

// The connection drops with the seat kept; while the rejoin waits at the
// server, three records the table refuses arrive, each asking for the
// table's state. The re-asks cross the rejoin on its way and wait for its
// state: no second rejoin, no trip to the lobby, and the table plays on.
TEST_F(TableOverTimeTest, RecordsRefusedDuringAReconnectionDoNotUseUpTheRejoin) {
  startServer("{\"table\": {\"seed\": 5, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
              " \"turn_timeout_ms\": 900000, \"keep_seat\": true, \"rejoin_delay_ms\": 400}}");
  launch();
  engine->advanceMs(2100);
  signInAsGuest();
  hub->getGameSuccess("classic");
  ASSERT_TRUE(framesUntil([&] { return myTurn() && settled(); }, 60000));
  table_ = hub->getGame()->getTableId();
  plat::RecordingSystemLog log;
  const size_t checksBefore = tableEvents("active-check");
  server->sendCommand("{\"cmd\": \"action\", \"action\": \"close\"}");
  // Signed in again, its own check answered and its rejoin held at the
  // server: now the refused records come.
  ASSERT_TRUE(framesCounting([&] { return tableEvents("active-check") > checksBefore && connections() >= 2; }));
  ASSERT_TRUE(roundTrip(true));
  for (int i = 0; i < 3; ++i) push("refused" + std::to_string(i), "mcg:iq:playerturn", strangersTurn());
  ASSERT_TRUE(framesCounting([&] {
    return tableEvents("rejoined") >= 1 && myTurn() && settled() && !hub->m_tableRequests->tableStateAsked;
  }));
  ASSERT_NO_FATAL_FAILURE(expectWholeTable());
  EXPECT_EQ(logLinesWith(log, "refused mcg:iq:playerturn"), 3u);
  EXPECT_EQ(tableEvents("rejoined"), 1u) << "one rejoin, its state awaited by the re-asks";
  EXPECT_EQ(tableEvents("rejoin-refused"), 0u);
  EXPECT_EQ(notice(), nullptr);
  ASSERT_NO_FATAL_FAILURE(playToTheEnd());
  expectEveryFrameWhole();
}

// Two hundred states, good and refused by turns: the table takes the good
// ones, and the re-asks the refused ones start are bounded in rate (one at
// a time, at most one a second of the engine's clock); the table stays.
TEST_F(TableOverTimeTest, AlternatingGoodAndRefusedStatesAskAtABoundedRate) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  table_ = hub->getGame()->getTableId();
  const std::string good = tableState(), bad = tableState(/*shortSeat=*/3);
  const size_t checksBefore = tableEvents("active-check");
  const int64_t startMs = plat::EngineClock::nowMs();
  constexpr int kStates = 200;
  for (int i = 0; i < kStates; ++i) push("state" + std::to_string(i), "mcg:iq:tableinfo", i % 2 ? bad : good);
  ASSERT_TRUE(framesCounting([&] {
    const std::set<std::string> acks = ackedIds();
    return acks.count("state" + std::to_string(kStates - 1)) > 0 && myTurn() && settled() &&
           !hub->m_tableRequests->tableStateAsked &&
           !plat::Scheduler::getInstance()->isScheduled(hub->m_tableRequests.get(), TableRequests::kAskLaterKey);
  }, 120000));
  const int64_t elapsedMs = plat::EngineClock::nowMs() - startMs;
  const size_t asks = tableEvents("active-check") - checksBefore;
  EXPECT_GE(asks, 1u);
  EXPECT_LE(asks, static_cast<size_t>(elapsedMs / TableRequests::kMinAskIntervalMs + 1)) << elapsedMs << " ms";
  EXPECT_EQ(notice(), nullptr);
  ASSERT_NO_FATAL_FAILURE(expectWholeTable());
  expectEveryFrameWhole();
}

// An ask for the table's state that no answer follows is sent again after
// its time-out, on the engine's clock.
TEST_F(TableOverTimeTest, AnUnansweredAskIsSentAgainAfterItsTimeOut) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  table_ = hub->getGame()->getTableId();
  ASSERT_NO_FATAL_FAILURE(arm("\"unanswered_checks\": 1"));
  const size_t checksBefore = tableEvents("active-check");
  const size_t rejoinsBefore = tableEvents("rejoined");
  push("refused", "mcg:iq:playerturn", strangersTurn());
  // The ask's time as the client sent it: the server's log of it may come
  // frames later on a loaded machine.
  int64_t askedAtMs = -1;
  ASSERT_TRUE(framesCounting([&] {
    if (askedAtMs < 0 && hub->m_tableStateAsked) askedAtMs = plat::EngineClock::nowMs();
    return askedAtMs >= 0 && tableEvents("active-check-unanswered") == 1;
  }));
  ASSERT_TRUE(framesCounting([&] { return tableEvents("rejoined") > rejoinsBefore && myTurn() && settled(); }));
  EXPECT_GE(plat::EngineClock::nowMs() - askedAtMs, TableRequests::kAnswerTimeoutMs - 100);
  EXPECT_EQ(tableEvents("active-check"), checksBefore + 1) << "the second ask answered";
  EXPECT_EQ(notice(), nullptr);
  ASSERT_NO_FATAL_FAILURE(expectWholeTable());
  expectEveryFrameWhole();
}

// A table that cannot move, in either way: the states asked for keep being
// refused, or the asks keep going unanswered. Exactly as many asks as the
// limits allow go out, one log line says why, and a notice over the table
// takes the player back to the lobby (the table left).
class StuckTableTest : public TableOverTimeTest {
 protected:
  void stuck(bool refusedStates, size_t asks, const std::string& why) {
    ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
    table_ = hub->getGame()->getTableId();
    const std::string bad = tableState(/*shortSeat=*/3);
    if (refusedStates)
      ASSERT_NO_FATAL_FAILURE(arm("\"states\": [" + jsonText(bad) + ", " + jsonText(bad) + ", " + jsonText(bad) + "]"));
    else
      ASSERT_NO_FATAL_FAILURE(arm("\"unanswered_checks\": 100"));
    plat::RecordingSystemLog log;
    auto checks = [&] { return tableEvents("active-check") + tableEvents("active-check-unanswered"); };
    const size_t checksBefore = checks();
    if (refusedStates)
      push("refused", "mcg:iq:tableinfo", bad);
    else
      push("refused", "mcg:iq:playerturn", strangersTurn());
    ASSERT_TRUE(framesCounting([&] { return notice() != nullptr; }, 120000));
    // Not asked again: a while later the asks are still those.
    const int64_t shownAtMs = plat::EngineClock::nowMs();
    ASSERT_TRUE(framesUntil([&] { return plat::EngineClock::nowMs() - shownAtMs > 3 * TableRequests::kAnswerTimeoutMs; },
                            120000));
    ASSERT_TRUE(roundTrip(true));
    EXPECT_EQ(checks() - checksBefore, asks);
    EXPECT_EQ(logLinesWith(log, why), 1u);
    EXPECT_EQ(logLinesWith(log, "cannot go on"), 1u);
    ASSERT_NE(notice(), nullptr);
    EXPECT_NE(screen<GameScene>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectWholeTable());
    testsupport::writeSnapshot(refusedStates ? "stuck-table-refused" : "stuck-table-unanswered");
    plat::Node* button = testsupport::EngineDriver::findByTag(notice(), PopUpDialog::kPositiveButtonTag);
    ASSERT_NE(button, nullptr);
    engine->tapNode(button);
    ASSERT_TRUE(framesUntil([&] { return screen<MainScene>() != nullptr && tableEvents("left") > 0; }, 60000));
  }
};

TEST_F(StuckTableTest, StatesRefusedTwiceInARow) {
  stuck(true, 1, "2 table states in a row refused: the table cannot go on");
}

TEST_F(StuckTableTest, AsksUnansweredThreeTimesInARow) {
  stuck(false, TableRequests::kMaxUnansweredAsks,
        "3 asks for the table's state in a row unanswered: the table cannot go on");
}

}  // namespace
