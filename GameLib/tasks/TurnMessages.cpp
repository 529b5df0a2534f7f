/*
 * Turns a pushed player-turn IQ into a TurnReceivedStruct, with the timeout converted to start and
 * end times on the caller's clock. The listener registers for the query element, and its base
 * template posts the finished record to the main-thread callback.
 */
#include "GameLib/tasks/TurnMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;

namespace {

const std::string kNsTurn = "mcg:iq:playerturn";
const QName QN_TURN_QUERY = name(kNsTurn, "query");
const QName QN_TURN_PLAYERTURN = name(kNsTurn, "playerturn");
const QName QN_TURN_MSG = name(kNsTurn, "msg");
const QName QN_TURN_TEXT = name(kNsTurn, "text");
const QName QN_TURN_TEXT1 = name(kNsTurn, "text1");
const QName QN_TURN_CARDVAL = name(kNsTurn, "cardval");
const QName QN_TURN_TIMEOUT = name(kNsTurn, "timeout");

}  // namespace

namespace protocol {

std::unique_ptr<TurnReceivedStruct> readPlayerTurn(const XmlElement* iq, double now) {
  const XmlElement* query = child(iq, QN_TURN_QUERY);
  // With null the listener template posts nothing to the callback, though the IQ still counts as
  // handled.
  if (!query) return nullptr;
  auto record = std::make_unique<TurnReceivedStruct>();
  record->tableId = bareFrom(iq);
  textIfPresent(query, QN_TURN_PLAYERTURN, record->playerTurn);
  const XmlElement* msg = child(query, QN_TURN_MSG);
  textIfPresent(msg, QN_TURN_TEXT, record->text);
  textIfPresent(msg, QN_TURN_TEXT1, record->text1);
  numberIfPresent(msg, QN_TURN_CARDVAL, record->cardValue);
  if (const XmlElement* timeout = child(query, QN_TURN_TIMEOUT)) {
    record->turnStartTime = now;
    // The pushed timeout is in milliseconds and now is in seconds: now 100 with timeout 15000 ends
    // the turn at 115.
    record->turnEndTime = now + decimal(timeout->BodyText()) / 1000;
    record->timeout = number(timeout->BodyText());
  }
  return record;
}

}  // namespace protocol

PlayerTurnListenerTask::PlayerTurnListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_TURN_QUERY) {}
