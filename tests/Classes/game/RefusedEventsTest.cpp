// Records no table can hold, as a hostile server would push them into a table
// in the middle of a game: each is refused whole (the model stays as it was),
// logged on one line naming the push, the field and the value, and the hub is
// asked for the table's state again; an answer among them still settles its
// request. The table then goes on with the next real record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <sstream>

#include "Classes/game/Game.h"
#include "GameTestSupport.h"
#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

namespace {


std::vector<BaseCard> sentCards(int count, int firstId, const std::function<int(int)>& baseOf) {
  std::vector<BaseCard> cards;
  for (int i = 0; i < count; ++i) cards.push_back(sentCard(firstId + i, baseOf(i)));
  return cards;
}

// One deck at play: my hand holds the clubs (ids 101-113), the three others
// 13 cards each, the piles nothing yet; it is b@t's turn.
TableInfo dealtTable() {
  TableInfo table = fourSeatTable();
  table.handCards = CardInfo{"t", CARD_SHAPE_LINEAR, sentCards(13, 101, [](int i) { return i + 1; })};
  table.gameStartInfo = GameStartInfo{};
  table.gameStartInfo->messages = {"Boot Value:100", "Deck Count:1"};
  table.playerTurn = "b@t";
  table.tableState = "mcg_player_turn";
  return table;
}

PileVector played(const std::string& playerId, int pile, std::vector<BaseCard> cards) {
  PileVector record;
  record.playerId = playerId;
  record.tableId = "t";
  record.piles = {pileRecord(pile, std::move(cards))};
  return record;
}

// A laad: the trick's cards go into the taker's hand.
std::unique_ptr<IncomingNetworkEvent> laadInto(const std::string& taker, std::vector<BaseCard> trick) {
  RoundResult result;
  result.tableId = "t";
  result.toHand = taker;
  result.fromPile = 1;
  result.cardCount = static_cast<int>(trick.size());
  result.piles = {pileRecord(1, std::move(trick))};
  return makeIncomingEvent(IN_ROUND_RESULT, result);
}

// A wrong claim of `claimer` against b@t, with its lines and display time.
CheaterClaimedInfo verdict(const std::string& claimer, const std::string& line, float displaySec) {
  CheaterClaimedInfo claim;
  claim.tableId = "t";
  claim.cheater = "b@t";
  claim.claimer = claimer;
  claim.displayTime = displaySec;
  claim.messages = {line, "Boot Value:100", "Deck Count:1"};
  return claim;
}

TurnReceivedStruct turnOf(const std::string& playerId) {
  TurnReceivedStruct turn;
  turn.tableId = "t";
  turn.playerTurn = playerId;
  turn.timeout = 15000;
  turn.turnStartTime = 1000;
  turn.turnEndTime = 1015;
  return turn;
}

// What a refusal must leave as it was.
std::string fingerprint(const Game& game) {
  std::ostringstream out;
  for (const auto& [seat, player] : game.getSpritesInfo())
    out << seat << ":" << player->getPlayerId() << "/" << player->getCardCount() << "/" << player->getMoney() << " ";
  out << "| hand";
  for (const Card& c : *game.getMyPlayer()->getHandCards()) out << " " << c.getCardId();
  out << " | piles";
  for (const PileModel& pile : *game.getPiles()) out << " " << pile.getTag() << ":" << pile.cards().size();
  out << " | winners " << (game.getWinners() ? game.getWinners()->size() : 0);
  out << " | turn " << (game.getTurnInfo() ? game.getTurnInfo()->getPlayerId() : "-");
  out << " | trick " << game.getPlayersCardInfo().size() << " | state " << game.getGameState();
  out << " | result " << (game.getResultStruct() != nullptr);
  return out.str();
}

size_t refusalLines(const plat::RecordingSystemLog& log, std::string* last) {
  size_t n = 0;
  for (const plat::SystemLogLine& line : log.lines()) {
    if (line.text.find("refused ") == std::string::npos) continue;
    ++n;
    *last = line.text;
  }
  return n;
}

class RefusedEvents : public testing::Test {
 protected:
  testsupport::TestHome home_;
};

TEST_F(RefusedEvents, APushNoTableCanHoldIsRefusedWholeAndTheStateAskedForAgain) {
  using Event = std::function<std::unique_ptr<IncomingNetworkEvent>()>;
  struct Case {
    const char* name;
    Event event;
    const char* refusal;  // in the one log line
  };
  auto judged = [](const std::string& claimer, const std::string& line, float displaySec) {
    return [=] { return makeIncomingEvent(IN_CHEAT_JUDGED, verdict(claimer, line, displaySec)); };
  };
  auto botCard = [](int sentBaseValue) {
    return [sentBaseValue] {
      return makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(99, sentBaseValue)}));
    };
  };
  const Case cases[] = {
      {"a bot's card 0", botCard(0), "mcg:iq:updatemodelhandcard: pile[0]/card[0]/cardbasevalue = 0: not a card"},
      {"a bot's card 53", botCard(53), "pile[0]/card[0]/cardbasevalue = 53: not a card"},
      {"a bot's card -1 (read as the king of clubs)", botCard(-1), "pile[0]/card[0]/cardbasevalue = -1: not a card"},
      {"a bot's card 2^31 (read as the largest int)", botCard(INT_MAX),
       "pile[0]/card[0]/cardbasevalue = 2147483647: not a card"},
      {"a bot's card that is in my hand",
       [] { return makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(101, 1)})); },
       "pile 1[0]/cardid = 101: the same card as seat 0 hand[0]"},
      {"a card played by a stranger",
       [] { return makeIncomingEvent(IN_PILE_UPDATE, played("stranger@t", 1, {sentCard(120, 20)})); },
       "playerid = stranger@t: not seated at this table"},
      {"a card played onto no pile of the table",
       [] { return makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 7, {sentCard(120, 20)})); },
       "pile[0]/topile = 7: no such pile at this table"},
      {"a hand of 10,000 cards",
       [] {
         return makeIncomingEvent(IN_HAND_CARDS,
                                  CardInfo{"t", 0, sentCards(10000, 1000, [](int i) { return 1 + i % 52; })});
       },
       "mcg:iq:handcards: handcards/card = 10000 cards: more than a hand holds"},
      {"a hand of 0, 53, -7, 99999 and three copies of one card",
       [] {
         return makeIncomingEvent(
             IN_HAND_CARDS, CardInfo{"t", 0, {sentCard(1, 0), sentCard(2, 53), sentCard(3, -7), sentCard(4, 99999),
                                              sentCard(120, 20), sentCard(120, 20), sentCard(120, 20)}});
       },
       "handcards/card[0]/cardbasevalue = 0: not a card"},
      {"a hand of three copies of one card",
       [] { return makeIncomingEvent(IN_HAND_CARDS, CardInfo{"t", 0, {sentCard(120, 20), sentCard(120, 20)}}); },
       "handcards/card[1]/cardid = 120: the same card as handcards/card[0]"},
      {"a second hand on top of mine",
       [] { return makeIncomingEvent(IN_HAND_CARDS, CardInfo{"t", 0, sentCards(13, 201, [](int i) { return i + 14; })}); },
       "cards = 65 cards: more than the 52 a table of 1 deck holds"},
      {"a seat count of 2^31-1",
       [] {
         return makeIncomingEvent(IN_PLAYERS_SEATED,
                                  std::vector<PlayerInfoStruct>{seatRecord("b@t", 1, "1000", INT_MAX)});
       },
       "mcg:iq:seatupdate: player[0]/cardcount = 2147483647: outside 0 to 52"},
      {"two players in one seat",
       [] {
         return makeIncomingEvent(IN_PLAYERS_SEATED,
                                  std::vector<PlayerInfoStruct>{seatRecord("e@t", 2, "1000", 0), seatRecord("f@t", 2, "1000", 0)});
       },
       "player[1]/index = 2: seat taken twice in one record"},
      {"a seat past the table",
       [] { return makeIncomingEvent(IN_PLAYERS_SEATED, std::vector<PlayerInfoStruct>{seatRecord("e@t", 4, "1000", 0)}); },
       "player[0]/index = 4: outside the seats 0 to 3"},
      {"a pile of 10,000 cards",
       [] {
         PileVector piles;
         piles.tableId = "t";
         piles.piles = {pileRecord(2, sentCards(10000, 1000, [](int i) { return 1 + i % 52; }))};
         return makeIncomingEvent(IN_PILE_INFORMATION, piles);
       },
       "mcg:iq:pileinfo: pile[0]/pileofcards/card = 10000 cards: more than 52"},
      {"a trick of 100 cards numbered 53 to 152 for pile 7, rank 99 for a stranger",
       [] {
         RoundResult result;
         result.tableId = "t";
         result.fromPile = 1;
         result.toPile = 7;
         result.winners = {{99, "stranger@t"}};
         result.piles = {pileRecord(1, sentCards(100, 500, [](int i) { return 53 + i; }))};
         return makeIncomingEvent(IN_ROUND_RESULT, result);
       },
       "mcg:iq:winnerinfo: winner/topile = 7: no such pile at this table"},
      {"a trick won by a stranger",
       [] {
         RoundResult result;
         result.tableId = "t";
         result.winners = {{1, "stranger@t"}};
         return makeIncomingEvent(IN_ROUND_RESULT, result);
       },
       "winner/players/playerid[0] = stranger@t: not seated at this table"},
      {"a trick taken into the hand of a stranger",
       [] {
         RoundResult result;
         result.tableId = "t";
         result.toHand = "stranger@t";
         return makeIncomingEvent(IN_ROUND_RESULT, result);
       },
       "winner/tohand = stranger@t: not seated at this table"},
      {"a result naming a stranger at rank -1",
       [] {
         ResultScreenInfo result;
         result.tableId = "t";
         result.finalResults = std::vector<FinalResult>{{1, 100, 0, "b@t", ""}, {-1, -1, 0, "stranger@t", ""}};
         return makeIncomingEvent(IN_FINAL_RESULT, result);
       },
       "mcg:iq:result: result/player[1]/playerid = stranger@t: never seated at this table"},
      {"a result at rank -1",
       [] {
         ResultScreenInfo result;
         result.finalResults = std::vector<FinalResult>{{-1, 100, 0, "b@t", ""}};
         return makeIncomingEvent(IN_FINAL_RESULT, result);
       },
       "result/player[0]/rank = -1: outside the ranks 1 to 4"},
      {"a turn for a player who is not seated", [] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("stranger@t")); },
       "mcg:iq:playerturn: playerturn = stranger@t: not seated at this table"},
      {"a turn ending at NaN",
       [] {
         TurnReceivedStruct turn = turnOf("c@t");
         turn.turnEndTime = std::numeric_limits<double>::quiet_NaN();
         return makeIncomingEvent(IN_PLAYER_TURN, turn);
       },
       "timeout = nan: not a finite time"},
      {"a turn of -5 ms",
       [] {
         TurnReceivedStruct turn = turnOf("c@t");
         turn.timeout = -5;
         return makeIncomingEvent(IN_PLAYER_TURN, turn);
       },
       "timeout = -5 ms: not a turn's length"},
      {"a turn message naming card 77",
       [] {
         TurnReceivedStruct turn = turnOf("c@t");
         turn.cardValue = 77;
         return makeIncomingEvent(IN_PLAYER_TURN, turn);
       },
       "msg/cardval = 77: not a card"},
      {"a game start with a boot of NaN",
       [] {
         GameStartInfo start;
         start.bootValue = "NaN";
         return makeIncomingEvent(IN_GAME_START, start);
       },
       "boot = NaN: not a whole amount within 64 bits"},
      {"a missed turn of mine with a card I do not hold",
       [] { return makeIncomingEvent(IN_TURN_MISSED, played("me@t", 1, {sentCard(130, 30)})); },
       "mcg:iq:turnmissedlistener: cards = 53 cards: more than the 52 a table of 1 deck holds"},
      {"a cheat verdict from a claimer who is not seated",
       judged("stranger@t", "Cheat Amount:50", 5),
       "mcg:iq:broadcastclaimcheater: msg/claimer = stranger@t: not seated at this table"},
      {"a cheat verdict charging the largest 64-bit amount",
       judged("c@t", "Cheat Amount:9223372036854775807", 5),
       "msg/msg Cheat Amount = 9223372036854775807: more than the claimer holds (1000)"},
      {"a cheat verdict charging less than nothing",
       judged("c@t", "Cheat Amount:-50", 5),
       "msg/msg Cheat Amount = -50: below 0"},
      {"a cheat verdict shown for an hour",
       judged("c@t", "Cheat Amount:50", 3600),
       "msg/cheatdisplaytime = 3600 s: not a time to show (0 to 30 s)"},
      {"a cheat verdict shown for a negative time",
       judged("c@t", "Cheat Amount:50", -1),
       "msg/cheatdisplaytime = -1 s: not a time to show (0 to 30 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, dealtTable());
    const std::string before = fingerprint(game);
    const size_t animationsBefore = hub.animations.size();
    plat::RecordingSystemLog log;
    game.addOnIncomingNetworkEvent(c.event());
    EXPECT_EQ(fingerprint(game), before);
    EXPECT_EQ(hub.animations.size(), animationsBefore);
    std::string line;
    EXPECT_EQ(refusalLines(log, &line), 1u);
    EXPECT_NE(line.find("refused mcg:iq:"), std::string::npos) << line;
    EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
    EXPECT_EQ(hub.tableStateAsks, 1);
    // The table goes on: the next real card is taken.
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(140, 40)})));
    EXPECT_EQ(game.getPlayerForId("b@t")->getCardCount(), 12);
    EXPECT_EQ(game.getPiles()->at(0).cards().size(), 1u);
  }
}

