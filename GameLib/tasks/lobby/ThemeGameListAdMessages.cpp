/*
 * Builds request iqs for a theme store and a games list, and turns their answers and several kinds
 * of pushed iq into records or plain texts raised through signals. In a request task the public
 * build method checks the state, stores an iq and returns kBuilt; once the task is started, the
 * base sends it and calls OnAnswer, which raises either the result or the error signal. Listener
 * tasks have no build step: OnPush reads the stanza while it is being handled. Fields kept between
 * building and answering fill in what is not read from the answer.
 */
#include "GameLib/tasks/lobby/ThemeGameListAdMessages.h"

#include "GameLib/talk/base/timeutils.h"
#include "GameLib/tasks/MessageReading.h"
#include "GameLib/xmpp/XmppConstants.h"

using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;

namespace buzz {

namespace {

// With no answer in this time the base raises SignalTimeout and ends the task, so neither
// SignalResult nor SignalError comes.
const int kTimeoutSeconds = 30;

// Constants in one file are initialized from top to bottom, so each namespace string has to stay
// above the names built from it.
const std::string kNsFeatured = "game:iq:broadcast:featuredtheme";
const QName QN_FEATURED_QUERY = name(kNsFeatured, "query");
const QName QN_FEATURED_THEME = name(kNsFeatured, "theme");

const std::string kNsPurchase = "game:iq:purchasetheme";
const QName QN_PURCHASE_QUERY = name(kNsPurchase, "query");
const QName QN_PURCHASE_INDEX = name(kNsPurchase, "index");
const QName QN_PURCHASE_COST = name(kNsPurchase, "cost");
const QName QN_PURCHASE_URL = name(kNsPurchase, "url");
const QName QN_PURCHASE_HASH = name(kNsPurchase, "hash");
const QName QN_PURCHASE_ERROR = name(kNsPurchase, "error");

const std::string kNsThemeHash = "game:iq:themehash";
const QName QN_THEMEHASH_QUERY = name(kNsThemeHash, "query");
const QName QN_THEMEHASH_HASH = name(kNsThemeHash, "themehash");

const std::string kNsThemeItems = "game:iq:themeitems";
const QName QN_THEMEITEMS_QUERY = name(kNsThemeItems, "query");
const QName QN_THEMEITEMS_COUNT = name(kNsThemeItems, "count");
const QName QN_THEMEITEMS_URL = name(kNsThemeItems, "url");
const QName QN_THEMEITEMS_CATEGORY = name(kNsThemeItems, "category");
const QName QN_THEMEITEMS_ITEM = name(kNsThemeItems, "themeitem");
const QName QN_CTYPE(true, "", "ctype");

const std::string kNsConfirm = "game:iq:confirm";
const QName QN_CONFIRM_QUERY = name(kNsConfirm, "query");
const QName QN_CONFIRM_GAME = name(kNsConfirm, "game");
const QName QN_CONFIRM_PLAYER = name(kNsConfirm, "player");
const QName QN_CONFIRM_GAMEID = name(kNsConfirm, "gameid");
const QName QN_CONFIRM_DEALER = name(kNsConfirm, "dealer");
const QName QN_CONFIRM_BAAZI = name(kNsConfirm, "baazi");
const QName QN_CONFIRM_TYPE = name(kNsConfirm, "type");

const std::string kNsReply = "game:iq:reply";
const QName QN_REPLY_QUERY = name(kNsReply, "query");
const QName QN_REPLY_GAME = name(kNsReply, "game");
const QName QN_REPLY_PLAYER = name(kNsReply, "player");
const QName QN_REPLY_GAMEID = name(kNsReply, "gameid");
const QName QN_REPLY_ACCEPT = name(kNsReply, "accept");
const QName QN_REPLY_DENY = name(kNsReply, "deny");
const QName QN_REPLY_BAAZI = name(kNsReply, "baazi");
const QName QN_REPLY_TYPE = name(kNsReply, "type");

const std::string kNsList = "game:iq:list";
const QName QN_LIST_QUERY = name(kNsList, "query");
const QName QN_LIST_GAME = name(kNsList, "game");
const QName QN_LIST_JABBERID = name(kNsList, "jabber_id");
const QName QN_LIST_NAME = name(kNsList, "name");
const QName QN_LIST_STATE = name(kNsList, "state");
const QName QN_LIST_TIME = name(kNsList, "time");
const QName QN_LIST_FBID = name(kNsList, "fb_id");
const QName QN_LIST_DEALER = name(kNsList, "dealer");
const QName QN_LIST_BAAZI = name(kNsList, "baazi");
const QName QN_LIST_ERROR = name(kNsList, "error");
const QName QN_GAMEID_ATTR(true, "", "gameid");
const QName QN_NAME_ATTR(true, "", "name");

const std::string kNsZorvaAd = "game:iq:zorvaad";
const QName QN_ZORVAAD_QUERY = name(kNsZorvaAd, "query");
const QName QN_ZORVAAD_LINK = name(kNsZorvaAd, "link");
const QName QN_ZORVAAD_CLICKLINK = name(kNsZorvaAd, "clicklink");

const std::string kNsAd = "game:iq:ad";
const QName QN_AD_QUERY = name(kNsAd, "query");
const QName QN_AD_TIMEOUT = name(kNsAd, "timeout");
const QName QN_AD_PROVIDER = name(kNsAd, "provider");

// The theme fields that an element holds, by the names of its namespace.
void readThemeFields(const XmlElement* e, const std::string& ns, VirtualTheme& theme) {
  // The names are built from `ns` on each call, so one reader serves both the featured push and
  // the store items. Fields not listed here, such as `sender` and `error`, are left alone.
  theme.name = childText(e, name(ns, "name"));
  theme.cost = childText(e, name(ns, "cost"));
  theme.index = childText(e, name(ns, "index"));
  theme.url = childText(e, name(ns, "url"));
  theme.hash = childText(e, name(ns, "hash"));
  theme.sshash = childText(e, name(ns, "sshash"));
  theme.ssurl = childText(e, name(ns, "ssurl"));
}

}  // namespace

FeaturedThemeListenerTask::FeaturedThemeListenerTask(talk_base::TaskParent* parent)
    : StoredPushListener(parent, QN_FEATURED_QUERY, Takes::kAnyType) {}

void FeaturedThemeListenerTask::OnPush(const XmlElement* iq) {
  VirtualTheme theme;
  readThemeFields(child(child(iq, QN_FEATURED_QUERY), QN_FEATURED_THEME), kNsFeatured, theme);
  SignalPush(theme);
}

GamePurchaseThemeTask::GamePurchaseThemeTask(talk_base::TaskParent* parent)
    : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

int GamePurchaseThemeTask::purchaseTheme(const std::string& to, const std::string& name, const std::string& index,
                                         const std::string& cost) {
  // The state check comes first, so a refused call changes no field and uses up no id.
  if (!CanBuild()) return kBadState;
  // Static, so that tasks of this class get different ids: GamePurchaseThemeTask0, then
  // GamePurchaseThemeTask1 and so on.
  static int counter = 0;
  // Name and cost are not sent; they are kept, with the index, for OnAnswer to report.
  name_ = name;
  index_ = index;
  cost_ = cost;
  XmlElement* iq = MakeRequest(STR_GET, Jid(to), NextId("GamePurchaseThemeTask", counter));
  auto* query = new XmlElement(QN_PURCHASE_QUERY, true);
  // Index "0" is expressed by leaving the element out: "0" sends an empty query, "3" sends one
  // index element holding 3.
  if (index != "0") query->AddElement(protocol::valueElement(QN_PURCHASE_INDEX, index));
  iq->AddElement(query);
  return kBuilt;
}

void GamePurchaseThemeTask::OnAnswer(const XmlElement* answer) {
  VirtualTheme theme;
  theme.sender = protocol::bareFrom(answer);
  theme.name = name_;
  if (IsResult(answer)) {
    const XmlElement* query = child(answer, QN_PURCHASE_QUERY);
    // Cost and index get defaults when their elements are absent: an answer with only url and hash
    // yields cost "0" and index "-1". An element that is present is taken as it is, without a
    // default.
    theme.cost = has(query, QN_PURCHASE_COST) ? childText(query, QN_PURCHASE_COST) : "0";
    theme.index = has(query, QN_PURCHASE_INDEX) ? childText(query, QN_PURCHASE_INDEX) : "-1";
    theme.url = childText(query, QN_PURCHASE_URL);
    theme.hash = childText(query, QN_PURCHASE_HASH);
    SignalResult(theme);
    return;
  }
  // A refusal is reported with the index and cost that were asked for, so the receiver can tell
  // which purchase failed. The error element is looked up directly under the iq.
  theme.error = childText(answer, QN_PURCHASE_ERROR);
  theme.index = index_;
  theme.cost = cost_;
  SignalError(theme);
}

GetThemeStoreHashTask::GetThemeStoreHashTask(talk_base::TaskParent* parent)
    : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

int GetThemeStoreHashTask::GetThemeStoreHash(const std::string& to) {
  if (!CanBuild()) return kBadState;
  static int counter = 0;
  // The iq already belongs to the task when the query is added, as MakeRequest stores it before
  // returning.
  MakeRequest(STR_GET, Jid(to), NextId("GetThemeStoreHashTask", counter))
      ->AddElement(new XmlElement(QN_THEMEHASH_QUERY, true));
  return kBuilt;
}

void GetThemeStoreHashTask::OnAnswer(const XmlElement* answer) {
  if (IsResult(answer))
    SignalResult(childText(child(answer, QN_THEMEHASH_QUERY), QN_THEMEHASH_HASH));
  else
    SignalError(std::string());
}

GetThemeStoreItemsTask::GetThemeStoreItemsTask(talk_base::TaskParent* parent)
    : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

int GetThemeStoreItemsTask::GetThemeStoreItems(const std::string& to, const std::string& tag) {
  if (!CanBuild()) return kBadState;
  static int counter = 0;
  // The tag is not sent; it comes back as the first argument of SignalResult, so a caller can
  // match the store to its request.
  tag_ = tag;
  MakeRequest(STR_GET, Jid(to), NextId("GetThemeStoreItemsTask", counter))
      ->AddElement(new XmlElement(QN_THEMEITEMS_QUERY, true));
  return kBuilt;
}

void GetThemeStoreItemsTask::OnAnswer(const XmlElement* answer) {
  if (!IsResult(answer)) {
    SignalError(std::string());
    return;
  }
  auto store = std::make_unique<VirtualThemeStore>();
  const XmlElement* query = child(answer, QN_THEMEITEMS_QUERY);
  store->count = childText(query, QN_THEMEITEMS_COUNT);
  store->url = childText(query, QN_THEMEITEMS_URL);
  // The null check covers an answer without a query element; `categories` then stays empty.
  for (const XmlElement* c = query ? query->FirstNamed(QN_THEMEITEMS_CATEGORY) : nullptr; c;
       c = c->NextNamed(QN_THEMEITEMS_CATEGORY)) {
    VirtualThemeCategory category;
    category.ctype = c->Attr(QN_CTYPE);
    // Both loops keep the order of the stanza: categories holding 2 and 1 items give two entries
    // with 2 and 1 themes. A category without items is kept, with an empty list.
    for (const XmlElement* t = c->FirstNamed(QN_THEMEITEMS_ITEM); t; t = t->NextNamed(QN_THEMEITEMS_ITEM)) {
      VirtualTheme theme;
      readThemeFields(t, kNsThemeItems, theme);
      category.themes.push_back(theme);
    }
    store->categories.push_back(category);
  }
  // release() gives up ownership as the signal is raised: the one receiver must delete the store,
  // and the task keeps no pointer to it.
  SignalResult(tag_, store.release());
}

GameRequestListenerTask::GameRequestListenerTask(talk_base::TaskParent* parent)
    : StoredPushListener(parent, QN_CONFIRM_QUERY, Takes::kSetOnly) {}

// The two flags tell only whether the dealer and baazi elements are there; their text is not read.
// The slots run inside HandleStanza, before the acknowledgement is sent.
void GameRequestListenerTask::OnPush(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_CONFIRM_QUERY);
  SignalPush(childText(query, QN_CONFIRM_GAME), childText(query, QN_CONFIRM_GAMEID),
             childText(query, QN_CONFIRM_PLAYER), has(query, QN_CONFIRM_DEALER), has(query, QN_CONFIRM_BAAZI));
}

