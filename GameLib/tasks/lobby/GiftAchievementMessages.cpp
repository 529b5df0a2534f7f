/*
 * Covers the gift shop and the achievements list: buying a gift, fetching the shop's hash and
 * items, hearing of purchases and received gifts, and asking for achievements. The request tasks
 * build their packets here and have the answer read with its ok flag; the two listener tasks only
 * give their base a query name and read the packets that arrive. Costs, counts and indexes stay as
 * the server's text and are not converted. The one state kept between request and answer is tag_,
 * which readGiftStore copies into its result.
 */
#include "GameLib/tasks/lobby/GiftAchievementMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;

namespace {

const std::string kNsBuy = "game:iq:giftbuy";
const QName QN_BUY_QUERY = name(kNsBuy, "query");
const QName QN_BUY_TABLEID = name(kNsBuy, "table_id");
const QName QN_BUY_FRIENDID = name(kNsBuy, "friend_id");
const QName QN_BUY_INDEX = name(kNsBuy, "index");
const QName QN_BUY_COST = name(kNsBuy, "cost");

const std::string kNsBuyRes = "game:iq:buygiftRes";
const QName QN_BUYRES_QUERY = name(kNsBuyRes, "query");
const QName QN_BUYRES_COST = name(kNsBuyRes, "cost");

const std::string kNsHash = "game:iq:giftshash";
const QName QN_HASH_QUERY = name(kNsHash, "query");
const QName QN_HASH_HASH = name(kNsHash, "giftshash");

const std::string kNsItems = "game:iq:giftitems";
const QName QN_ITEMS_QUERY = name(kNsItems, "query");
const QName QN_ITEMS_COUNT = name(kNsItems, "count");
const QName QN_ITEMS_URL = name(kNsItems, "url");
const QName QN_ITEMS_CATEGORY = name(kNsItems, "category");
const QName QN_ITEMS_GIFTITEM = name(kNsItems, "giftitem");
const QName QN_ITEMS_NAME = name(kNsItems, "name");
const QName QN_ITEMS_COST = name(kNsItems, "cost");
const QName QN_ITEMS_INDEX = name(kNsItems, "index");
// An unprefixed XML attribute belongs to no namespace, even when its element has a default one, so
// this name can't be built from kNsItems like its neighbours.
const QName QN_ITEMS_CTYPE(true, "", "ctype");  // an attribute without namespace

const std::string kNsReceived = "game:iq:recvgift";
const QName QN_RECEIVED_QUERY = name(kNsReceived, "query");
const QName QN_RECEIVED_FROMID = name(kNsReceived, "from_id");
const QName QN_RECEIVED_TOID = name(kNsReceived, "to_id");
const QName QN_RECEIVED_INDEX = name(kNsReceived, "index");

const std::string kNsAchievements = "game:iq:achievements";
const QName QN_ACHIEVEMENTS_QUERY = name(kNsAchievements, "query");
const QName QN_ACHIEVEMENTS_NUMPOS = name(kNsAchievements, "numpos");

}  // namespace