// Records that are well formed and that some table would send, but not this
// one as it stands: each is refused whole by the check of the whole table,
// logged on one line, and the state asked for again. Each case first plays
// the real records that lead to it (none of them refused).
TEST_F(RefusedEvents, ARecordThisTableCannotFollowIsRefusedWhole) {
  using Events = std::function<std::vector<std::unique_ptr<IncomingNetworkEvent>>()>;
  auto events = [](auto... makers) {
    return Events([=] {
      std::vector<std::unique_ptr<IncomingNetworkEvent>> list;
      (list.push_back(makers()), ...);
      return list;
    });
  };
  // b@t, on turn, leads the two of diamonds; then c@t is on turn.
  auto bLeads = [] { return makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(215, 15)})); };
  auto turnOfC = [] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("c@t")); };
  auto start = [] {
    GameStartInfo info;
    info.tableId = "t";
    info.messages = {"Boot Value:100", "Deck Count:1"};
    return makeIncomingEvent(IN_GAME_START, info);
  };
  auto result = [] {
    ResultScreenInfo info;
    info.tableId = "t";
    info.finalResults = std::vector<FinalResult>{{1, 100, 0, "b@t", ""}, {2, 0, 0, "c@t", ""},
                                                 {3, 0, 0, "d@t", ""}, {4, -300, 0, "me@t", ""}};
    return makeIncomingEvent(IN_FINAL_RESULT, info);
  };
  // The first trick: b@t leads a diamond, c@t follows, d@t laads; c@t takes it.
  auto cFollows = [] { return makeIncomingEvent(IN_PILE_UPDATE, played("c@t", 1, {sentCard(220, 20)})); };
  auto turnOfD = [] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")); };
  auto dLaads = [] { return makeIncomingEvent(IN_PILE_UPDATE, played("d@t", 1, {sentCard(240, 40)})); };
  auto cTakes = [] { return laadInto("c@t", {sentCard(215, 15), sentCard(220, 20), sentCard(240, 40)}); };
  struct Case {
    const char* name;
    Events before;  // real records, applied first
    Events event;   // the record no table sends now
    const char* refusal;
  };
  const Case cases[] = {
      {"a game start during trick 1, the led card on the trick pile", events(bLeads), events(start),
       "mcg:iq:startgame: game = in play: a game starts only between games"},
      {"a trick result for a trick of one card, naming a seat of 13 cards as finished", events(bLeads, turnOfC),
       events([] {
         RoundResult trick;
         trick.tableId = "t";
         trick.fromPile = 1;
         trick.toPile = 2;
         trick.cardCount = 1;
         trick.winners = {{1, "c@t"}};
         trick.piles = {pileRecord(1, {sentCard(215, 15)})};
         return makeIncomingEvent(IN_ROUND_RESULT, trick);
       }),
       "mcg:iq:winnerinfo: trick = 1 card of 4: a trick ends only when it is complete"},
      {"a second card of the seat that has just led", events(bLeads, turnOfC),
       events([] { return makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(216, 16)})); }),
       "mcg:iq:updatemodelhandcard: trick card of b@t = b@t: not the seat on turn (c@t)"},
      {"a missed turn that plays my card while nobody is on turn", events(bLeads),
       events([] { return makeIncomingEvent(IN_TURN_MISSED, played("me@t", 1, {sentCard(101, 1)})); }),
       "mcg:iq:turnmissedlistener: trick card of me@t = me@t: nobody is on turn"},
      {"my throw confirmed while it is b@t's turn", events(),
       events([] { return makeIncomingEvent(IN_THROW_CONFIRMED, played("", 1, {sentCard(101, 1)})); }),
       "mcg:iq:cardthrown answer: trick card of me@t = me@t: not the seat on turn (b@t)"},
      {"a seat update without a card count for a seat of 13", events(bLeads),
       events([] {
         return makeIncomingEvent(IN_PLAYERS_SEATED, std::vector<PlayerInfoStruct>{seatRecord("c@t", 2, "1000", 0)});
       }),
       "mcg:iq:seatupdate: cards = 39 cards: fewer than the 52 of 1 deck in play"},
      {"someone else in my seat", events(),
       events([] {
         return makeIncomingEvent(IN_PLAYERS_SEATED, std::vector<PlayerInfoStruct>{seatRecord("e@t", 0, "1000", 13)});
       }),
       "my seat = me@t: someone else sits there"},
      {"a final result before the first trick has ended", events(), events(result),
       "mcg:iq:result: game = trick 1: a game ends only between tricks"},
      {"a final result in the middle of the second trick",
       events(bLeads, turnOfC, cFollows, turnOfD, dLaads, cTakes, turnOfC,
              [] { return makeIncomingEvent(IN_PILE_UPDATE, played("c@t", 1, {sentCard(241, 41)})); }),
       events(result), "mcg:iq:result: game = trick 2: a game ends only between tricks"},
      {"the final result twice", events(bLeads, turnOfC, cFollows, turnOfD, dLaads, cTakes, result), events(result),
       "mcg:iq:result: game = not in play: one result per game"},
      {"two players swapping seats", events(bLeads),
       events([] {
         return makeIncomingEvent(IN_PLAYERS_SEATED, std::vector<PlayerInfoStruct>{seatRecord("c@t", 1, "1000", 12),
                                                                                   seatRecord("b@t", 2, "1000", 13)});
       }),
       "mcg:iq:seatupdate: seat 1 = c@t: sat at seat 2 in the game in play"},
      {"two of my cards laid at once on my turn",
       events([] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("me@t")); }),
       events([] { return makeIncomingEvent(IN_THROW_CONFIRMED, played("", 1, {sentCard(101, 1), sentCard(102, 2)})); }),
       "mcg:iq:cardthrown answer: trick = 2 cards laid: one card is laid at a time"},
      {"a turn for the seat that has just led", events(bLeads),
       events([] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("b@t")); }),
       "mcg:iq:playerturn: playerturn = b@t: has laid a card in this trick"},
      {"a turn after a laad ended the trick",
       events(bLeads, turnOfC,
              [] { return makeIncomingEvent(IN_PILE_UPDATE, played("c@t", 1, {sentCard(240, 40)})); }),
       events([] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")); }),
       "playerturn = d@t: the trick is complete"},
      {"a turn between games", events(bLeads, turnOfC, cFollows, turnOfD, dLaads, cTakes, result),
       events([] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("c@t")); }),
       "playerturn = c@t: no game in play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, dealtTable());
    plat::RecordingSystemLog log;
    for (auto& event : c.before()) game.addOnIncomingNetworkEvent(std::move(event));
    std::string line;
    ASSERT_EQ(refusalLines(log, &line), 0u) << line;
    const std::string before = fingerprint(game);
    const size_t animationsBefore = hub.animations.size();
    for (auto& event : c.event()) game.addOnIncomingNetworkEvent(std::move(event));
    EXPECT_EQ(fingerprint(game), before);
    EXPECT_EQ(hub.animations.size(), animationsBefore);
    EXPECT_EQ(refusalLines(log, &line), 1u);
    EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
    EXPECT_EQ(hub.tableStateAsks, 1);
  }
}

