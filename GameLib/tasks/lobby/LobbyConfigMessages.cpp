/*
 * Reads four kinds of lobby message into records, with one namespace and one reader for each.
 * Button order, pop-ups and private-table levels are pushes: their listeners' constructors give
 * the base class the query name, and ExtractFromPacket passes the packet to the matching reader.
 * The game configuration is requested by getGameStuff and read by readGameStuff. A reader returns
 * null when the element it starts from is missing, whereas missing children still give a record.
 */
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;
using protocol::textIfPresent;

namespace {

// The namespace string has to stand above the names built from it, because objects in one source
// file are initialised in the order of their definitions.
const std::string kNsButtons = "mcg:iq:buttonorder";
const QName QN_BUTTONS_QUERY = name(kNsButtons, "query");
const QName QN_BUTTONS_BUTTON = name(kNsButtons, "button");
const QName QN_BUTTONS_TYPE = name(kNsButtons, "type");
const QName QN_BUTTONS_INDEX = name(kNsButtons, "index");
const QName QN_BUTTONS_ACTIONURL = name(kNsButtons, "actionurl");
const QName QN_BUTTONS_IMAGEURL = name(kNsButtons, "imageurl");
const QName QN_BUTTONS_BRIGHTNESS = name(kNsButtons, "brightness");
const QName QN_BUTTONS_HASH = name(kNsButtons, "btnhash");

const std::string kNsPopUp = "mcg:iq:displaymsg";
const QName QN_POPUP_QUERY = name(kNsPopUp, "query");
const QName QN_POPUP_MSG = name(kNsPopUp, "msg");
const QName QN_POPUP_BUTTON = name(kNsPopUp, "button");

const std::string kNsLevels = "mcg:iq:privatelevels";
const QName QN_LEVELS_QUERY = name(kNsLevels, "query");
const QName QN_LEVELS_PRIVATE = name(kNsLevels, "private_table");
const QName QN_LEVELS_TABLE = name(kNsLevels, "table");
const QName QN_LEVELS_LEVEL = name(kNsLevels, "level");
const QName QN_LEVELS_CHIPS = name(kNsLevels, "chipsperpoint");
const QName QN_LEVELS_MINAMOUNT = name(kNsLevels, "minamountreq");
const QName QN_LEVELS_MAXPOINTS = name(kNsLevels, "maxpoints");
const QName QN_LEVELS_ERROR = name(kNsLevels, "error");

const std::string kNsConfig = "game:iq:getgameconfig";
const QName QN_CONFIG_QUERY = name(kNsConfig, "query");
const QName QN_CONFIG_TUTORIAL = name(kNsConfig, "tutorial");
const QName QN_CONFIG_TNC = name(kNsConfig, "tnc");
const QName QN_CONFIG_TERMS = name(kNsConfig, "termsandconditions");
const QName QN_CONFIG_HELP = name(kNsConfig, "help");
const QName QN_CONFIG_LUAURL = name(kNsConfig, "luaurl");
const QName QN_CONFIG_LUAHASH = name(kNsConfig, "luahash");

}  // namespace

namespace protocol {

std::unique_ptr<ButtonOrderList> readButtonOrder(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_BUTTONS_QUERY);
  // Null means that there was no query; a query without buttons gives an empty list instead.
  if (!query) return nullptr;
  auto buttons = std::make_unique<ButtonOrderList>();
  for (const XmlElement* b = query->FirstNamed(QN_BUTTONS_BUTTON); b; b = b->NextNamed(QN_BUTTONS_BUTTON)) {
    ButtonOrderStruct button;
    textIfPresent(b, QN_BUTTONS_TYPE, button.type);
    textIfPresent(b, QN_BUTTONS_INDEX, button.index);
    textIfPresent(b, QN_BUTTONS_ACTIONURL, button.actionUrl);
    textIfPresent(b, QN_BUTTONS_IMAGEURL, button.imageUrl);
    textIfPresent(b, QN_BUTTONS_BRIGHTNESS, button.brightness);
    textIfPresent(b, QN_BUTTONS_HASH, button.buttonHash);
    // Buttons keep the order of the message. The index is stored as text and is not used for
    // sorting here.
    buttons->push_back(button);
  }
  return buttons;
}

