/*
 * Reads three pushes into records: seats, the player's money and level, and the hands of the
 * testing push. Each listener's constructor names the query of one namespace, and the reader for
 * that namespace walks it. No reader returns null; the seat and testing readers give an empty
 * container when their query is missing. The money reader also takes the current time, because the
 * push sends a time left and the record keeps an end time.
 */
#include "GameLib/tasks/TableUpdateMessages.h"

#include <cmath>

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;
using protocol::numberIfPresent;
using protocol::textIfPresent;

namespace {

// The three pushes share local names such as "player" and "level", but a QName includes its
// namespace, so a name from one group does not match an element of another.
const std::string kNsSeat = "mcg:iq:seatupdate";
const QName QN_SEAT_QUERY = name(kNsSeat, "query");
const QName QN_SEAT_PLAYER = name(kNsSeat, "player");
const QName QN_SEAT_PLAYERID = name(kNsSeat, "playerid");
const QName QN_SEAT_INDEX = name(kNsSeat, "index");
const QName QN_SEAT_MONEY = name(kNsSeat, "money");
const QName QN_SEAT_LEVEL = name(kNsSeat, "level");
const QName QN_SEAT_CARDCOUNT = name(kNsSeat, "cardcount");
const QName QN_SEAT_RANK = name(kNsSeat, "rank");
const QName QN_SEAT_NAME = name(kNsSeat, "name");

const std::string kNsMoney = "mcg:iq:updatemoney";
const QName QN_MONEY_QUERY = name(kNsMoney, "query");
const QName QN_MONEY_MONEY = name(kNsMoney, "money");
const QName QN_MONEY_MESSAGE = name(kNsMoney, "message");
const QName QN_MONEY_LEVEL = name(kNsMoney, "level");
const QName QN_MONEY_DEEPLINK = name(kNsMoney, "deeplink_playstore");
const QName QN_MONEY_TIMELEFT = name(kNsMoney, "time_left");
const QName QN_MONEY_MAXLEVEL = name(kNsMoney, "maxlevel");
const QName QN_MONEY_TUTORIAL = name(kNsMoney, "web_tutorial");

const std::string kNsTesting = "mcg:iq:testing";
const QName QN_TESTING_QUERY = name(kNsTesting, "query");
const QName QN_TESTING_PLAYER = name(kNsTesting, "player");
const QName QN_TESTING_PLAYERID = name(kNsTesting, "playerid");
const QName QN_TESTING_HANDCARDS = name(kNsTesting, "handcards");
const protocol::CardNames kTestingCards(kNsTesting);

}  // namespace

namespace protocol {

std::unique_ptr<std::vector<PlayerInfoStruct>> readSeatUpdate(const XmlElement* iq) {
  auto seats = std::make_unique<std::vector<PlayerInfoStruct>>();
  const XmlElement* query = child(iq, QN_SEAT_QUERY);
  if (!query) return seats;
  for (const XmlElement* player = query->FirstNamed(QN_SEAT_PLAYER); player;
       player = player->NextNamed(QN_SEAT_PLAYER)) {
    PlayerInfoStruct seat;
    textIfPresent(player, QN_SEAT_PLAYERID, seat.playerId);
    // Converted only when the element is there, so a seat without an index keeps the record's
    // default.
    if (has(player, QN_SEAT_INDEX)) seat.seatIndex = seatIndexText(childText(player, QN_SEAT_INDEX));
    textIfPresent(player, QN_SEAT_MONEY, seat.money);
    textIfPresent(player, QN_SEAT_LEVEL, seat.level);
    numberIfPresent(player, QN_SEAT_CARDCOUNT, seat.cardCount);
    textIfPresent(player, QN_SEAT_RANK, seat.rank);
    textIfPresent(player, QN_SEAT_NAME, seat.name);
    // Seats are listed in packet order, and a player sent twice appears twice.
    seats->push_back(std::move(seat));
  }
  return seats;
}

std::unique_ptr<UpdateMoneyStruct> readMoneyUpdate(const XmlElement* iq, double now) {
  auto record = std::make_unique<UpdateMoneyStruct>();
  const XmlElement* query = child(iq, QN_MONEY_QUERY);
  textIfPresent(query, QN_MONEY_MONEY, record->money);
  textIfPresent(query, QN_MONEY_MESSAGE, record->message);
  textIfPresent(query, QN_MONEY_LEVEL, record->level);
  // The element's presence alone creates softUpdateInfo. The push fills only the link; the first
  // field is an empty string.
  if (has(query, QN_MONEY_DEEPLINK)) {
    record->softUpdateInfo = SoftUpdateInfo{std::string(), childText(query, QN_MONEY_DEEPLINK)};
  }
  // With now at 1000 and 90500 left, the end time is 1090. Without the element endTime keeps its
  // default.
  if (has(query, QN_MONEY_TIMELEFT)) {
    // Whole seconds left, the remainder of the milliseconds dropped.
    record->endTime = now + number(childText(query, QN_MONEY_TIMELEFT)) / 1000;
  }
  textIfPresent(query, QN_MONEY_MAXLEVEL, record->maxLevel);
  textIfPresent(query, QN_MONEY_TUTORIAL, record->webTutorial);
  return record;
}

std::unique_ptr<TestingCardMap> readTestingCards(const XmlElement* iq) {
  auto hands = std::make_unique<TestingCardMap>();
  const XmlElement* query = child(iq, QN_TESTING_QUERY);
  if (!query) return hands;
  for (const XmlElement* player = query->FirstNamed(QN_TESTING_PLAYER); player;
       player = player->NextNamed(QN_TESTING_PLAYER)) {
    // The cards are read before the player id is checked; a hand without an id has no key in the
    // map and is dropped.
    std::vector<BaseCard> cards =
        readCards(child(player, QN_TESTING_HANDCARDS), kTestingCards, CardRule::kEveryCard);
    // A later hand of the same player replaces the earlier one.
    if (has(player, QN_TESTING_PLAYERID)) {
      (*hands)[childText(player, QN_TESTING_PLAYERID)] = std::move(cards);
    }
  }
  return hands;
}

}  // namespace protocol

// The name has to be the one readSeatUpdate looks for. With another one the reader would find no
// query and report an empty seat list.
SeatUpdate::SeatUpdate(talk_base::TaskParent* parent) : XmppListenerTask(parent, QN_SEAT_QUERY) {}

UpdateMoneyListenerTask::UpdateMoneyListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_MONEY_QUERY) {}

TestingCardInfoTask::TestingCardInfoTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_TESTING_QUERY) {}