// What a real table sends is taken: whole tricks ending in a laad into a
// hand, a result that ends the game early, and the next game's start with
// its piles (which replace what the last game left on them) and first card; a
// pile update without a player (the table's own move) as the table's rules
// say: its card onto the pile, no seat's count touched, nobody's trick card.
TEST_F(RefusedEvents, WhatARealTableSendsIsTaken) {
  RecordingHub hub;
  Game game(hub, dealtTable());
  plat::RecordingSystemLog log;
  auto apply = [&](std::unique_ptr<IncomingNetworkEvent> event) { game.addOnIncomingNetworkEvent(std::move(event)); };
  // b@t leads a diamond, c@t follows, d@t cannot: a laad that b@t takes.
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(215, 15)})));
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("c@t")));
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("c@t", 1, {sentCard(220, 20)})));
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")));
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("d@t", 1, {sentCard(240, 40)})));
  apply(laadInto("c@t", {sentCard(215, 15), sentCard(220, 20), sentCard(240, 40)}));
  EXPECT_EQ(game.getPlayerForId("c@t")->getCardCount(), 15);
  EXPECT_TRUE(game.getPiles()->at(0).cards().empty());
  // Verdicts between tricks: a wrong claim of everything d@t holds, shown
  // as long as a table shows one; a right claim of more than b@t holds
  // (the claimer does not pay it).
  apply(makeIncomingEvent(IN_CHEAT_JUDGED, verdict("d@t", "Cheat Amount:1000", 30)));
  EXPECT_EQ(game.getPlayerForId("d@t")->getMoney(), "0");
  CheaterClaimedInfo right = verdict("b@t", "Cheat Amount:5000", 0);
  right.cheater = "c@t";
  right.result = true;
  apply(makeIncomingEvent(IN_CHEAT_JUDGED, right));
  EXPECT_EQ(game.getPlayerForId("b@t")->getMoney(), "1000");
  // The taker leads a spade, d@t follows, and my club (by my throw) is a laad.
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("c@t")));
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("c@t", 1, {sentCard(245, 45)})));
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")));
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("d@t", 1, {sentCard(246, 46)})));
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("me@t")));
  game.cardThrowFromHandcard(102, 2, 1);
  game.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_THROW_CONFIRMED, played("", 1, {sentCard(102, 2)})));
  EXPECT_EQ(game.getMyPlayer()->getHandCards()->size(), 12u);
  EXPECT_EQ(game.getPlayersCardInfo().size(), 3u);
  apply(laadInto("d@t", {sentCard(245, 45), sentCard(246, 46), sentCard(102, 2)}));
  EXPECT_EQ(game.getPlayerForId("d@t")->getCardCount(), 14);
  // The game ends early (the table's own limit); the next one starts.
  ResultScreenInfo result;
  result.finalResults = std::vector<FinalResult>{{1, 100, 0, "b@t", ""}, {4, -100, 0, "me@t", ""}};
  apply(makeIncomingEvent(IN_FINAL_RESULT, result));
  EXPECT_EQ(game.getGameState(), GAMESTATE_RESULT);
  GameStartInfo start;
  start.messages = {"Boot Value:100", "Deck Count:1"};
  apply(makeIncomingEvent(IN_GAME_START, start));
  EXPECT_EQ(game.getGameState(), GAMESTATE_GAME_STARTED);
  // Its piles, described anew, replace the last game's; until its hand
  // comes my seat holds the deal's count.
  PileVector piles;
  piles.tableId = "t";
  piles.piles = {pileRecord(1, {}, PILE_SHAPE_HEARTS), pileRecord(2), pileRecord(3)};
  apply(makeIncomingEvent(IN_PILE_INFORMATION, piles));
  apply(makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")));
  apply(makeIncomingEvent(IN_PILE_UPDATE, played("d@t", 1, {sentCard(240, 40)})));
  EXPECT_EQ(game.getPlayerForId("d@t")->getCardCount(), 12);
  std::string line;
  EXPECT_EQ(refusalLines(log, &line), 0u) << line;
  EXPECT_EQ(hub.tableStateAsks, 0);

  // Between games: a pile update with no player lays its card and takes none from a seat.
  RecordingHub quiet;
  TableInfo empty = fourSeatTable();
  for (PlayerInfoStruct& seat : empty.players) seat.cardCount = 0;
  Game between(quiet, empty);
  between.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("", 3, {sentCard(140, 40)})));
  EXPECT_EQ(between.getPiles()->at(2).cards().size(), 1u);
  EXPECT_TRUE(between.getPlayersCardInfo().empty());
  for (const auto& [seat, player] : between.getSpritesInfo()) EXPECT_EQ(player->getCardCount(), 0);
  EXPECT_EQ(refusalLines(log, &line), 0u) << line;
  EXPECT_EQ(quiet.tableStateAsks, 0);

  // Three seats are dealt 17 each: the deck's last card stays undealt for
  // the whole game.
  RecordingHub three;
  TableInfo small = fourSeatTable();
  small.maxPlayers = 3;
  small.players.pop_back();
  for (PlayerInfoStruct& seat : small.players) seat.cardCount = 0;
  Game dealt(three, small);
  GameStartInfo deal;
  deal.messages = {"Boot Value:100", "Deck Count:1"};
  dealt.addOnIncomingNetworkEvent(makeIncomingEvent(IN_GAME_START, deal));
  dealt.addOnIncomingNetworkEvent(
      makeIncomingEvent(IN_HAND_CARDS, CardInfo{"t", CARD_SHAPE_LINEAR, sentCards(17, 101, [](int i) { return i + 1; })}));
  dealt.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turnOf("b@t")));
  dealt.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(240, 40)})));
  EXPECT_EQ(dealt.getPlayerForId("b@t")->getCardCount(), 16);
  EXPECT_EQ(refusalLines(log, &line), 0u) << line;
  EXPECT_EQ(three.tableStateAsks, 0);
}