GameRequestResponseListenerTask::GameRequestResponseListenerTask(talk_base::TaskParent* parent)
    : StoredPushListener(parent, QN_REPLY_QUERY, Takes::kSetOnly) {}

void GameRequestResponseListenerTask::OnPush(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_REPLY_QUERY);
  // These stay empty unless all three elements came: if only the game id is missing, game and
  // player go out empty too, while the flags are still read from the query.
  std::string game, gameId, player;
  // The three texts travel together or not at all.
  if (has(query, QN_REPLY_GAME) && has(query, QN_REPLY_PLAYER) && has(query, QN_REPLY_GAMEID)) {
    game = childText(query, QN_REPLY_GAME);
    gameId = childText(query, QN_REPLY_GAMEID);
    player = childText(query, QN_REPLY_PLAYER);
  }
  SignalPush(game, gameId, player, has(query, QN_REPLY_ACCEPT), has(query, QN_REPLY_BAAZI));
}

GetGamesListTask::GetGamesListTask(talk_base::TaskParent* parent) : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

int GetGamesListTask::GetGamesList(const Jid& to) {
  if (!CanBuild()) return kBadState;
  static int counter = 0;
  MakeRequest(STR_GET, to, NextId("GetGamesListTask", counter))->AddElement(new XmlElement(QN_LIST_QUERY, true));
  return kBuilt;
}

