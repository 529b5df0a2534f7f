// What a table can hold: a table's whole state (as a rejoin or a save brings
// it) is refused by the first thing no table holds, naming the field and its
// value; texts a table shows are cut at a character boundary.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "Classes/game/TableLimits.h"
#include "GameTestSupport.h"

namespace {


// A table of one deck in the middle of a game: my hand of 10, three others
// holding 11, 12 and 13, two cards in the trick and four discarded.
TableInfo rejoinedTable() {
  // 10 + 11 + 12 + 13 cards held, 2 in the trick and 4 discarded make the 52 of one deck. A case
  // about something other than the number of cards has to keep that total, or it may be refused
  // for it.
  TableInfo table = fourSeatTable();
  table.players[0].cardCount = 10;
  table.players[1].cardCount = 11;
  table.players[2].cardCount = 12;
  table.players[3].cardCount = 13;
  CardInfo hand;
  // Ids are 100 + base here and on the piles below, so no two cards share one. The ten cards match
  // the seat count of 10 set above.
  for (int base = 1; base <= 10; ++base) hand.cards.push_back(sentCard(100 + base, base));
  table.handCards = hand;
  // Pile 0 is the trick and pile 1 the discards. Trick cards are named twice, on the pile and
  // under the player who laid them, and the two places must agree.
  table.pileVector->piles[0].cards = {sentCard(140, 40), sentCard(141, 41)};
  table.pileVector->piles[1].cards = {sentCard(150, 50), sentCard(151, 51), sentCard(152, 52), sentCard(111, 11)};
  table.playersCardMap["b@t"] = sentCard(140, 40);
  table.playersCardMap["c@t"] = sentCard(141, 41);
  table.roundStartPlayer = "b@t";
  table.playerTurn = "d@t";
  table.currentTurnId = "d@t";
  table.turnStartTime = 1000;
  table.turnEndTime = 1015;
  table.gameStartInfo = GameStartInfo{};
  table.gameStartInfo->messages = {"Pot Balance:400", "Boot Value:100", "Deck Count:1"};
  return table;
}

// Only the first refusal comes back and its whole text is compared, so the cases also fix the
// order of the checks. A card both in the hand and on a pile is reported as a duplicate, although
// it also brings the total to 53.
TEST(TableLimits, ATableStateIsRefusedByTheFirstThingNoTableHolds) {
  struct Case {
    const char* name;
    std::function<void(TableInfo&)> spoil;
    const char* refusal;  // the described refusal; empty: accepted
  };
  // Static, so that the lambdas below can use them without a capture.
  static const double nan = std::numeric_limits<double>::quiet_NaN();
  static const double inf = std::numeric_limits<double>::infinity();
  // Seats count from 0, so four seats allow 0 to 3, and the index is text that must be a number to
  // its end: 3x is refused. Money is text too. Its lowest value is -9223372036854775807, because
  // negating the number below it gives 9223372036854775808, one more than a signed 64-bit number
  // holds.
  const Case cases[] = {
      {"a real table", [](TableInfo&) {}, ""},
      {"maxplayer 1000000", [](TableInfo& t) { t.maxPlayers = 1000000; }, "maxplayer = 1000000: outside 1 to 10"},
      {"maxplayer 100000", [](TableInfo& t) { t.maxPlayers = 100000; }, "maxplayer = 100000: outside 1 to 10"},
      {"maxplayer 0", [](TableInfo& t) { t.maxPlayers = 0; }, "maxplayer = 0: outside 1 to 10"},
      {"maxplayer 10 seats the four", [](TableInfo& t) { t.maxPlayers = 10; }, ""},
      {"maxplayer 11", [](TableInfo& t) { t.maxPlayers = 11; }, "maxplayer = 11: outside 1 to 10"},
      {"a seat at the last index", [](TableInfo& t) { t.players[3].seatIndex = "3"; }, ""},
      {"a seat past the table", [](TableInfo& t) { t.players[3].seatIndex = "4"; },
       "player[3]/index = 4: outside the seats 0 to 3"},
      {"a seat that is no number", [](TableInfo& t) { t.players[3].seatIndex = "3x"; },
       "player[3]/index = 3x: not a seat number"},
      {"two players in one seat", [](TableInfo& t) { t.players[3].seatIndex = "1"; },
       "player[3]/index = 1: seat taken twice in one record"},
      {"a player in two seats", [](TableInfo& t) { t.players[3].playerId = "b@t"; },
       "player[3]/playerid = b@t: player seated twice in one record"},
      {"a seat count of 2^31-1", [](TableInfo& t) { t.players[2].cardCount = INT_MAX; },
       "player[2]/cardcount = 2147483647: outside 0 to 52"},
      {"a seat count below 0", [](TableInfo& t) { t.players[2].cardCount = -1; },
       "player[2]/cardcount = -1: outside 0 to 52"},
      {"money NaN", [](TableInfo& t) { t.players[1].money = "NaN"; },
       "player[1]/money = NaN: not a whole amount within 64 bits"},
      {"money 1e308", [](TableInfo& t) { t.players[1].money = "1e308"; },
       "player[1]/money = 1e308: not a whole amount within 64 bits"},
      {"money past 64 bits", [](TableInfo& t) { t.players[1].money = "99999999999999999999"; },
       "player[1]/money = 99999999999999999999: not a whole amount within 64 bits"},
      {"a pot of -inf", [](TableInfo& t) { t.potMoney = "-inf"; }, "pot_money = -inf: not a whole amount within 64 bits"},
      {"money of the smallest 64-bit number, which no screen can negate",
       [](TableInfo& t) { t.players[1].money = "-9223372036854775808"; },
       "player[1]/money = -9223372036854775808: outside -9223372036854775807 to 9223372036854775807"},
      {"money one above it", [](TableInfo& t) { t.players[1].money = "-9223372036854775807"; }, ""},
      {"a boot of the smallest 64-bit number", [](TableInfo& t) { t.bootValue = "-9223372036854775808"; },
       "boot_value = -9223372036854775808: outside -9223372036854775807 to 9223372036854775807"},
      {"a rejoin state with 60 cards",
       [](TableInfo& t) {
         t.handCards->cards.clear();
         for (int i = 0; i < 60; ++i) t.handCards->cards.push_back(sentCard(200 + i, 1 + i % 52));
       },
       "handcards/card = 60 cards: more than 52"},
      {"60 cards spread over the piles",
       [](TableInfo& t) {
         // Pile 2 stays small by itself; it is the sum that breaks the limit: 46 held, 2 in the
         // trick, 4 discarded and these 8 make 60.
         for (int i = 0; i < 8; ++i) t.pileVector->piles[2].cards.push_back(sentCard(300 + i, 12 + i));
       },
       "cards = 60 cards: more than the 52 a table of 1 deck holds"},
      {"more cards counted than a deck",
       [](TableInfo& t) { t.players[3].cardCount = 40; }, "cards = 79 cards: more than the 52 a table of 1 deck holds"},
      {"the same cards with two decks", [](TableInfo& t) {
         // The deck line is the last message. Two decks allow 104 cards, so the 79 refused with
         // one deck (73 held and 6 on the piles) pass here. That 79 falls short of 104 does not
         // matter to this check, which looks for too many cards.
         t.gameStartInfo->messages.back() = "Deck Count:2";
         t.players[3].cardCount = 40;
       }, ""},
      {"a hand card 53", [](TableInfo& t) { t.handCards->cards[3] = sentCard(99, 53); },
       "handcards/card[3]/cardbasevalue = 53: not a card (1 to 52)"},
      {"a hand card -1, which reads as the king of clubs", [](TableInfo& t) { t.handCards->cards[3] = sentCard(99, -1); },
       "handcards/card[3]/cardbasevalue = -1: not a card (1 to 52)"},
      {"a hand card 0", [](TableInfo& t) { t.handCards->cards[3] = sentCard(99, 0); },
       "handcards/card[3]/cardbasevalue = 0: not a card (1 to 52)"},
      {"one card in the hand and on a pile",
       [](TableInfo& t) { t.pileVector->piles[1].cards.push_back(t.handCards->cards[0]); },
       "pile[1]/card[4]/cardid = 101: the same card as handcards/card[0]"},
      {"a winner who is a stranger", [](TableInfo& t) { t.winners = {{1, "stranger@t"}}; },
       "winner/player[0]/playerid = stranger@t: not seated at this table"},
      {"a winner ranked 99", [](TableInfo& t) { t.winners = {{99, "b@t"}}; },
       "winner/player[0]/rank = 99: outside the ranks 1 to 4"},
      {"a turn for a stranger", [](TableInfo& t) { t.playerTurn = "stranger@t"; },
       "playerturn = stranger@t: not seated at this table"},
      {"a trick card of a stranger", [](TableInfo& t) { t.playersCardMap["stranger@t"] = sentCard(140, 40); },
       "playerscardmap/player[stranger@t] = stranger@t: not seated at this table"},
      {"a turn ending at NaN", [](TableInfo& t) { t.turnEndTime = nan; }, "timeout = nan: not a finite time"},
      {"a turn ending at infinity", [](TableInfo& t) { t.turnEndTime = inf; }, "timeout = inf: not a finite time"},
      {"a turn of two hours", [](TableInfo& t) { t.turnEndTime = t.turnStartTime + 7200; },
       "timeout = 7200 s: outside 0 to 3600 s"},
      {"a turn ending before it starts", [](TableInfo& t) { t.turnEndTime = t.turnStartTime - 5; },
       "timeout = -5 s: outside 0 to 3600 s"},
      {"a turn of an hour", [](TableInfo& t) { t.turnEndTime = t.turnStartTime + 3600; }, ""},
      {"a next round that started before its wait",
       [](TableInfo& t) {
         // The result must exist before its fields can be set. The wait runs from the timer's
         // start to the round's start, 1990 - 2000 = -10 seconds, and has the same bounds as a
         // turn.
         t.resultScreenInfo = ResultScreenInfo{};
         t.resultScreenInfo->nextRoundTimerStart = 2000;
         t.resultScreenInfo->nextRoundStartTime = 1990;
       },
       "newroundstarttimer = -10 s: outside 0 to 3600 s"},
      {"a result row of a stranger",
       [](TableInfo& t) {
         t.resultScreenInfo = ResultScreenInfo{};
         t.resultScreenInfo->finalResults = std::vector<FinalResult>{{-1, 0, 0, "stranger@t", ""}};
       },
       "result/player[0]/playerid = stranger@t: not seated at this table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableInfo table = rejoinedTable();
    c.spoil(table);
    const tablelimits::Verdict refusal = tablelimits::checkTableInfo(table);
    EXPECT_EQ(refusal ? tablelimits::describe(*refusal) : std::string(), c.refusal);
  }
}

// The table a state describes, as a whole: what the model built from it
// would hold. The rejoined table above holds; each case breaks one thing.
// A fifth seat nobody sits at, holding `count`; d@t two short.
std::function<void(TableInfo&)> emptyFifthSeat(int count) {
  // With d@t at 11 the other cards come to 50. A count of 2 restores 52 and leaves the empty
  // seat's cards as the only thing wrong. With 0 the table is two short: 52 shares out evenly
  // among the four who sit, whereas counting all five seats would leave 52 % 5 = 2 over and let
  // the gap pass.
  return [count](TableInfo& t) {
    t.maxPlayers = 5;
    t.players.push_back(seatRecord("", 4, "0", count));
    t.players[3].cardCount = 11;
  };
}

// The table without d@t, b@t and c@t holding these; my turn next.
std::function<void(TableInfo&)> threeSeats(int b, int c) {
  // The total is 10 + b + c held and 6 on the piles. Three seats share 52 cards as 17 each with
  // one left over, so 51 is a full deal: 17 and 18 reach it, 17 and 17 stop at 50. d@t had the
  // turn, so it must pass to somebody who still sits.
  return [b, c](TableInfo& t) {
    t.maxPlayers = 3;
    t.players.pop_back();
    t.players[1].cardCount = b;
    t.players[2].cardCount = c;
    t.playerTurn = t.currentTurnId = "me@t";
  };
}

// The table with no card anywhere; with `state`, also nobody on turn and
// that table state.
std::function<void(TableInfo&)> noCards(const char* state) {
  // Hand, counts, piles, trick owners and leader are emptied together, so that the missing cards
  // are the only thing left to refuse.
  return [state](TableInfo& t) {
    t.handCards->cards.clear();
    for (PlayerInfoStruct& seat : t.players) seat.cardCount = 0;
    for (PileInfo& pile : t.pileVector->piles) pile.cards.clear();
    t.playersCardMap.clear();
    t.roundStartPlayer.clear();
    if (!state) return;
    t.playerTurn.clear();
    t.currentTurnId.clear();
    t.tableState = state;
  };
}

// A state goes through checkTableInfo first and reaches Game::checkTableState only if that lets it
// pass, so a case meant for the second check must keep within the limits of the first.
TEST(TableLimits, ATableStateMustHoldAsAWhole) {
  struct Case {
    const char* name;
    std::function<void(TableInfo&)> spoil;
    std::set<std::string> satEarlier;  // players who left the table before this state
    const char* refusal;               // empty: accepted
  };
  const Case cases[] = {
      {"a real table", [](TableInfo&) {}, {}, ""},
      {"counts that add up to 51", [](TableInfo& t) { t.players[3].cardCount = 12; }, {},
       "cards = 51 cards: fewer than the 52 of 1 deck in play"},
      {"fewer cards after the game's result",
       [](TableInfo& t) {
         // 49 cards remain, 45 held and 4 discarded. After the result that is accepted, while the
         // case above is refused for one missing card in the middle of a game.
         t.players[3].cardCount = 12;
         t.tableState = "rematch";
         t.pileVector->piles[0].cards.clear();
         t.playersCardMap.clear();
         t.roundStartPlayer.clear();
         t.playerTurn.clear();
       },
       {}, ""},
      {"a turn after the game's result",
       [](TableInfo& t) {
         // Moving the two trick cards to the discards keeps the total at 52, so d@t's turn is what
         // remains to be refused.
         t.tableState = "rematch";
         t.pileVector->piles[0].cards.clear();
         t.pileVector->piles[1].cards.push_back(sentCard(140, 40));
         t.pileVector->piles[1].cards.push_back(sentCard(141, 41));
         t.playersCardMap.clear();
         t.roundStartPlayer.clear();
       },
       {}, "playerturn = d@t: no game in play"},
      {"a trick laid out of turn",
       [](TableInfo& t) {
         // With the leader cleared, the order has to come from the trick itself: its first card,
         // 140, is b@t's, so c@t was next. The second card is put under d@t, who sits one seat
         // further on.
         t.roundStartPlayer.clear();
         t.playersCardMap.erase("c@t");
         t.playersCardMap["d@t"] = sentCard(141, 41);
         t.playerTurn = "c@t";
       },
       {}, "trick card of d@t = d@t: out of turn (c@t was next)"},
      {"a trick card that lies on the discard pile", [](TableInfo& t) { t.playersCardMap["c@t"] = sentCard(150, 50); },
       {}, "trick card of c@t = 150: not on the trick pile"},
      {"a trick card of nobody", [](TableInfo& t) {
         t.roundStartPlayer.clear();
         t.playersCardMap.erase("c@t");
       },
       {}, "trick pile[1] = 141: laid by nobody"},
      {"a winner with cards in hand", [](TableInfo& t) { t.winners = {{1, "d@t"}}; }, {},
       "winner d@t = 13 cards: finished with cards in hand"},
      {"the turn of a seat that has laid its card", [](TableInfo& t) { t.playerTurn = "b@t"; }, {},
       "playerturn = b@t: has laid a card in this trick"},
      {"a winner who left the table",
       [](TableInfo& t) { t.winners = {{1, "gone@t"}}; }, {"gone@t"}, ""},
      {"a winner who never sat here", [](TableInfo& t) { t.winners = {{1, "gone@t"}}; }, {},
       "winner/player[0]/playerid = gone@t: not seated at this table"},
      {"a result row of a player who left",
       [](TableInfo& t) {
         // The trick, its leader and d@t's turn stay as they were and the state is still accepted;
         // the turn refused above stands on a table whose trick was cleared. The row of gone@t
         // passes because that player is in the list of those who sat earlier.
         t.tableState = "rematch";
         t.resultScreenInfo = ResultScreenInfo{};
         t.resultScreenInfo->finalResults = std::vector<FinalResult>{{1, 100, 0, "gone@t", ""}};
       },
       {"gone@t"}, ""},
      // A deal leaves over only what does not share out among the seats that sit.
      {"a fifth seat nobody sits at and two cards missing", emptyFifthSeat(0), {},
       "cards = 50 cards: fewer than the 52 of 1 deck in play"},
      {"a seat nobody sits at holding cards", emptyFifthSeat(2), {},
       "seat 4 cardcount = 2: a seat nobody sits at holds no cards"},
      {"three seats, 17 each: one card left undealt", threeSeats(17, 18), {}, ""},
      {"three seats, one card left undealt, one seat finished",
       [](TableInfo& t) {
         // b@t has finished, so b@t's 140 moves to the discards and c@t leads the trick with 141.
         // The total stays a full deal for three seats: 10 + 0 + 35 held, 1 in the trick and 5
         // discarded make 51.
         threeSeats(0, 35)(t);
         t.winners = {{1, "b@t"}};
         t.pileVector->piles[1].cards.push_back(sentCard(140, 40));
         t.pileVector->piles[0].cards = {sentCard(141, 41)};
         t.playersCardMap.erase("b@t");
         t.roundStartPlayer = "c@t";
       },
       {}, ""},
      {"three seats, two cards missing", threeSeats(17, 17), {}, "cards = 50 cards: fewer than the 51 of 1 deck in play"},
      // "Dealt nothing" is a deal's, never a game in play's.
      {"the middle of a game with no card anywhere", noCards(nullptr), {},
       "cards = 0 cards: fewer than the 52 of 1 deck in play"},
      {"a step of play with no card anywhere and nobody on turn", noCards("mcg_player_turn"), {},
       "cards = 0 cards: fewer than the 52 of 1 deck in play"},
      {"before the first game, no card anywhere", noCards("starting_game"), {}, ""},
      // The trick.
      {"a card laid after a laad on the second card",
       [](TableInfo& t) {
         // Thirteen bases make a suit: 40 to 52 are spades, and 20 falls in 14 to 26. c@t's 20 on
         // b@t's 40 is of another suit, and this laad ends the trick, so d@t's 142 comes too late
         // although d@t was next by seat. Its count drops to 12 to keep the total at 52.
         t.pileVector->piles[0].cards = {sentCard(140, 40), sentCard(160, 20), sentCard(142, 42)};
         t.playersCardMap["c@t"] = sentCard(160, 20);
         t.playersCardMap["d@t"] = sentCard(142, 42);
         t.players[3].cardCount = 12;
         t.playerTurn = t.currentTurnId = "me@t";
       },
       {}, "trick card of d@t = d@t: laid after a laad ended the trick"},
      {"a trick that goes round twice",
       [](TableInfo& t) {
         // All four lay once and b@t lays again. The map has one entry for a player, so b@t's
         // becomes 144 and 140 loses its owner, yet the refusal names the length of the trick. The
         // laid cards come out of the hands: 43 held, 5 in the trick and 4 discarded make 52.
         t.pileVector->piles[0].cards = {sentCard(140, 40), sentCard(141, 41), sentCard(142, 42), sentCard(143, 43),
                                         sentCard(144, 44)};
         t.playersCardMap["b@t"] = sentCard(144, 44);
         t.playersCardMap["d@t"] = sentCard(142, 42);
         t.playersCardMap["me@t"] = sentCard(143, 43);
         t.handCards->cards.pop_back();
         t.players[0].cardCount = 9;
         t.players[1].cardCount = 10;
         t.players[3].cardCount = 12;
         t.playerTurn.clear();
         t.currentTurnId.clear();
       },
       {}, "trick pile = 5 cards: more than the 4 seats still playing lay in one trick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableInfo table = rejoinedTable();
    c.spoil(table);
    RecordingHub hub;
    tablelimits::Verdict refusal = tablelimits::checkTableInfo(table, c.satEarlier);
    // Skipped after a refusal, which it would otherwise overwrite with its own verdict.
    if (!refusal) refusal = Game::checkTableState(hub, table, c.satEarlier);
    EXPECT_EQ(refusal ? tablelimits::describe(*refusal) : std::string(), c.refusal);
    EXPECT_TRUE(hub.animations.empty());
    EXPECT_EQ(hub.tableId, "");  // the trial reports nowhere
  }
}

// A table state that comes while the table's game is in play, all its
// records applied, is a state of that game: it goes on from it. The open
// game: b@t has finished, c@t has led, d@t is on turn.
TEST(TableLimits, AStateOfTheGameInPlayGoesOnFromIt) {
  // b@t's 11 cards went to d@t (13 + 11 = 24) and b@t's trick card to the discards, so the total
  // is still 52: 46 held, 1 in the trick and 5 discarded.
  TableInfo open = rejoinedTable();
  open.winners = {{1, "b@t"}};
  open.players[1].cardCount = 0;
  open.players[3].cardCount = 24;
  open.pileVector->piles[1].cards.push_back(sentCard(140, 40));
  open.pileVector->piles[0].cards = {sentCard(141, 41)};
  open.playersCardMap.erase("b@t");
  open.roundStartPlayer = "c@t";
  struct Case {
    const char* name;
    std::function<void(TableInfo&)> spoil;
    std::function<void(Game&)> since;  // what the open table went through since it was built
    const char* refusal;                // empty: accepted
  };
  auto nothing = [](Game&) {};
  // d@t leaves with 24 cards and c@t gets 35, so 45 held and 6 on the piles make 51. That is a
  // full deal for three seats, so only the comparison with the 52 cards of the game in play can
  // refuse it.
  auto dropsASeat = [](TableInfo& t) {
    t.maxPlayers = 3;
    t.players.pop_back();
    t.players[2].cardCount = 35;
    t.playerTurn = t.currentTurnId = "me@t";
  };
  const Case cases[] = {
      {"the same state", [](TableInfo&) {}, nothing, ""},
      {"without the finished list, the finished seat back with two cards",
       [](TableInfo& t) {
         // The two cards come out of d@t's 24, so the total stays 52 and the missing winner is
         // what gives the state away.
         t.winners.clear();
         t.players[1].cardCount = 2;
         t.players[3].cardCount = 22;
       },
       nothing, "winner b@t = b@t: finished in the game in play, left out of this state"},
      {"three seats and 51 cards", dropsASeat, nothing, "cards = 51 cards: fewer than the 52 the game in play was dealt"},
      {"two players swapped",
       [](TableInfo& t) {
         // Both numbers are exchanged, so each seat record still agrees with itself and no seat is
         // taken twice.
         std::swap(t.players[2].seatIndex, t.players[3].seatIndex);
         std::swap(t.players[2].index, t.players[3].index);
       },
       nothing, "seat 2 = d@t: sat at seat 3 in the game in play"},
      // Records of this game may have been missed: the state is judged on its own.
      {"three seats and 51 cards once a record was refused", dropsASeat,
       [](Game& game) {
         TurnReceivedStruct turn;
         turn.tableId = "t";
         turn.playerTurn = "stranger@t";
         game.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turn));
       },
       ""},
      {"three seats and 51 cards once the connection closed", dropsASeat,
       [](Game& game) { game.clearOutgoingNetworkEventsOnNetworkDisconnect(); }, ""},
      {"the state after the game's result",
       [](TableInfo& t) {
         // The winners are gone and only 50 cards are counted, 46 held and 4 discarded. Either
         // would be refused as a state of the game in play; after the result both are accepted.
         t.winners.clear();
         t.players[1].cardCount = 11;
         t.players[3].cardCount = 13;
         t.tableState = "rematch";
         t.pileVector->piles[0].cards.clear();
         t.pileVector->piles[1].cards.pop_back();
         t.playersCardMap.clear();
         t.roundStartPlayer.clear();
         t.playerTurn.clear();
         t.currentTurnId.clear();
       },
       nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game table(hub, open);
    // The open table must hold to begin with, or the refusals below would prove nothing. A failed
    // ASSERT leaves the whole test, so the remaining cases would not run either.
    ASSERT_FALSE(tablelimits::checkTable(table));
    c.since(table);
    TableInfo state = open;
    c.spoil(state);
    tablelimits::Verdict refusal = tablelimits::checkTableInfo(state, table.getKnownPlayers());
    // The last argument is the game in play to compare with. The call further down leaves it out
    // and accepts the same state, which shows that a refusal here comes from the comparison.
    if (!refusal) refusal = Game::checkTableState(hub, state, table.getKnownPlayers(), &table);
    EXPECT_EQ(refusal ? tablelimits::describe(*refusal) : std::string(), c.refusal);
    // Alone, as the first state of a table, each holds.
    EXPECT_FALSE(Game::checkTableState(hub, state, table.getKnownPlayers()));
  }
}

TEST(TableLimits, ShownTextsAreCutAtACharacterBoundary) {
  const std::string e = "\xC3\xA9";          // é, two bytes
  const std::string sun = "\xE6\x97\xA5";    // 日, three bytes
  const std::string face = "\xF0\x9F\x98\x80";  // 😀, four bytes
  struct Case {
    std::string text;
    size_t chars;
    std::string cut;
  };
  // Characters are counted, not bytes. Continuation bytes without a lead byte count together as
  // one, so two characters of that text are both such bytes and the a. Its literal is split
  // because a hex escape takes in all hex digits that follow, and a and b are hex digits.
  const Case cases[] = {
      {"Bea", 5, "Bea"},
      {"Beatrice", 3, "Bea"},
      {e + e + e, 2, e + e},
      {"a" + sun + "b" + face, 3, "a" + sun + "b"},
      {face + face, 1, face},
      {"\x80\x80" "ab", 2, "\x80\x80" "a"},  // never cut before a continuation byte
      {"", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tablelimits::cutText(c.text, c.chars), c.cut);
  }
  // Both long texts are ASCII, where a character is one byte, so the constants give the expected
  // lengths. That needs kNameChars to be at most 40 and kTextChars at most 300; beyond that the
  // texts here must grow too.
  TableInfo table = rejoinedTable();
  table.players[1].name = std::string(40, 'n');
  table.gameStartInfo->messages.push_back(std::string(300, 'm'));
  tablelimits::cutShownTexts(table);
  EXPECT_EQ(table.players[1].name, std::string(tablelimits::kNameChars, 'n'));
  EXPECT_EQ(table.gameStartInfo->messages.back(), std::string(tablelimits::kTextChars, 'm'));
  EXPECT_EQ(table.gameStartInfo->messages.front(), "Pot Balance:400");
}

TEST(TableLimits, ARefusalDescribesItsValueOnOneShortLine) {
  const tablelimits::Refusal refusal{"player[0]/name", "a\nb\x01" + std::string(100, 'x'), "no"};
  const std::string line = tablelimits::describe(refusal);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Each control character becomes one question mark. The 22 characters are 14 of the field, 3 of
  // the separator and the first 5 of the value.
  EXPECT_EQ(line.substr(0, 22), "player[0]/name = a?b?x");
  EXPECT_LT(line.size(), 80u);
  EXPECT_NE(line.find("...: no"), std::string::npos);
}

TEST(TableLimits, TheDecksATableNames) {
  // A count from 1 to 10 is taken as it is. No line at all, a count outside that range, a word or
  // a number too large for 64 bits gives 1 deck, and of two valid lines the last one counts. A
  // table may hold 52 cards for each deck.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, 1},
      {{"Deck Count:1"}, 1},
      {{"Deck Count:2"}, 2},
      {{"Deck Count:10"}, 10},
      {{"Deck Count:11"}, 1},
      {{"Deck Count:0"}, 1},
      {{"Deck Count:many"}, 1},
      {{"Deck Count:99999999999999999999"}, 1},
      {{"Deck Count:2", "Deck Count:3"}, 3},
  };
  for (const auto& [lines, decks] : cases) EXPECT_EQ(tablelimits::decksOf(lines), decks);
}

}  // namespace