// A player who leaves in the middle of a game stays in the seat map and the
// server plays his seat on: nothing ends, and the next real turn and card are
// taken. Between games a leaver ends the game for this table.
TEST_F(RefusedEvents, APlayerWhoLeavesInTheMiddleOfAGameEndsNothing) {
  RecordingHub hub;
  Game game(hub, dealtTable());
  plat::RecordingSystemLog log;
  const int stateBefore = game.getGameState();
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_LEFT, PlayerLeftInfo{"c@t", "other player left", ""}));
  EXPECT_EQ(game.getGameState(), stateBefore);
  EXPECT_TRUE(hub.animations.empty());
  EXPECT_NE(game.getPlayerForId("c@t"), nullptr);
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(215, 15)})));
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turnOf("c@t")));
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_TURN_MISSED, played("c@t", 1, {sentCard(220, 20)})));
  EXPECT_EQ(game.getPiles()->at(0).cards().size(), 2u);
  EXPECT_EQ(game.getPlayerForId("c@t")->getCardCount(), 12);
  std::string line;
  EXPECT_EQ(refusalLines(log, &line), 0u) << line;
  EXPECT_EQ(hub.tableStateAsks, 0);

  TableInfo between = fourSeatTable();
  for (PlayerInfoStruct& seat : between.players) seat.cardCount = 0;
  Game after(hub, between);
  after.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_LEFT, PlayerLeftInfo{"c@t", "other player left", ""}));
  EXPECT_EQ(after.getGameState(), GAMESTATE_RESET);
  EXPECT_EQ(hub.animationCodes().back(), ANIMATE_GAME_OVER);
}