void GetGamesListTask::OnAnswer(const XmlElement* answer) {
  if (!IsResult(answer)) {
    const XmlElement* error = child(answer, QN_LIST_ERROR);
    // A failed answer without an error element in the list namespace gets the fixed text instead.
    SignalError(error ? error->BodyText() : "Error occured while retrieving games list");
    return;
  }
  auto games = std::make_unique<std::vector<GamesListItemStruct>>();
  const XmlElement* query = child(answer, QN_LIST_QUERY);
  for (const XmlElement* g = query ? query->FirstNamed(QN_LIST_GAME) : nullptr; g; g = g->NextNamed(QN_LIST_GAME)) {
    GamesListItemStruct item;
    item.fbId = childText(g, QN_LIST_FBID);
    item.jabberId = childText(g, QN_LIST_JABBERID);
    item.name = childText(g, QN_LIST_NAME);
    // The game id and game name are attributes of the game element, while `name` above comes from
    // a child element, so the two names are independent.
    item.gameId = g->Attr(QN_GAMEID_ATTR);
    item.gameName = g->Attr(QN_NAME_ATTR);
    item.state = childText(g, QN_LIST_STATE);
    item.time = childText(g, QN_LIST_TIME);
    item.isDealer = has(g, QN_LIST_DEALER);
    item.isBaazi = has(g, QN_LIST_BAAZI);
    games->push_back(item);
  }
  // The receiver must delete the vector even when it is empty: a list without games is a result,
  // not an error.
  SignalResult(games.release());
}

ZorvaAdListenerTask::ZorvaAdListenerTask(talk_base::TaskParent* parent)
    : StoredPushListener(parent, QN_ZORVAAD_QUERY, Takes::kAnyType) {}

// Takes::kAnyType lets the links arrive in an iq of any type; the base acknowledges it only when
// the type is "set".
void ZorvaAdListenerTask::OnPush(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_ZORVAAD_QUERY);
  SignalPush(childText(query, QN_ZORVAAD_LINK), childText(query, QN_ZORVAAD_CLICKLINK));
}

ShowAdListenerTask::ShowAdListenerTask(talk_base::TaskParent* parent)
    : StoredPushListener(parent, QN_AD_QUERY, Takes::kAnyType) {}

void ShowAdListenerTask::OnPush(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_AD_QUERY);
  const double when = static_cast<double>(talk_base::Time()) +
                      protocol::number(childText(query, QN_AD_TIMEOUT)) / 1000.0;
  SignalPush(when, childText(query, QN_AD_PROVIDER));
}

}  // namespace buzz
