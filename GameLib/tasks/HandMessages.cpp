/*
 * Reads the two pushes that begin play: the dealt cards with their display shape, and the game's
 * opening with boot, pot and text lines. Both readers return a record even when the query is
 * absent, so callers must look at the fields rather than test for null.
 */
#include "GameLib/tasks/HandMessages.h"

#include "GameLib/tasks/ConversionMap.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;

namespace {

const std::string kNsHand = "mcg:iq:handcards";
const QName QN_HAND_QUERY = name(kNsHand, "query");
const QName QN_HAND_HANDCARDS = name(kNsHand, "handcards");
const QName QN_HAND_TYPE = name(kNsHand, "type");
const protocol::CardNames kHandCards(kNsHand);

const std::string kNsStart = "mcg:iq:startgame";
const QName QN_START_QUERY = name(kNsStart, "query");
const QName QN_START_BOOT = name(kNsStart, "boot");
const QName QN_START_POTMONEY = name(kNsStart, "pot_money");
const QName QN_START_MSG = name(kNsStart, "msg");
const QName QN_START_ERROR = name(kNsStart, "error");

}  // namespace

namespace protocol {

std::unique_ptr<CardInfo> readHandCards(const XmlElement* iq) {
  auto record = std::make_unique<CardInfo>();
  const XmlElement* query = child(iq, QN_HAND_QUERY);
  // This early return leaves the table id unset too.
  if (!query) return record;
  // Cards come before the shape: reading a card fills the word table, and until it is filled atStr
  // answers 0 for every word.
  record->cards = readCards(child(query, QN_HAND_HANDCARDS), kHandCards, CardRule::kEveryCard);
  record->cardShape = MAP::atStr(childText(query, QN_HAND_TYPE));
  record->tableId = bareFrom(iq);
  return record;
}

std::unique_ptr<GameStartInfo> readGameStart(const XmlElement* iq) {
  auto record = std::make_unique<GameStartInfo>();
  // Set before the query is looked at, so an error record also names its table. The error is
  // considered only when there is no query.
  record->tableId = bareFrom(iq);
  const XmlElement* query = child(iq, QN_START_QUERY);
  if (query) {
    textIfPresent(query, QN_START_BOOT, record->bootValue);
    textIfPresent(query, QN_START_POTMONEY, record->potMoney);
    for (const XmlElement* msg = query->FirstNamed(QN_START_MSG); msg;
         msg = msg->NextNamed(QN_START_MSG)) {
      record->messages.push_back(msg->BodyText());
    }
  } else if (has(iq, QN_START_ERROR)) {
    record->error = childText(iq, QN_START_ERROR);
  }
  return record;
}

}  // namespace protocol

CardInfoTask::CardInfoTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_HAND_QUERY) {}

GameStartListenerTask::GameStartListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_START_QUERY) {}