// An answer that cannot be applied still settles its request, so the
// requests and pushes behind it move on.
TEST_F(RefusedEvents, ARefusedAnswerStillSettlesItsRequest) {
  RecordingHub hub;
  TableInfo table = dealtTable();
  table.playerTurn = "me@t";
  Game game(hub, table);
  game.cardThrowFromHandcard(101, 1, 1);
  ASSERT_EQ(game.getPendingRequest(), OUT_CARD_THROW);
  game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turnOf("b@t")));
  game.sendGetPlayerInfo("c@t");
  ASSERT_EQ(game.incomingQueueLength(), 1u);
  const std::string before = fingerprint(game);

  // The server "confirms" a card I never held.
  plat::RecordingSystemLog log;
  game.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_THROW_CONFIRMED, played("", 1, {sentCard(130, 30)})));
  std::string line;
  EXPECT_EQ(refusalLines(log, &line), 1u);
  EXPECT_NE(line.find("refused mcg:iq:cardthrown answer: cards = 53 cards"), std::string::npos) << line;
  EXPECT_EQ(hub.tableStateAsks, 1);
  // Settled: the waiting turn was applied and the next request went out.
  EXPECT_EQ(game.incomingQueueLength(), 0u);
  EXPECT_EQ(game.getTurnInfo()->getPlayerId(), "b@t");
  EXPECT_EQ(game.getPendingRequest(), OUT_PLAYER_INFO);
  EXPECT_EQ(hub.requests.back(), "SendGetPlayerInfo(c@t)");
  EXPECT_EQ(game.getMyPlayer()->getHandCards()->size(), 13u);
  EXPECT_NE(fingerprint(game), before);  // the turn moved on, nothing else
}

