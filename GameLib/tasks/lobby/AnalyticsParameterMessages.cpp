/*
 * Copies the analytics push into an AnalyticsParameter record of plain strings. The task's
 * constructor hands the query's qualified name to XmppListenerTask, and its ExtractFromPacket
 * passes the packet to readAnalyticsParameter, which reads one child element per field. Both steps
 * use the same query constant, so what the task listens for and what the reader looks up stay in
 * step.
 */
#include "GameLib/tasks/lobby/AnalyticsParameterMessages.h"

using buzz::QName;
using protocol::child;
using protocol::name;
using protocol::textIfPresent;

namespace {

// Must stay above the names: constants in one source file are initialized in the order they are
// written, and each name below is built from this string.
const std::string kNsAnalytics = "game:iq:analyticsparameters";
const QName QN_ANALYTICS_QUERY = name(kNsAnalytics, "query");
const QName QN_ANALYTICS_LEVEL = name(kNsAnalytics, "level");
const QName QN_ANALYTICS_CHIPS = name(kNsAnalytics, "chips");
const QName QN_ANALYTICS_PAID = name(kNsAnalytics, "is_paid_user");
const QName QN_ANALYTICS_FIRST_LOGIN = name(kNsAnalytics, "is_first_time_login");
const QName QN_ANALYTICS_KEYS_URL = name(kNsAnalytics, "keys_ini_url");
const QName QN_ANALYTICS_EVENTS_URL = name(kNsAnalytics, "events_ini_url");

}  // namespace

namespace protocol {

std::unique_ptr<AnalyticsParameter> readAnalyticsParameter(const buzz::XmlElement* iq) {
  auto record = std::make_unique<AnalyticsParameter>();
  const buzz::XmlElement* query = child(iq, QN_ANALYTICS_QUERY);
  if (!query) return record;
  textIfPresent(query, QN_ANALYTICS_LEVEL, record->level);
  textIfPresent(query, QN_ANALYTICS_CHIPS, record->chips);
  textIfPresent(query, QN_ANALYTICS_PAID, record->is_paid_user);
  textIfPresent(query, QN_ANALYTICS_FIRST_LOGIN, record->is_first_time_login);
  textIfPresent(query, QN_ANALYTICS_KEYS_URL, record->keys_ini_url);
  textIfPresent(query, QN_ANALYTICS_EVENTS_URL, record->events_ini_url);
  return record;
}

}  // namespace protocol

namespace talk_common {

AnalyticsParameterTask::AnalyticsParameterTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_ANALYTICS_QUERY) {}

}  // namespace talk_common
