// The table pushes and small requests, each as a table of stanzas and the
// record its reader must make.
#include <gtest/gtest.h>

#include "GameLib/tasks/CheatMessages.h"
#include "GameLib/tasks/FinalResultMessages.h"
#include "GameLib/tasks/HandMessages.h"
#include "GameLib/tasks/LeaveMessages.h"
#include "GameLib/tasks/RoundResultMessages.h"
#include "GameLib/tasks/StandUpMessages.h"
#include "GameLib/tasks/TableKillMessages.h"
#include "GameLib/tasks/TableUpdateMessages.h"
#include "GameLib/tasks/TurnMessages.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

using taskstest::card;
using taskstest::checkRows;
using taskstest::make;

const double kNow = 1800000000.25;  // seconds, as the local clock gives them

TEST(SeatUpdatePushTest, Reads) {
  using Seats = std::vector<PlayerInfoStruct>;
  // The list holds one entry for each player element of the first query, in the order sent, even
  // when the element has no id or no usable index.
  checkRows<Seats>(
      {
          {"two seats in order",
           "<iq type='set' id='1'><query xmlns='mcg:iq:seatupdate'>"
           "<player><playerid>a@x</playerid><index>1</index><money>500</money><level>3</level>"
           "<cardcount>13</cardcount><rank>2</rank><name>Ann</name></player>"
           "<player><index>3</index></player><player><index>north</index></player></query></iq>",
           Seats{make<PlayerInfoStruct>([](auto& s) {
                   s.playerId = "a@x";
                   // The wire index counts from 1, the stored one from 0. An index of 3 therefore
                   // gives 2, and text that is no number, such as north, is taken as 0 and gives
                   // -1.
                   s.seatIndex = "0";
                   s.money = "500";
                   s.level = "3";
                   s.cardCount = 13;
                   s.rank = "2";
                   s.name = "Ann";
                 }),
                 make<PlayerInfoStruct>([](auto& s) { s.seatIndex = "2"; }),
                 make<PlayerInfoStruct>([](auto& s) { s.seatIndex = "-1"; })}},
          {"repeated element: the first counts",
           "<iq type='set' id='1'><query xmlns='mcg:iq:seatupdate'><player><playerid>a</playerid>"
           "<playerid>b</playerid><index>2</index><index>4</index></player></query>"
           "<query xmlns='mcg:iq:seatupdate'><player><playerid>c</playerid></player></query></iq>",
           Seats{make<PlayerInfoStruct>([](auto& s) {
             // First-counts holds at both levels: the second playerid and index are passed over,
             // and so is the whole second query with player c.
             s.playerId = "a";
             s.seatIndex = "1";
           })}},
          {"no query: an empty list", "<iq type='set' id='1'/>", Seats{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readSeatUpdate(iq); });
}

TEST(MoneyPushTest, Reads) {
  // A missing query and an empty one give the same default record here, so a caller can't tell
  // them apart from the result.
  checkRows<UpdateMoneyStruct>(
      {
          {"every field",
           "<iq type='set' id='1'><query xmlns='mcg:iq:updatemoney'><money>10</money><level>2</level>"
           "<maxlevel>9</maxlevel><message>hi</message><web_tutorial>u</web_tutorial>"
           "<deeplink_playstore>market://x</deeplink_playstore><time_left>90500</time_left></query></iq>",
           make<UpdateMoneyStruct>([](auto& m) {
             m.money = "10";
             m.level = "2";
             m.maxLevel = "9";
             m.message = "hi";
             m.webTutorial = "u";
             // Just the link is sent, so the first member stays empty. Without a link, the next
             // row expects softUpdateInfo untouched.
             m.softUpdateInfo = SoftUpdateInfo{"", "market://x"};
             // 90500 ms is 90 whole seconds. The player turn reader differs: it keeps the fraction
             // of a second in its end time.
             m.endTime = kNow + 90;  // the remainder of the milliseconds dropped
           })},
          {"no time left, no link", "<iq type='set' id='1'><query xmlns='mcg:iq:updatemoney'/></iq>",
           UpdateMoneyStruct{}},
          {"no query", "<iq type='set' id='1'/>", UpdateMoneyStruct{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readMoneyUpdate(iq, kNow); });
}

TEST(TestingPushTest, Reads) {
  // The result is keyed by player id, so a second hand for a replaces the first instead of adding
  // to it. A player with an id but no handcards still gets an entry, with an empty hand. Base
  // value 26 is the last of the second thirteen: shape 2, value 13, not shape 3.
  checkRows<TestingCardMap>(
      {
          {"later hand of a player replaces the earlier; no id adds nothing",
           "<iq type='set' id='1'><query xmlns='mcg:iq:testing'>"
           "<player><playerid>a</playerid><handcards><card><cardid>1</cardid><cardbasevalue>1</cardbasevalue></card>"
           "</handcards></player>"
           "<player><handcards><card><cardid>2</cardid></card></handcards></player>"
           "<player><playerid>a</playerid><handcards><card><cardid>3</cardid><cardbasevalue>26</cardbasevalue>"
           "</card></handcards></player><player><playerid>b</playerid></player></query></iq>",
           TestingCardMap{{"a", {card(3, 2, 13)}}, {"b", {}}}},
          {"no query", "<iq type='set' id='1'/>", TestingCardMap{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readTestingCards(iq); });
}

TEST(HandCardsPushTest, Reads) {
  checkRows<CardInfo>(
      {
          {"three cards in order, element order inside a card free",
           "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:handcards'><handcards>"
           "<card><cardid>1</cardid><cardbasevalue>13</cardbasevalue></card>"
           "<card><cardbasevalue>14</cardbasevalue><cardid>2</cardid></card>"
           "<card><cardid>3</cardid><cardbasevalue>0</cardbasevalue></card></handcards>"
           "<type>random</type></query></iq>",
           make<CardInfo>([](auto& h) {
             h.tableId = "t@x.test";
             // The word random gives 3. In this push the type element stands beside handcards,
             // whereas the table info push has it inside.
             h.cardShape = 3;
             // The three values sit on the edges of the split into thirteens: 13 ends shape 1, 14
             // starts shape 2, and 0 belongs to no shape and gives 0, 0. The last card is still
             // kept in the hand.
             h.cards = {card(1, 1, 13), card(2, 2, 1), card(3, 0, 0)};
           })},
          {"shape words are exact", "<iq type='set' id='1' from='t@x.test'><query xmlns='mcg:iq:handcards'>"
                                    "<type>Spiral</type></query></iq>",
           make<CardInfo>([](auto& h) {
             // The table id is set even though no cards came. In the row without a query it is
             // not, although the stanza names a sender.
             h.tableId = "t@x.test";
             // Matching is case-sensitive: Spiral with a capital is an unknown word and gives 0,
             // where spiral gives 1.
             h.cardShape = 0;
           })},
          {"no query: as created", "<iq type='set' id='1' from='t@x.test'/>", CardInfo{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readHandCards(iq); });
}

TEST(GameStartPushTest, Reads) {
  // The error element is looked at only when there is no query. The table id comes from the sender
  // in both cases, so a failed start can still be tied to its table.
  checkRows<GameStartInfo>(
      {
          {"query wins over an error beside it",
           "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:startgame'><boot>50</boot>"
           "<pot_money>200</pot_money><msg>Boot:50</msg><msg>Pot:200</msg></query>"
           "<error xmlns='mcg:iq:startgame'>ignored</error></iq>",
           make<GameStartInfo>([](auto& g) {
             g.tableId = "t@x.test";
             // Boot and pot are kept as the text sent, not turned into numbers.
             g.bootValue = "50";
             g.potMoney = "200";
             g.messages = {"Boot:50", "Pot:200"};
           })},
          {"repeated boot: the first counts",
           "<iq type='set' id='1' from='t@x.test'><query xmlns='mcg:iq:startgame'><boot>1</boot><boot>2</boot>"
           "</query></iq>",
           make<GameStartInfo>([](auto& g) {
             g.tableId = "t@x.test";
             g.bootValue = "1";
           })},
          {"no boot", "<iq type='set' id='1' from='t@x.test'><query xmlns='mcg:iq:startgame'/></iq>",
           make<GameStartInfo>([](auto& g) { g.tableId = "t@x.test"; })},
          {"error without query", "<iq type='set' id='1' from='t@x.test'><error xmlns='mcg:iq:startgame'>"
                                  "table closed</error></iq>",
           make<GameStartInfo>([](auto& g) {
             g.tableId = "t@x.test";
             g.error = "table closed";
           })},
      },
      [](const buzz::XmlElement* iq) { return protocol::readGameStart(iq); });
}

TEST(RoundResultPushTest, Reads) {
  // The one card expected to survive from the pile: base value 39 is the last of the third
  // thirteen, so shape 3, value 13. A pile card needs both an id and a base value here, so card 5
  // and the card without an id are dropped.
  PileInfo trick;
  trick.cards = {card(4, 3, 13)};
  checkRows<RoundResult>(
      {
          {"ranking, values and piles",
           "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:winnerinfo'><winner>"
           "<players><rank>1</rank><playerid>a</playerid><rank>2</rank><playerid>b</playerid><rank>3</rank></players>"
           "<score>7</score><tohand>c</tohand><topile>2</topile><frompile>1</frompile><cardcount>4</cardcount>"
           "<pile><card><cardid>4</cardid><cardbasevalue>39</cardbasevalue></card><card><cardid>5</cardid></card>"
           "<card><cardbasevalue>3</cardbasevalue></card></pile></winner></query></iq>",
           make<RoundResult>([&](auto& r) {
             // Ranks and ids arrive as flat siblings, not grouped by player, and are matched up in
             // order. The third rank has no id to go with it and makes no winner.
             r.winners = {Winners{1, "a"}, Winners{2, "b"}};
             // 2 and not 3: the unmatched last rank doesn't count here either. In the next row,
             // where no rank has an id, this field stays at its default.
             r.rank = 2;
             r.score = 7;
             r.toHand = "c";
             r.toPile = 2;
             r.fromPile = 1;
             r.cardCount = 4;
             r.piles = {trick};
             r.tableId = "t@x.test";
           })},
          {"ranks without ids: nobody ranked",
           "<iq type='set' id='1' from='t@x.test'><query xmlns='mcg:iq:winnerinfo'><winner><players>"
           "<rank>1</rank></players></winner></query></iq>",
           make<RoundResult>([](auto& r) { r.tableId = "t@x.test"; })},
          {"no winner", "<iq type='set' id='1'><query xmlns='mcg:iq:winnerinfo'/></iq>", std::nullopt},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readRoundResult(iq); });
}

TEST(CheatMessagesTest, ClaimAnswerAndBroadcastRead) {
  // The claim answer takes its error only from beside the query. The leave answer below differs:
  // it also reads an error inside the query, and prefers it.
  checkRows<std::string>(
      {
          {"error beside the query", "<iq type='error' id='1'><error xmlns='mcg:iq:claimcheater'>no proof</error></iq>",
           std::string("no proof")},
          {"error inside the query is not read",
           "<iq type='error' id='1'><query xmlns='mcg:iq:claimcheater'><error>inside</error></query></iq>",
           std::nullopt},
          {"plain result", "<iq type='result' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readCheatClaimAnswer(iq); });

  const std::string head = "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:broadcastclaimcheater'>";
  // The element name msg is used on two levels: the outer one holds the fields, the inner ones are
  // the text lines. Without the outer msg there is no record at all, even though the query is
  // there.
  checkRows<CheaterClaimedInfo>(
      {
          {"every field, lines only from inner msgs",
           head + "<msg><cheater>a</cheater><claimer>b</claimer><result>true</result><cheatamount>40</cheatamount>"
                  "<cheatdisplaytime>2500</cheatdisplaytime><potmoney>900</potmoney><msg>one</msg><msg>two</msg>"
                  "</msg></query></iq>",
           make<CheaterClaimedInfo>([](auto& c) {
             c.cheater = "a";
             c.claimer = "b";
             c.result = true;
             c.cheatAmount = 40;
             // 2500 ms becomes 2 seconds, although the field is a float and could hold 2.5: whole
             // seconds are taken first.
             c.displayTime = 2.0f;
             c.potMoney = "900";
             c.messages = {"one", "two"};
             c.tableId = "t@x.test";
           })},
          {"True is not true; times truncate toward zero",
           head + "<msg><result>True</result><cheatdisplaytime>-1500</cheatdisplaytime></msg></query></iq>",
           make<CheaterClaimedInfo>([](auto& c) {
             // -1500 ms gives -1, where rounding down would give -2. The result stays at its
             // default because only the exact word true sets it.
             c.displayTime = -1.0f;
             c.tableId = "t@x.test";
           })},
          {"defaults kept", head + "<msg><cheatdisplaytime>999</cheatdisplaytime></msg></query></iq>",
           make<CheaterClaimedInfo>([](auto& c) { c.tableId = "t@x.test"; })},
          {"no outer msg", head + "</query></iq>", std::nullopt},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readCheatBroadcast(iq); });
}

TEST(PlayerTurnPushTest, Reads) {
  const std::string head = "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:playerturn'>";
  // Sets the bare table id that each row with a query expects, then lets the row add its own
  // fields. The row without a query expects no record and so does not use it.
  auto turn = [](auto fill) {
    return make<TurnReceivedStruct>([&](auto& t) {
      t.tableId = "t@x.test";
      fill(t);
    });
  };
  // The timer fields depend on whether the timeout element is there, not on its value: without it
  // both times stay at their defaults, while an unreadable one still sets them.
  checkRows<TurnReceivedStruct>(
      {
          {"whole turn", head + "<playerturn>a</playerturn><msg><text>play (__)</text><text1>now</text1>"
                                "<cardval>27</cardval></msg><timeout>15000</timeout></query></iq>",
           turn([](auto& t) {
             t.playerTurn = "a";
             t.text = "play (__)";
             t.text1 = "now";
             t.cardValue = 27;
             // The start is the moment of reading, since this push sends only the time left and no
             // full length. The table info push sends both and can place the start in the past.
             t.turnStartTime = kNow;
             t.turnEndTime = kNow + 15.0;
             t.timeout = 15000;
           })},
          {"fractional milliseconds", head + "<timeout>15000.5</timeout></query></iq>", turn([](auto& t) {
             t.turnStartTime = kNow;
             // The end time keeps the half millisecond, 15000.5 / 1000 = 15.0005 s, while timeout
             // holds whole milliseconds and drops it.
             t.turnEndTime = kNow + 15.0005;
             t.timeout = 15000;
           })},
          {"text only; cardval outside msg ignored",
           head + "<msg><text>x</text></msg><cardval>3</cardval></query></iq>",
           turn([](auto& t) { t.text = "x"; })},
          {"timeout not a number: starts and ends now", head + "<timeout>soon</timeout></query></iq>",
           turn([](auto& t) {
             // The text soon counts as 0 ms, so the turn is over as soon as it starts. timeout
             // stays at its default.
             t.turnStartTime = kNow;
             t.turnEndTime = kNow;
           })},
          {"no timeout", head + "</query></iq>", turn([](auto&) {})},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readPlayerTurn(iq, kNow); });
}

TEST(FinalResultPushTest, Reads) {
  const std::string head = "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:result'>";
  // Three outcomes have to stay apart: no query gives no record, a query without a result gives a
  // record with the table id only, and an empty result gives a list with no rows.
  checkRows<ResultScreenInfo>(
      {
          {"rows and their texts",
           head + "<result><player><playerid>a</playerid><wonmoney>-20</wonmoney><rank>4</rank>"
                  "<extrachipsdeducted>50</extrachipsdeducted></player>"
                  "<player><playerid>b</playerid><cheatclaimamount>200</cheatclaimamount></player>"
                  "<player><extrachipsdeducted>5</extrachipsdeducted><cheatclaimamount>7</cheatclaimamount></player>"
                  "</result><newroundstarttimer>12000</newroundstarttimer></query></iq>",
           make<ResultScreenInfo>([](auto& r) {
             r.tableId = "t@x.test";
             // The last member is a text made from the amounts. A deduction appears only in that
             // text, as in 50 XP deducted, while a cheat claim is also kept as a number. When a
             // player has both, as in the third row, the cheat text wins and the deduction of 5
             // shows nowhere.
             r.finalResults = std::vector<FinalResult>{
                 FinalResult{4, -20, 0, "a", "50 XP deducted"},
                 FinalResult{0, 0, 200, "b", "+200 cheat amount"},
                 FinalResult{0, 0, 7, "", "+7 cheat amount"},
             };
             // Only the time left is read here, so the timer starts at kNow and ends 12000 ms
             // later.
             r.nextRoundTimerStart = kNow;
             r.nextRoundStartTime = kNow + 12.0;
           })},
          {"result without rows is empty, not absent", head + "<result/></query></iq>",
           make<ResultScreenInfo>([](auto& r) {
             // The table info push drops a result without rows; this reader keeps it as an empty
             // list, so the two must not be made to share that rule.
             r.tableId = "t@x.test";
             r.finalResults = std::vector<FinalResult>{};
           })},
          {"no result", head + "</query></iq>", make<ResultScreenInfo>([](auto& r) { r.tableId = "t@x.test"; })},
          {"no query", "<iq type='set' id='1'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readFinalResult(iq, kNow); });
}

TEST(LeaveMessagesTest, AnswerAndPlayerLeftRead) {
  // Carries the ok flag beside the stanza, since readLeaveAnswer is told of success or failure and
  // does not work it out from the type attribute alone. The text returned means different things:
  // the bare table address on success, the error on failure.
  struct Case {
    const char* name;
    bool ok;
    const char* xml;
    std::optional<std::string> expected;
  } cases[] = {
      {"success gives the bare table", true,
       "<iq type='result' id='1' from='t@x.test/r'><query xmlns='mcg:iq:leavetable'/></iq>", std::string("t@x.test")},
      {"success without query", true, "<iq type='result' id='1' from='t@x.test/r'/>", std::nullopt},
      {"error inside the query", false,
       "<iq type='error' id='1'><query xmlns='mcg:iq:leavetable'><error>in game</error></query>"
       "<error xmlns='mcg:iq:leavetable'>outer</error></iq>",
       std::string("in game")},
      {"error beside the query", false, "<iq type='error' id='1'><error xmlns='mcg:iq:leavetable'>outer</error></iq>",
       std::string("outer")},
      {"no error anywhere", false, "<iq type='error' id='1'><query xmlns='mcg:iq:leavetable'/></iq>", std::nullopt},
  };
  // Looped by hand because checkRows passes its reader only the stanza, and ok changes from row to
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto iq = taskstest::parseStanza(c.xml);
    // Stops the test on a stanza that did not parse, so a typing slip in a row is not mistaken for
    // a reader that found nothing.
    ASSERT_TRUE(iq);
    std::unique_ptr<std::string> got = protocol::readLeaveAnswer(c.ok, iq.get());
    // Has to be an ASSERT: if it let the test go on with a result where none was expected, the
    // comparison below would dereference an empty optional.
    ASSERT_EQ(bool(got), bool(c.expected));
    if (got) {
      EXPECT_EQ(*got, *c.expected);
    }
  }

  const std::string me = "me@guest.tivoka.test";
  // The server's response is kept only when the player who left is us. For someone else it is
  // replaced by a fixed text, so bye is lost. A missing playerid counts as someone else, and a
  // missing response for us gives empty text, not the fixed one.
  checkRows<PlayerLeftInfo>(
      {
          {"someone else", "<iq type='set' id='1'><query xmlns='mcg:iq:playerleft'><playerid>o@x</playerid>"
                           "<response>bye</response></query></iq>",
           PlayerLeftInfo{"o@x", "other player left", ""}},
          {"us", "<iq type='set' id='1'><query xmlns='mcg:iq:playerleft'><playerid>me@guest.tivoka.test</playerid>"
                 "<response>You left</response></query></iq>",
           PlayerLeftInfo{me, "You left", ""}},
          {"us without response", "<iq type='set' id='1'><query xmlns='mcg:iq:playerleft'>"
                                  "<playerid>me@guest.tivoka.test</playerid></query></iq>",
           PlayerLeftInfo{me, "", ""}},
          {"nobody named is not us", "<iq type='set' id='1'><query xmlns='mcg:iq:playerleft'/></iq>",
           PlayerLeftInfo{"", "other player left", ""}},
      },
      [&](const buzz::XmlElement* iq) { return protocol::readPlayerLeft(iq, me); });
}

TEST(StandUpAndKillTest, Read) {
  // The text of the element decides here, so false means false; in the table info push the mere
  // presence of standupnextround counts as a wish. On an error the query is ignored, and the table
  // id stays empty even though the stanza names its sender. A query without the inner element
  // gives no record.
  checkRows<StandUpData>(
      {
          {"confirmed false", "<iq type='result' id='1' from='t@x.test/r'><query xmlns='mcg:iq:standupnextround'>"
                              "<standupnextround>false</standupnextround></query></iq>",
           StandUpData{false, "", "t@x.test"}},
          {"confirmed true", "<iq type='result' id='1' from='t@x.test/r'><query xmlns='mcg:iq:standupnextround'>"
                             "<standupnextround>true</standupnextround></query></iq>",
           StandUpData{true, "", "t@x.test"}},
          {"error wins over the query",
           "<iq type='error' id='1' from='t@x.test'><error xmlns='mcg:iq:standupnextround'>late</error>"
           "<query xmlns='mcg:iq:standupnextround'><standupnextround>true</standupnextround></query></iq>",
           StandUpData{false, "late", ""}},
          {"nothing to read", "<iq type='error' id='1'><query xmlns='mcg:iq:standupnextround'/></iq>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readStandUpAnswer(iq); });

  // A table update without a kill element yields no record, which keeps other updates from being
  // taken for the end of the table.
  checkRows<std::string>(
      {
          {"kill", "<iq type='set' id='1'><query xmlns='mcg:iq:tableupdate'><kill>gone</kill></query></iq>",
           std::string("gone")},
          {"no kill", "<iq type='set' id='1'><query xmlns='mcg:iq:tableupdate'/></iq>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readTableKill(iq); });

  // Each member is filled on its own, so a push with only the flow leaves the other two empty. The
  // element name probablity_table has to keep this spelling to match the stanza.
  checkRows<Debug_Struct>(
      {
          {"flow only", "<iq type='set' id='1'><query xmlns='mcg:iq:bot_debug'><debug_flow>f</debug_flow></query></iq>",
           Debug_Struct{"", "f", ""}},
          {"all", "<iq type='set' id='1'><query xmlns='mcg:iq:bot_debug'><probablity_table>p</probablity_table>"
                  "<debug_flow>f</debug_flow><player_name>bot</player_name></query></iq>",
           Debug_Struct{"p", "f", "bot"}},
          {"no query", "<iq type='set' id='1'/>", Debug_Struct{}},
      },
      [](const buzz::XmlElement* iq) { return protocol::readBotDebug(iq); });
}

// Gives the request tests a connection to build tasks on and a way to see the stanza a task has
// prepared, without waiting for an answer.
class TableRequestsTest : public ::testing::Test {
 protected:
  // Replaces the request id, which is not fixed, with {id} so the whole stanza can be compared as
  // text. Call the task's own request method first, as that prepares the packet printed here. It
  // works for a task type that offers Packet() and RequestId().
  template <typename Task>
  std::string wire(const Task& task) {
    return taskstest::printedWithoutId(*task.Packet(), task.RequestId());
  }
  // A fixture member, so it outlives the tasks, which are locals of the test body and hold on to
  // its client.
  testsupport::FakeXmppConnection connection_;
};

// The comparison is on exact text, so the order of attributes counts, and so does the namespace
// repeated on child elements: leaving it off a child changes the printed stanza and fails the
// test.
TEST_F(TableRequestsTest, RequestsSendTheirExactPayloads) {
  CheatClaimTask claim(connection_.client);
  // The table address is sent on as given, resource included. Requests do not cut it to the bare
  // form the readers store.
  claim.CheatClaimInfo("t@x.test/r", "cheat@x.test");
  EXPECT_EQ(wire(claim),
            "<iq type=\"set\" to=\"t@x.test/r\" id=\"{id}\"><query xmlns=\"mcg:iq:claimcheater\">"
            "<cheater xmlns=\"mcg:iq:claimcheater\">cheat@x.test</cheater></query></iq>");

  PlayerLeaveTableTask leave(connection_.client);
  leave.LeaveTable("t@x.test");
  EXPECT_EQ(wire(leave),
            "<iq type=\"set\" to=\"t@x.test\" id=\"{id}\"><query xmlns=\"mcg:iq:leavetable\"/></iq>");

  // Both values must be written out as words; a false is sent as false and not by leaving the
  // element away. Each pass builds a new task, so no packet is reused.
  for (bool standUp : {false, true}) {
    StandUpForNextRoundTask task(connection_.client);
    task.getStandUpSuccess("t@x.test", standUp);
    EXPECT_EQ(wire(task), std::string("<iq type=\"set\" to=\"t@x.test\" id=\"{id}\"><query "
                                      "xmlns=\"mcg:iq:standupnextround\"><standupnextround "
                                      "xmlns=\"mcg:iq:standupnextround\">") +
                              (standUp ? "true" : "false") + "</standupnextround></query></iq>");
  }

  StartPrivateTable start(connection_.client);
  // Game type 0 goes out as the word pro. Other numbers are not covered by this test.
  start.startPrivateTable("t@x.test", 0);
  EXPECT_EQ(wire(start),
            "<iq type=\"set\" to=\"t@x.test\" id=\"{id}\"><query xmlns=\"mcg:iq:startrequest\">"
            "<gametype xmlns=\"mcg:iq:startrequest\">pro</gametype></query></iq>");
}

}  // namespace