// The next game at the same table is one more sequence of the table's
// records. From a game played to its end by its records, or from a table
// state taken after the last trick (the loser alone still holds cards) or
// after the result, the next deal's records come in the orders a table sends
// them: the deal gathers the last game's cards (the discard pile, the
// loser's, the finished list, the trick, the result) and shares a deck
// again; the hand and any piles described anew complete it. The table holds
// as a whole after every record, nothing is refused and no table state is
// asked for; its first card is the only card on the table, and a second
// card of the same seat is one too many.
TEST_F(RefusedEvents, TheNextGameAtTheSameTableIsOneMoreSequence) {
  using Maker = std::function<std::unique_ptr<IncomingNetworkEvent>()>;
  auto resultOf = [](std::vector<FinalResult> rows) {
    return Maker([rows] {
      ResultScreenInfo info;
      info.tableId = "t";
      info.finalResults = rows;
      return makeIncomingEvent(IN_FINAL_RESULT, info);
    });
  };
  const std::vector<FinalResult> rows = {
      {1, 100, 0, "b@t", ""}, {2, 100, 0, "c@t", ""}, {3, 100, 0, "me@t", ""}, {4, -300, 0, "d@t", ""}};
  // The last trick: b@t and c@t have finished; I lead my last card, the two
  // of clubs, d@t follows with one of its two and keeps the other.
  TableInfo lastTrick = dealtTable();
  lastTrick.handCards->cards = {sentCard(102, 2)};
  for (PlayerInfoStruct& seat : lastTrick.players) seat.cardCount = seat.playerId == "d@t" ? 2 : 0;
  lastTrick.players[0].cardCount = 5;  // my seat's count, never a finished hand's measure
  lastTrick.winners = {{1, "b@t"}, {2, "c@t"}};
  lastTrick.pileVector->piles[1].cards = sentCards(49, 201, [](int i) { return i < 1 ? 1 : i + 3; });
  lastTrick.playerTurn = "me@t";
  const std::vector<Maker> playedOut = {
      [] { return makeIncomingEvent(IN_THROW_CONFIRMED, played("", 1, {sentCard(102, 2)})); },
      [] { return makeIncomingEvent(IN_PLAYER_TURN, turnOf("d@t")); },
      [] { return makeIncomingEvent(IN_PILE_UPDATE, played("d@t", 1, {sentCard(305, 3)})); },
      [] {
        RoundResult trick;
        trick.tableId = "t";
        trick.fromPile = 1;
        trick.toPile = 2;
        trick.cardCount = 2;
        trick.winners = {{3, "me@t"}};
        trick.piles = {pileRecord(1, {sentCard(102, 2), sentCard(305, 3)})};
        return makeIncomingEvent(IN_ROUND_RESULT, trick);
      },
      resultOf(rows),
  };
  // The same table as a state once that trick has ended: the loser alone
  // holds cards, the result still to come.
  TableInfo oneLeft = dealtTable();
  oneLeft.handCards->cards.clear();
  for (PlayerInfoStruct& seat : oneLeft.players) seat.cardCount = seat.playerId == "d@t" ? 1 : 0;
  oneLeft.winners = {{1, "b@t"}, {2, "c@t"}, {3, "me@t"}};
  oneLeft.pileVector->piles[1].cards = sentCards(51, 201, [](int i) { return i + 1; });
  oneLeft.playerTurn.clear();
  oneLeft.tableState = "starting_game";
  // After the result: its rows, the loser's four cards and 48 discarded.
  TableInfo over = dealtTable();
  over.handCards->cards.clear();
  for (PlayerInfoStruct& seat : over.players) seat.cardCount = seat.playerId == "d@t" ? 4 : 0;
  over.pileVector->piles[1].cards = sentCards(48, 201, [](int i) { return i + 5; });
  over.playerTurn.clear();
  over.tableState = "rematch";
  over.resultScreenInfo = ResultScreenInfo{};
  over.resultScreenInfo->finalResults = rows;

  auto start = [] {
    GameStartInfo info;
    info.messages = {"Boot Value:100", "Deck Count:1"};
    return makeIncomingEvent(IN_GAME_START, info);
  };
  auto hand = [] {
    return makeIncomingEvent(IN_HAND_CARDS,
                             CardInfo{"t", CARD_SHAPE_LINEAR, sentCards(13, 301, [](int i) { return i + 14; })});
  };
  auto piles = [] {
    PileVector info;
    info.tableId = "t";
    info.piles = {pileRecord(1, {}, PILE_SHAPE_HEARTS), pileRecord(2), pileRecord(3)};
    return makeIncomingEvent(IN_PILE_INFORMATION, info);
  };
  struct Case {
    const char* name;
    TableInfo table;
    std::vector<Maker> events;  // to the next game's first turn
  };
  auto then = [](std::vector<Maker> first, std::vector<Maker> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  const Case cases[] = {
      {"a game played out, then the deal and its hand", lastTrick, then(playedOut, {start, hand})},
      {"a game played out, then the deal, its hand and its piles", lastTrick, then(playedOut, {start, hand, piles})},
      {"a game played out, then the deal, its piles and its hand", lastTrick, then(playedOut, {start, piles, hand})},
      {"the state after the last trick, its result, the deal", oneLeft, {resultOf(rows), start, hand}},
      {"the state after the last trick, and a deal with no result between", oneLeft, {start, hand}},
      {"the state after the result, the deal", over, {start, hand}},
      {"the state after the result, the deal and its piles", over, {start, piles, hand}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, c.table);
    plat::RecordingSystemLog log;
    // After each record the table holds as a whole (so every later record is
    // still judged).
    for (const Maker& make : c.events) {
      game.addOnIncomingNetworkEvent(make());
      const tablelimits::Verdict broken = tablelimits::checkTable(game);
      EXPECT_FALSE(broken) << tablelimits::describe(*broken);
    }
    std::string line;
    EXPECT_EQ(refusalLines(log, &line), 0u) << line;
    EXPECT_EQ(hub.tableStateAsks, 0);
    // Nothing of the last game is left: my hand is the new deal's.
    EXPECT_EQ(cardIdsOf(*game.getMyPlayer()->getHandCards()),
              cardIdsOf(cardsFromRecords(sentCards(13, 301, [](int i) { return i + 14; }))));
    EXPECT_EQ(game.getWinners(), nullptr);
    EXPECT_EQ(game.getResultStruct(), nullptr);
    EXPECT_TRUE(game.getPlayersCardInfo().empty());
    for (const PileModel& pile : *game.getPiles()) EXPECT_TRUE(pile.cards().empty()) << pile.getTag();
    for (const auto& [seat, player] : game.getSpritesInfo()) EXPECT_EQ(game.cardsHeldBy(*player), 13);
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turnOf("b@t")));
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(240, 40)})));
    EXPECT_EQ(game.getPlayerForId("b@t")->getCardCount(), 12);
    EXPECT_EQ(game.getPiles()->at(0).cards().size(), 1u);
    EXPECT_EQ(refusalLines(log, &line), 0u) << line;
    game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PILE_UPDATE, played("b@t", 1, {sentCard(241, 41)})));
    EXPECT_EQ(refusalLines(log, &line), 1u);
  }
}