namespace protocol {

std::unique_ptr<GiftInfo> readGiftBuyAnswer(bool ok, const XmlElement* iq) {
  if (!ok) return nullptr;
  auto gift = std::make_unique<GiftInfo>();
  const XmlElement* query = child(iq, QN_BUY_QUERY);
  gift->tableId = childText(query, QN_BUY_TABLEID);
  // friend_id may repeat, so childText, which gives a single text, would not do here. The ids are
  // kept in document order; without a query the loop does not run.
  for (const XmlElement* f = query ? query->FirstNamed(QN_BUY_FRIENDID) : nullptr; f; f = f->NextNamed(QN_BUY_FRIENDID))
    gift->friendIds.push_back(f->BodyText());
  gift->index = childText(query, QN_BUY_INDEX);
  gift->cost = childText(query, QN_BUY_COST);
  return gift;
}

std::unique_ptr<std::string> readGiftBuyResponse(const XmlElement* iq) {
  return std::make_unique<std::string>(childText(child(iq, QN_BUYRES_QUERY), QN_BUYRES_COST));
}

std::unique_ptr<std::string> readGiftStoreHash(bool ok, const XmlElement* iq) {
  if (!ok) return std::make_unique<std::string>();
  const XmlElement* hash = child(child(iq, QN_HASH_QUERY), QN_HASH_HASH);
  // A good answer that lacks the hash element gives null, which keeps it apart from the empty
  // string of a failed request.
  if (!hash) return nullptr;
  return std::make_unique<std::string>(hash->BodyText());
}

std::unique_ptr<VirtualGiftStore> readGiftStore(bool ok, const XmlElement* iq, const std::string& tag) {
  auto store = std::make_unique<VirtualGiftStore>();
  // Leaves before tag is set, so a failed request gives a store with its tag empty too.
  if (!ok) return store;
  store->tag = tag;
  const XmlElement* query = child(iq, QN_ITEMS_QUERY);
  // The server's own figure, taken as sent; it is not compared with the number of gifts collected
  // below.
  store->count = childText(query, QN_ITEMS_COUNT);
  store->url = childText(query, QN_ITEMS_URL);
  // Two levels: each category element holds its own giftitem elements. Two categories with 3 and 2
  // items give two entries in categories, whose gifts lists hold 3 and 2, in document order.
  for (const XmlElement* c = query ? query->FirstNamed(QN_ITEMS_CATEGORY) : nullptr; c;
       c = c->NextNamed(QN_ITEMS_CATEGORY)) {
    // Built anew on each pass, so the gifts of one category can't carry over into the next.
    VirtualGiftCategory category;
    category.ctype = c->Attr(QN_ITEMS_CTYPE);
    for (const XmlElement* g = c->FirstNamed(QN_ITEMS_GIFTITEM); g; g = g->NextNamed(QN_ITEMS_GIFTITEM))
      category.gifts.push_back({childText(g, QN_ITEMS_NAME), childText(g, QN_ITEMS_COST), childText(g, QN_ITEMS_INDEX)});
    store->categories.push_back(category);
  }
  return store;
}

// Has no ok flag, since the packet is a push and not the answer to a request.
std::unique_ptr<GiftReceivedStruct> readGiftReceived(const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_RECEIVED_QUERY);
  auto gift = std::make_unique<GiftReceivedStruct>();
  gift->index = childText(query, QN_RECEIVED_INDEX);
  gift->toId = childText(query, QN_RECEIVED_TOID);
  gift->fromId = childText(query, QN_RECEIVED_FROMID);
  return gift;
}

}  // namespace protocol

namespace talk_common {

// Writes the same element names readGiftBuyAnswer reads. A gift with two friends goes out as
// table_id, friend_id, friend_id, index, cost; an empty friendIds simply leaves out friend_id.
void BuyGiftItemTask::BuyGiftItem(const buzz::Jid& to, const GiftInfo& gift) {
  XmlElement* iq = MakePacket(buzz::STR_SET, to);
  XmlElement* query = new XmlElement(QN_BUY_QUERY, true);
  query->AddElement(protocol::valueElement(QN_BUY_TABLEID, gift.tableId));
  for (const std::string& id : gift.friendIds) query->AddElement(protocol::valueElement(QN_BUY_FRIENDID, id));
  query->AddElement(protocol::valueElement(QN_BUY_INDEX, gift.index));
  query->AddElement(protocol::valueElement(QN_BUY_COST, gift.cost));
  iq->AddElement(query);
}

BuyGiftItemResponseListenerTask::BuyGiftItemResponseListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_BUYRES_QUERY) {}

void GetGiftStoreHashTask::GetGiftStoreHash(const buzz::Jid& to) {
  MakePacket(buzz::STR_GET, to)->AddElement(new XmlElement(QN_HASH_QUERY, true));
}

void GetGiftStoreItemsTask::GetGiftStoreItems(const buzz::Jid& to, const std::string& tag) {
  // Stored before the request goes out, because ExtractFromPacket needs it when the answer comes.
  // The tag itself is not put into the packet. A task holds one tag, so a later call replaces it
  // for the answers read after that.
  tag_ = tag;
  MakePacket(buzz::STR_GET, to)->AddElement(new XmlElement(QN_ITEMS_QUERY, true));
}

ReceiveGiftItemListenerTask::ReceiveGiftItemListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_RECEIVED_QUERY) {}

}  // namespace talk_common

// Takes the address as text, unlike the gift requests above, and sends a set whose query has no
// children.
void GetAllAchievementsTask::GetAchievementsList(const std::string& to) {
  MakePacket(buzz::STR_SET, buzz::Jid(to))->AddElement(new XmlElement(QN_ACHIEVEMENTS_QUERY, true));
}
