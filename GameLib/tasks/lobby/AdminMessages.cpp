/*
 * Reads a pushed admin message into one AdminMessageInfo, for a listener that takes the IQs
 * carrying the admin query element. Single fields are copied when present, and repeated loyalty
 * elements become a map from day to amount. The reader returns a record even if it found no field,
 * so the listener template posts one for every matching push while a callback is set.
 */
#include "GameLib/tasks/lobby/AdminMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;
using protocol::number;
using protocol::textIfPresent;

namespace {

const std::string kNsAdmin = "zorva:game:adminmessage";
const QName QN_ADMIN_QUERY = name(kNsAdmin, "query");
const QName QN_ADMIN_MESSAGE = name(kNsAdmin, "message");
const QName QN_ADMIN_TYPE = name(kNsAdmin, "type");
const QName QN_ADMIN_TODAY = name(kNsAdmin, "today");
const QName QN_ADMIN_OFFER = name(kNsAdmin, "offer");
const QName QN_ADMIN_TIMELEFT = name(kNsAdmin, "time_left");
const QName QN_ADMIN_LOYALTY = name(kNsAdmin, "loyalty_bonus");
const QName QN_ADMIN_DAY = name(kNsAdmin, "day");
const QName QN_ADMIN_AMOUNT = name(kNsAdmin, "amount");
const QName QN_ADMIN_HEADING = name(kNsAdmin, "heading");
const QName QN_ADMIN_SUBHEADING = name(kNsAdmin, "subheading");
const QName QN_ADMIN_POSITIVE = name(kNsAdmin, "positivebtn");
const QName QN_ADMIN_NEGATIVE = name(kNsAdmin, "negativebtn");
const QName QN_ADMIN_ACTIONURL = name(kNsAdmin, "action_url");

}  // namespace

namespace protocol {

std::unique_ptr<AdminMessageInfo> readAdminMessage(const XmlElement* iq) {
  auto record = std::make_unique<AdminMessageInfo>();
  const XmlElement* query = child(iq, QN_ADMIN_QUERY);
  textIfPresent(query, QN_ADMIN_HEADING, record->heading);
  textIfPresent(query, QN_ADMIN_SUBHEADING, record->subheading);
  textIfPresent(query, QN_ADMIN_POSITIVE, record->positiveButton);
  textIfPresent(query, QN_ADMIN_ACTIONURL, record->actionUrl);
  textIfPresent(query, QN_ADMIN_NEGATIVE, record->negativeButton);
  textIfPresent(query, QN_ADMIN_MESSAGE, record->message);
  textIfPresent(query, QN_ADMIN_TYPE, record->type);
  // Numbers past 32 bits are clamped: no pushed value may stop the client.
  numberIfPresent(query, QN_ADMIN_TODAY, record->today);
  textIfPresent(query, QN_ADMIN_OFFER, record->offer);
  numberIfPresent(query, QN_ADMIN_TIMELEFT, record->timeLeft);
  // The query is dereferenced here, so the loop needs its own null check and is skipped without
  // one. Days 2, 1, 2 with amounts 20, 10, 50 give 1 to 10 and 2 to 20: emplace leaves an existing
  // key alone, and the map keeps the days ascending.
  for (const XmlElement* e = query ? query->FirstNamed(QN_ADMIN_LOYALTY) : nullptr; e;
       e = e->NextNamed(QN_ADMIN_LOYALTY)) {
    // The first pair of a day wins.
    record->loyaltyBonus.emplace(number(childText(e, QN_ADMIN_DAY)), number(childText(e, QN_ADMIN_AMOUNT)));
  }
  return record;
}

}  // namespace protocol

namespace talk_common {

// The name passed to the base decides which IQs this listener claims; for others HandleStanza
// returns false.
GameAdminMessageListenerTask::GameAdminMessageListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_ADMIN_QUERY) {}

}  // namespace talk_common
