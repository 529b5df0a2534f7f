/*
 * Feeds table-info stanzas to protocol::readTableInfo and compares the TableInfo each one yields
 * with a record written out by hand. The tests pass rows of name, XML and expected value to
 * check(), which reads them with one fixed context, so the clock and the local player's id are the
 * same in each row. Expected records start from table() and seat() and set just the fields the
 * stanza should change; the rest stay at their defaults. A seat counts as ours when its playerid
 * equals the id in that context.
 */
#include <gtest/gtest.h>

#include "GameLib/tasks/TableInfoMessages.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"

namespace {

using taskstest::card;
using taskstest::checkRows;

// The half second is exact in a double, and so are sums with whole seconds at this size, so kNow +
// 12 carries no rounding.
const double kNow = 1800000000.5;
const protocol::ReadContext kMe{"me@guest.tivoka.test", kNow};
// The sender carries the resource /r while table() expects the bare address, so the rows also
// check that the resource is cut off.
const std::string kHead = "<iq type='set' id='1' from='t1@tables.tivoka.test/r'><query xmlns='mcg:iq:tableinfo'>";
const std::string kTail = "</query></iq>";

// Sets the table id before fill runs, because a stanza with a query must yield it. The row without
// a query compares with a plain TableInfo{} instead.
TableInfo table(std::function<void(TableInfo&)> fill) {
  TableInfo t;
  t.tableId = "t1@tables.tivoka.test";
  fill(t);
  return t;
}

PlayerInfoStruct seat(std::function<void(PlayerInfoStruct&)> fill) {
  PlayerInfoStruct s;
  fill(s);
  return s;
}

// checkRows hands its reader just the stanza, so the context is bound here.
void check(const std::vector<taskstest::Row<TableInfo>>& rows) {
  checkRows<TableInfo>(rows, [](const buzz::XmlElement* iq) { return protocol::readTableInfo(iq, kMe); });
}

TEST(TableInfoPushTest, TableValues) {
  check({
      {"no query: nothing, not even the table", "<iq type='set' id='1' from='t1@tables.tivoka.test'/>", TableInfo{}},
      {"settings", kHead + "<timer><row>2</row><col>3</col></timer><info>i</info><admin>ad@x</admin><type>pro</type>"
                           "<publicchat>on</publicchat><privatechat>off</privatechat><maxplayer>4</maxplayer>"
                           "<gamemode>2</gamemode><gametype>classic</gametype><tableimagename>green</tableimagename>"
                           "<dealer>1</dealer><rows>5</rows><columns>6</columns><tablestate>card_thrown</tablestate>"
                           "<pot_money>300</pot_money><boot_value>25</boot_value><playerturn>p@x</playerturn>"
                           "<roundstartplayer>q@x</roundstartplayer><showcheatbuttons>false</showcheatbuttons>" +
                           kTail,
       table([](TableInfo& t) {
         t.timerRow = 2;
         t.timerColumn = 3;
         t.info = "i";
         t.admin = "ad@x";
         t.tableType = "pro";
         t.publicChat = "on";
         t.privateChat = "off";
         t.maxPlayers = 4;
         t.gameMode = 2;
         t.gameType = "classic";
         t.tableImageName = "green";
         t.dealer = 1;
         t.rows = 5;
         t.columns = 6;
         t.tableState = "card_thrown";
         // Pot and boot are kept as text, unlike the counts above.
         t.potMoney = "300";
         t.bootValue = "25";
         t.playerTurn = "p@x";
         t.roundStartPlayer = "q@x";
         t.showCheatButtons = true;  // counted by presence
       })},
      {"absent pot keeps its default", kHead + kTail, table([](TableInfo&) {})},
      {"repeated element: the first counts", kHead + "<maxplayer>4</maxplayer><maxplayer>6</maxplayer>" + kTail,
       table([](TableInfo& t) { t.maxPlayers = 4; })},
      {"game info without lines", kHead + "<gameinfo/>" + kTail,
       table([](TableInfo& t) { t.gameStartInfo = GameStartInfo{}; })},
      {"game info lines", kHead + "<gameinfo><msg>Boot Value:25</msg><msg>Pot Balance:300</msg></gameinfo>" + kTail,
       table([](TableInfo& t) {
         // Lines keep the order sent. A gameinfo without lines still assigns an empty
         // GameStartInfo, as the row above expects; without the element the field is not assigned.
         GameStartInfo info;
         info.messages = {"Boot Value:25", "Pot Balance:300"};
         t.gameStartInfo = info;
       })},
  });
}

TEST(TableInfoPushTest, TurnTimer) {
  // Both times are seconds on the local clock, derived from two spans in milliseconds. The end is
  // now plus the time left, the start is that end minus the full length: 12000 left of 15000 gives
  // kNow + 12 and kNow + 12 - 15 = kNow - 3.
  auto timed = [](double start, double end) {
    return table([=](TableInfo& t) {
      t.turnStartTime = start;
      t.turnEndTime = end;
    });
  };
  // The full length decides whether there is a timer: if it is missing or empty, both times are 0
  // even with 12000 left. With a full length but no time left, sent as 0 or not sent, the turn
  // ends at kNow and the start is 0, not kNow - 15.
  check({
      {"running turn", kHead + "<timeout>12000</timeout><maxtimeout>15000</maxtimeout>" + kTail,
       timed(kNow - 3, kNow + 12)},
      {"nothing left", kHead + "<timeout>0</timeout><maxtimeout>15000</maxtimeout>" + kTail, timed(0, kNow)},
      {"no full length", kHead + "<timeout>12000</timeout>" + kTail, timed(0, 0)},
      {"empty full length", kHead + "<timeout>12000</timeout><maxtimeout/>" + kTail, timed(0, 0)},
      {"no time left sent", kHead + "<maxtimeout>15000</maxtimeout>" + kTail, timed(0, kNow)},
  });
}

TEST(TableInfoPushTest, Seats) {
  check({
      {"another player's seat: no hand",
       kHead + "<player><playerid>o@x</playerid><index>1</index><money>10</money><level>2</level>"
               "<cardcount>5</cardcount><name>O</name><blocked>false</blocked><standupnextround/>"
               "<handcards><card><cardid>1</cardid><cardbasevalue>1</cardbasevalue></card></handcards></player>"
               "<player><index>0</index></player>" +
           kTail,
       table([](TableInfo& t) {
         // The stand-up wish sent here belongs to another player, so standUpNextRound on the table
         // is not set either.
         t.players = {seat([](PlayerInfoStruct& s) {
                        s.playerId = "o@x";
                        s.index = "1";
                        // Seats count from 1 on the wire and from 0 here, so index 1 gives
                        // seatIndex 0. The text as sent stays in index.
                        s.seatIndex = "0";
                        s.money = "10";
                        s.level = "2";
                        s.cardCount = 5;
                        s.name = "O";
                        s.blocked = true;  // counted by presence
                      }),
                      seat([](PlayerInfoStruct& s) {
                        // Index 0 is not clamped and becomes -1; the seat stays in the list
                        // although it names no player.
                        s.index = "0";
                        s.seatIndex = "-1";
                      })};
       })},
      {"our seat carries the hand and the stand-up wish",
       kHead + "<player><playerid>me@guest.tivoka.test</playerid><standupnextround>false</standupnextround>"
               "<handcards><card><cardid>1</cardid><cardbasevalue>13</cardbasevalue></card>"
               "<card><cardid>2</cardid><cardbasevalue></cardbasevalue></card><type>hearts</type></handcards>"
               "</player>" +
           kTail,
       table([](TableInfo& t) {
         // A base value packs shape and value, thirteen to a shape, so 13 is shape 1, value 13.
         // The second card has an empty base value and is kept as 0, 0 rather than skipped.
         CardInfo hand;
         hand.cardShape = 2;
         hand.cards = {card(1, 1, 13), card(2, 0, 0)};
         // The hand is stored on the table, not in the seat, and its shape goes to two places: the
         // word hearts gives 2 in both.
         t.handCards = hand;
         t.handCardShape = 2;
         t.standUpNextRound = true;
         t.players = {seat([](PlayerInfoStruct& s) { s.playerId = "me@guest.tivoka.test"; })};
       })},
      {"our empty hand is dropped but sets the shape",
       kHead + "<player><playerid>me@guest.tivoka.test</playerid><handcards><type>spiral</type></handcards></player>" +
           kTail,
       table([](TableInfo& t) {
         // The word spiral gives 1. With no cards handCards is not assigned, so handCardShape is
         // the one place that holds the shape.
         t.handCardShape = 1;
         t.players = {seat([](PlayerInfoStruct& s) { s.playerId = "me@guest.tivoka.test"; })};
       })},
      {"our seat without hand: shape of the empty word",
       kHead + "<player><playerid>me@guest.tivoka.test</playerid></player>" + kTail,
       table([](TableInfo& t) {
         t.handCardShape = 0;
         t.players = {seat([](PlayerInfoStruct& s) { s.playerId = "me@guest.tivoka.test"; })};
       })},
  });
}

TEST(TableInfoPushTest, WinnersTrickCardsResultAndPiles) {
  // The stanza sends no row element, hence row 0 below.
  PileInfo pile;
  pile.open = true;
  pile.addable = false;  // compared here, unlike the pile information push
  pile.pileId = 2;
  pile.row = 0;
  pile.column = 1;
  // Base value 40 is one past three full shapes of 13, so shape 4, value 1. Card 8 has no base
  // value and is left out.
  pile.cards = {card(9, 4, 1)};
  // A winner without rank or id still makes an entry. Trick cards are stricter: an entry needs a
  // player id and a base value, while a missing card id is read as -1. For player a, base value 15
  // replaces 2 and gives shape 2, value 2.
  check({
      {"winners", kHead + "<winner><player><playerid>a</playerid><rank>1</rank></player><player/></winner>" + kTail,
       table([](TableInfo& t) { t.winners = {Winners{1, "a"}, Winners{0, ""}}; })},
      {"trick cards: later entry wins, incomplete entries skipped",
       kHead + "<playerscardmap><player><playerid>a</playerid><card><cardid>1</cardid><cardbasevalue>2</cardbasevalue>"
               "</card></player><player><playerid>a</playerid><card><cardbasevalue>15</cardbasevalue></card></player>"
               "<player><playerid>b</playerid><card><cardid>3</cardid></card></player>"
               "<player><playerid>c</playerid></player>"
               "<player><card><cardid>4</cardid><cardbasevalue>4</cardbasevalue></card></player></playerscardmap>" +
           kTail,
       table([](TableInfo& t) { t.playersCardMap = {{"a", card(-1, 2, 2)}}; })},
      {"result rows with the next-round timer",
       kHead + "<result><player><playerid>a</playerid><wonmoney>30</wonmoney><rank>1</rank></player>"
               "<player/></result><newroundstarttimer>4000</newroundstarttimer>"
               "<newroundstartmaxtime>10000</newroundstartmaxtime>" +
           kTail,
       table([](TableInfo& t) {
         ResultScreenInfo result;
         result.finalResults = std::vector<FinalResult>{FinalResult{1, 30, 0, "a", ""}, FinalResult{}};
         // Same arithmetic as the turn timer: 4000 left of 10000 ends at kNow + 4 and started at
         // kNow + 4 - 10. The timer is kept only together with rows, as the next case shows.
         result.nextRoundTimerStart = kNow - 6;
         result.nextRoundStartTime = kNow + 4;
         t.resultScreenInfo = result;
       })},
      {"result without rows is dropped", kHead + "<result/><newroundstarttimer>4000</newroundstarttimer>" + kTail,
       table([](TableInfo&) {})},
      {"piles", kHead + "<pile><pileopen>true</pileopen><pileaddable>false</pileaddable><pileid>2</pileid>"
                        "<column>1</column><pileofcards><card><cardid>9</cardid><cardbasevalue>40</cardbasevalue>"
                        "</card><card><cardid>8</cardid></card></pileofcards></pile>" +
                    kTail,
       table([&](TableInfo& t) {
         PileVector piles;
         piles.piles = {pile};
         t.pileVector = piles;
       })},
  });
}

}  // namespace