// What the next deal may not do: come while a game is in play, or deal more
// than a hand holds; and the hand of the next deal is not taken on top of
// the last game's cards before its start.
TEST_F(RefusedEvents, TheNextDealIsRefusedWhereNoTableDeals) {
  // The last game is over: d@t lost with 17 cards, 35 discarded.
  TableInfo over = dealtTable();
  over.handCards->cards.clear();
  for (PlayerInfoStruct& seat : over.players) seat.cardCount = seat.playerId == "d@t" ? 17 : 0;
  over.pileVector->piles[1].cards = sentCards(35, 201, [](int i) { return i + 14; });
  over.playerTurn.clear();
  over.tableState = "rematch";
  auto startWith = [](const std::string& deckCount) {
    GameStartInfo info;
    info.messages = {"Boot Value:100", "Deck Count:" + deckCount};
    return makeIncomingEvent(IN_GAME_START, info);
  };
  struct Case {
    const char* name;
    TableInfo table;
    std::function<std::unique_ptr<IncomingNetworkEvent>()> event;
    const char* refusal;
  };
  const Case cases[] = {
      {"a deal during the game", dealtTable(), [&] { return startWith("1"); },
       "mcg:iq:startgame: game = in play: a game starts only between games"},
      {"a deal of more than a hand holds", over, [&] { return startWith("1000"); },
       "mcg:iq:startgame: seat 0 cardcount = 13000: outside 0 to 52"},
      {"the next hand before its deal, on top of the last game's cards", over,
       [] {
         return makeIncomingEvent(IN_HAND_CARDS,
                                  CardInfo{"t", CARD_SHAPE_LINEAR, sentCards(13, 301, [](int i) { return i + 1; })});
       },
       "mcg:iq:handcards: cards = 65 cards: more than the 52 a table of 1 deck holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, c.table);
    plat::RecordingSystemLog log;
    game.addOnIncomingNetworkEvent(c.event());
    std::string line;
    EXPECT_EQ(refusalLines(log, &line), 1u);
    EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
    EXPECT_EQ(hub.tableStateAsks, 1);
  }
}

}  // namespace
