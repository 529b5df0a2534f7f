/*
 * Reads two pushes: the one that kills a table, whose text is passed on as it came, and the bot
 * debug one with its three texts. Each listener's constructor names the query that its reader
 * looks for.
 */
#include "GameLib/tasks/TableKillMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;

namespace {

const std::string kNsTableUpdate = "mcg:iq:tableupdate";
const QName QN_TABLEUPDATE_QUERY = name(kNsTableUpdate, "query");
const QName QN_TABLEUPDATE_KILL = name(kNsTableUpdate, "kill");

// Spelled as the server spells it.
const std::string kNsBotDebug = "mcg:iq:bot_debug";
const QName QN_BOTDEBUG_QUERY = name(kNsBotDebug, "query");
const QName QN_BOTDEBUG_TABLE = name(kNsBotDebug, "probablity_table");
const QName QN_BOTDEBUG_FLOW = name(kNsBotDebug, "debug_flow");
const QName QN_BOTDEBUG_NAME = name(kNsBotDebug, "player_name");

}  // namespace

namespace protocol {

std::unique_ptr<std::string> readTableKill(const XmlElement* iq) {
  trace("comes in tableKill task ");
  const XmlElement* kill = child(child(iq, QN_TABLEUPDATE_QUERY), QN_TABLEUPDATE_KILL);
  // A table update without a kill element gives null and so is not taken for a kill. A kill
  // element without text still counts and gives an empty string.
  if (!kill) return nullptr;
  return std::make_unique<std::string>(kill->BodyText());
}

// Returns a record even when the query or some of its fields are missing.
std::unique_ptr<Debug_Struct> readBotDebug(const XmlElement* iq) {
  auto record = std::make_unique<Debug_Struct>();
  const XmlElement* query = child(iq, QN_BOTDEBUG_QUERY);
  record->probabilityTable = childText(query, QN_BOTDEBUG_TABLE);
  record->debugFlow = childText(query, QN_BOTDEBUG_FLOW);
  record->playerName = childText(query, QN_BOTDEBUG_NAME);
  return record;
}

}  // namespace protocol

TableKill::TableKill(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_TABLEUPDATE_QUERY) {}

ProbabilityTableTask::ProbabilityTableTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_BOTDEBUG_QUERY) {}
