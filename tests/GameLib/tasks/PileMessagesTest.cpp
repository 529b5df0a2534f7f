/*
 * Checks the readers that turn pile and card stanzas into records, and the two requests that throw
 * and pick a card. A reader test hands checkRows a table of named rows, a stanza text beside the
 * record expected from it, and a lambda that calls the reader. Expected records come from piles,
 * card and targetPile or from small local lambdas, so a row states just what differs. The request
 * test goes the other way: it fills in a task over a fake connection and compares the packet as
 * text, with the id blanked out. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "GameLib/tasks/PileMessages.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

using taskstest::card;
using taskstest::checkRows;
using taskstest::Row;
using taskstest::targetPile;

// Player and error default to empty because most rows expect neither. A row that passes an empty
// table id expects the reader to leave the table unset.
PileVector piles(std::string tableId, std::vector<PileInfo> list, std::string playerId = "",
                 std::string error = "") {
  PileVector v;
  v.tableId = std::move(tableId);
  v.piles = std::move(list);
  v.playerId = std::move(playerId);
  v.error = std::move(error);
  return v;
}

TEST(PileInfoPushTest, Reads) {
  PileInfo full;
  full.open = true;
  full.visible = true;
  full.pickable = true;
  full.shape = 1;
  full.pileId = 4;
  full.movable = true;
  full.turnable = true;
  full.magnetic = true;
  full.addable = true;
  full.deckOfCards = true;
  full.row = 2;
  full.column = -3;
  // Three cards are in the stanza and two are expected. Base value 27 is 2 * 13 + 1, which gives 3
  // and 1. Card 8 has an empty base value and is dropped, while the card with base value 0 is
  // kept, its missing id read as 0.
  full.cards = {card(7, 3, 1), card(0, 0, 0)};
  // Absent elements read as empty texts: 0, not the creation value -1.
  PileInfo bare;
  bare.row = 0;
  bare.column = 0;
  bare.pileId = 0;
  bare.addable = true;
  // An unchanged copy of bare: "True", " true", "true " and an empty element must all read as
  // false, without trimming or folding of case.
  PileInfo notTrue = bare;

  // The sender has the resource /res, and the expected table id does not: the reader keeps the
  // bare address.
  const std::string head = "<iq type='set' id='1' from='t1@tables.tivoka.test/res'><query xmlns='mcg:iq:pileinfo'>";
  // The table comes from the sender, so a stanza without query still gives a record with its table
  // and no piles. The readers in the next test treat a missing query differently.
  checkRows<PileVector>(
      {
          {"every field", head +
               "<pile><pileopen>true</pileopen><visibility>true</visibility><pilepickable>true</pilepickable>"
               "<pileshape>Linear</pileshape><pileid>4</pileid><pilemovable>true</pilemovable>"
               "<pileturnable>true</pileturnable><pilemagnetic>true</pilemagnetic><pileaddable>false</pileaddable>"
               "<deckofcards>true</deckofcards><row>2</row><column>-3</column><pileofcards>"
               "<card><cardid>7</cardid><cardbasevalue>27</cardbasevalue></card>"
               "<card><cardbasevalue></cardbasevalue><cardid>8</cardid></card>"
               "<card><cardbasevalue>0</cardbasevalue></card>"
               "</pileofcards></pile></query></iq>",
           piles("t1@tables.tivoka.test", {full})},
          {"flags only for exact true", head +
               "<pile><pileopen>True</pileopen><visibility> true</visibility><pilepickable>true </pilepickable>"
               "<pilemovable/></pile></query></iq>",
           piles("t1@tables.tivoka.test", {notTrue})},
          {"two piles in order, no cards", head + "<pile><pileid>1</pileid></pile><pile><pileid>2</pileid>"
               "<pileofcards/></pile></query></iq>",
           [&] {
             // Copies of bare that differ in the id alone. A pile without pileofcards and one with
             // an empty pileofcards both end up without cards. The lambda is called on the spot
             // because a row needs a single expression.
             PileInfo a = bare, b = bare;
             a.pileId = 1;
             b.pileId = 2;
             return piles("t1@tables.tivoka.test", {a, b});
           }()},
          {"no pile", head + "</query></iq>", piles("t1@tables.tivoka.test", {})},
          {"no query still yields the table", "<iq type='set' id='1' from='tables.tivoka.test/x'/>",
           piles("tables.tivoka.test", {})},
          {"other namespace's piles are not ours", head + "<pile xmlns='mcg:iq:other'/></query></iq>",
           piles("t1@tables.tivoka.test", {})},
      },
      [](const buzz::XmlElement* iq) { return protocol::readPileInfo(iq); });
}

TEST(PileModelAndTurnMissedPushTest, Read) {
  // The record has room for one player, so a later pile's playerid replaces an earlier one: a,
  // then b. The third pile names nobody and leaves b in place. Base value 13 gives 1 and 13, the
  // last of the first thirteen. A card with no cardbasevalue element is kept with zeros, unlike
  // the empty element in the test above.
  checkRows<PileVector>(
      {
          {"last pile's player wins",
           "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:updatemodelhandcard'>"
           "<pile><playerid>a</playerid><topile>1</topile><card><cardid>3</cardid><cardbasevalue>13</cardbasevalue></card></pile>"
           "<pile><playerid>b</playerid><topile>2</topile><card><cardid>4</cardid></card></pile>"
           "<pile><topile>3</topile></pile></query></iq>",
           piles("t@x.test",
                 {targetPile(1, {card(3, 1, 13)}), targetPile(2, {card(4, 0, 0)}), targetPile(3, {})}, "b")},
          {"no query: empty, no table", "<iq type='set' id='1' from='t@x.test'/>", piles("", {})},
      },
      [](const buzz::XmlElement* iq) { return protocol::readPileModelUpdate(iq); });

  // Here the player stands directly under the query, beside the pile. Without a query the reader
  // returns no record at all, where the model update returns an empty one. Base value 14 starts
  // the second thirteen and gives 2 and 1.
  checkRows<PileVector>(
      {
          {"player under query",
           "<iq type='set' id='1' from='t@x.test/r'><query xmlns='mcg:iq:turnmissedlistener'>"
           "<playerid>p@x.test</playerid><pile><topile>5</topile><card><cardid>1</cardid>"
           "<cardbasevalue>14</cardbasevalue></card></pile></query></iq>",
           piles("t@x.test", {targetPile(5, {card(1, 2, 1)})}, "p@x.test")},
          {"no query: no record", "<iq type='set' id='1' from='t@x.test'/>", std::nullopt},
      },
      [](const buzz::XmlElement* iq) { return protocol::readTurnMissed(iq); });
}

TEST(CardThrownTest, AnswersRead) {
  // The answer has a sender, yet the expected table id is empty: this reader does not fill it in.
  // cardid and cardbasevalue may come in either order. An error text counts when its element is a
  // direct child of the iq and in the request's namespace; other errors leave the text empty. Even
  // a bare iq gives a record, not a missing one.
  checkRows<PileVector>(
      {
          {"two piles",
           "<iq type='result' id='1' from='t@x.test/r'><query xmlns='mcg:iq:cardthrown'>"
           "<pile><topile>3</topile><card><cardbasevalue>27</cardbasevalue><cardid>7</cardid></card>"
           "<card><cardid>9</cardid><cardbasevalue>52</cardbasevalue></card></pile>"
           "<pile><topile>4</topile></pile></query></iq>",
           piles("", {targetPile(3, {card(7, 3, 1), card(9, 4, 13)}), targetPile(4, {})})},
          {"error beside the query",
           "<iq type='error' id='1'><query xmlns='mcg:iq:cardthrown'/><error xmlns='mcg:iq:cardthrown'>"
           "not your turn</error></iq>",
           piles("", {}, "", "not your turn")},
          {"error inside the query is not read",
           "<iq type='error' id='1'><query xmlns='mcg:iq:cardthrown'><error>inside</error></query></iq>",
           piles("", {})},
          {"error in the client namespace is not ours",
           "<iq type='error' id='1'><error type='cancel'>x</error></iq>", piles("", {})},
          {"nothing at all", "<iq type='result' id='1'/>", piles("", {})},
      },
      [](const buzz::XmlElement* iq) { return protocol::readCardThrownAnswer(iq); });
}

TEST(CardPickedTest, AnswersRead) {
  // What remains of the three cards below: card 5 has an empty base value and is dropped. 2 gives
  // 1 and 2; 52 is 3 * 13 + 13 and gives 4 and 13.
  const std::vector<BaseCard> two = {card(1, 1, 2), card(2, 4, 13)};
  const std::string cards =
      "<cards><card><cardid>1</cardid><cardbasevalue>2</cardbasevalue></card>"
      "<card><cardid>5</cardid><cardbasevalue></cardbasevalue></card>"
      "<card><cardid>2</cardid><cardbasevalue>52</cardbasevalue></card></cards>";
  // A pile number of -1 means that the answer named no such pile.
  auto update = [](int from, int to, bool toHand, std::vector<BaseCard> hand, std::vector<PileInfo> list) {
    HandcardOrPileUpdate u;
    u.fromPile = from;
    u.toPile = to;
    u.toHand = toHand;
    u.handCards = std::move(hand);
    u.piles = std::move(list);
    return u;
  };
  PileInfo fromWithLayout;
  fromWithLayout.open = true;
  fromWithLayout.addable = false;
  fromWithLayout.shape = 1;
  fromWithLayout.pileId = 3;  // no pileid: the from-pile's number
  fromWithLayout.row = 1;
  // The layout in the answer has no column, which reads as 0.
  fromWithLayout.column = 0;
  fromWithLayout.cards = two;

  // The same cards go wherever the answer points: to the from-pile, to the to-pile, or to the hand
  // when tohand is exactly "true". With two piles both get the full list, from-pile first. If
  // nothing is named, the cards are dropped. An error or a missing query leaves the whole record
  // at its starting values, even when a from-pile was given.
  checkRows<HandcardOrPileUpdate>(
      {
          {"from-pile without layout",
           "<iq type='result' id='1'><frompile xmlns='mcg:iq:cardpicked'>3</frompile>"
           "<query xmlns='mcg:iq:cardpicked'>" + cards + "</query></iq>",
           update(3, -1, false, {}, {targetPile(3, two)})},
          {"from-pile, layout and to-pile each with own cards",
           "<iq type='result' id='1'><frompile xmlns='mcg:iq:cardpicked'>3</frompile>"
           "<pile xmlns='mcg:iq:cardpicked'><pileopen>true</pileopen><pileaddable>false</pileaddable>"
           "<visibility>true</visibility><pileshape>linear</pileshape><row>1</row></pile>"
           "<topile xmlns='mcg:iq:cardpicked'>6</topile><query xmlns='mcg:iq:cardpicked'>" + cards + "</query></iq>",
           update(3, 6, false, {}, {fromWithLayout, targetPile(6, two)})},
          {"to the hand only",
           "<iq type='result' id='1'><query xmlns='mcg:iq:cardpicked'><tohand>true</tohand>" + cards +
               "</query></iq>",
           update(-1, -1, true, two, {})},
          {"tohand not exactly true",
           "<iq type='result' id='1'><query xmlns='mcg:iq:cardpicked'><tohand>TRUE</tohand>" + cards +
               "</query></iq>",
           update(-1, -1, false, {}, {})},
          {"error stops the reader",
           "<iq type='error' id='1'><frompile xmlns='mcg:iq:cardpicked'>3</frompile>"
           "<error xmlns='mcg:iq:cardpicked'/><query xmlns='mcg:iq:cardpicked'><tohand>true</tohand>" + cards +
               "</query></iq>",
           update(-1, -1, false, {}, {})},
          {"no query", "<iq type='result' id='1'><frompile xmlns='mcg:iq:cardpicked'>3</frompile></iq>",
           update(-1, -1, false, {}, {})},
      },
      [](const buzz::XmlElement* iq) { return protocol::readCardPickAnswer(iq); });
}

// Gives the tasks a client to be built with. They are not started, so nothing is written to the
// socket.
class PileRequestsTest : public ::testing::Test {
 protected:
  testsupport::FakeXmppConnection connection_;
};

// Every payload element is built in its namespace by default, so each one
// carries the declaration on the wire.
TEST_F(PileRequestsTest, ThrowAndPickSendTheirExactPayloads) {
  CardThrownTask thrown(connection_.client);
  // The arguments are not in wire order: 27 is the base value, 3 the pile and 7 the card id. They
  // are three plain numbers, so a swapped pair would compile and show up only in this text. The
  // resource /r stays in the address.
  thrown.SendPileInfo("t1@tables.tivoka.test/r", 27, 3, 7);
  EXPECT_EQ(taskstest::printedWithoutId(*thrown.Packet(), thrown.RequestId()),
            "<iq type=\"set\" to=\"t1@tables.tivoka.test/r\" id=\"{id}\"><query xmlns=\"mcg:iq:cardthrown\">"
            "<pile xmlns=\"mcg:iq:cardthrown\"><topile xmlns=\"mcg:iq:cardthrown\">3</topile>"
            "<card xmlns=\"mcg:iq:cardthrown\"><cardid xmlns=\"mcg:iq:cardthrown\">7</cardid>"
            "<cardbasevalue xmlns=\"mcg:iq:cardthrown\">27</cardbasevalue></card></pile></query></iq>");

  CardPicked picked(connection_.client);
  // Of the three numbers just the last, 5, reaches the wire, as the from-pile; 11 and 12 must not
  // appear.
  picked.sendPickSuccess("t1@tables.tivoka.test", 11, 12, 5);
  EXPECT_EQ(taskstest::printedWithoutId(*picked.Packet(), picked.RequestId()),
            "<iq type=\"set\" to=\"t1@tables.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:cardpicked\">"
            "<frompile xmlns=\"mcg:iq:cardpicked\">5</frompile></query></iq>");
}

}  // namespace