std::unique_ptr<PopUpMsgAndButton> readPopUp(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_POPUP_QUERY);
  if (!query) return nullptr;
  auto popUp = std::make_unique<PopUpMsgAndButton>();
  textIfPresent(query, QN_POPUP_MSG, popUp->message);
  // Each button element adds one entry, even with an empty body, so positions in the list match
  // positions in the message.
  for (const XmlElement* b = query->FirstNamed(QN_POPUP_BUTTON); b; b = b->NextNamed(QN_POPUP_BUTTON))
    popUp->buttons.push_back(b->BodyText());
  return popUp;
}

std::unique_ptr<LevelsStruct> readPrivateLevels(const XmlElement* iq) {
  // The inner lookup may find nothing, so this line relies on child accepting a null parent. A
  // missing query and a missing private_table then both end in the null return below.
  const XmlElement* privateTable = child(child(iq, QN_LEVELS_QUERY), QN_LEVELS_PRIVATE);
  if (!privateTable) return nullptr;
  auto levels = std::make_unique<LevelsStruct>();
  for (const XmlElement* t = privateTable->FirstNamed(QN_LEVELS_TABLE); t; t = t->NextNamed(QN_LEVELS_TABLE)) {
    auto level = std::make_unique<LevelChipsInfo>();
    textIfPresent(t, QN_LEVELS_LEVEL, level->level);
    textIfPresent(t, QN_LEVELS_CHIPS, level->chipsPerPoint);
    textIfPresent(t, QN_LEVELS_MINAMOUNT, level->minAmountRequired);
    levels->levels.push_back(std::move(level));
  }
  // maxpoints is a sibling of the table elements, so one value applies to the whole record: two
  // tables with one maxpoints give two levels and a single maxPoints.
  textIfPresent(privateTable, QN_LEVELS_MAXPOINTS, levels->maxPoints);
  return levels;
}

std::unique_ptr<GameStuffStruct> readGameStuff(bool ok, const XmlElement* iq) {
  // A refused request and an answer without a query both give null, as the record has no error
  // field that could tell them apart.
  if (!ok) return nullptr;
  const XmlElement* query = child(iq, QN_CONFIG_QUERY);
  if (!query) return nullptr;
  // inviteFeature is created along with the record and keeps its defaults, since nothing below
  // fills it.
  auto config = std::make_unique<GameStuffStruct>();
  textIfPresent(query, QN_CONFIG_TUTORIAL, config->tutorial);
  textIfPresent(query, QN_CONFIG_TNC, config->tnc);
  textIfPresent(query, QN_CONFIG_TERMS, config->termsAndConditions);
  textIfPresent(query, QN_CONFIG_HELP, config->help);
  textIfPresent(query, QN_CONFIG_LUAURL, config->luaUrl);
  textIfPresent(query, QN_CONFIG_LUAHASH, config->luaHash);
  return config;
}

}  // namespace protocol

// The name given to the base class is the one readButtonOrder looks up, so the two must change
// together. The same holds for the two listeners below and their readers.
ButtonOrderListenerTask::ButtonOrderListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_BUTTONS_QUERY) {}

DisplayMessagesListenerTask::DisplayMessagesListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_POPUP_QUERY) {}

// Despite its name this task builds no request here; it is a listener for pushed levels.
GetLevelsTask::GetLevelsTask(talk_base::TaskParent* parent) : XmppListenerTask(parent, QN_LEVELS_QUERY) {}

void GameStuffTask::getGameStuff(const buzz::Jid& to) {
  // This request goes out as a set although it fetches data, unlike the leaderboard request, which
  // is a get.
  MakePacket(buzz::STR_SET, to)->AddElement(new XmlElement(QN_CONFIG_QUERY, true));
}
