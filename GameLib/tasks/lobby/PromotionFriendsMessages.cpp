/*
 * Reads the pushed contacts and the promoted games into lists, and builds the promotions request.
 * FriendsInfoTask listens for pushes and passes them to readFriendsInfo; GamePromotionsTask sends
 * the platform in a query and passes the answer to readPromotions. Both readers return a record
 * even when the query is missing, so an empty list can mean either no entries or no query.
 */
#include "GameLib/tasks/lobby/PromotionFriendsMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;

namespace {

const std::string kNsContacts = "zorva:game:contacts";
const QName QN_CONTACTS_QUERY = name(kNsContacts, "query");
const QName QN_CONTACTS_FRIEND = name(kNsContacts, "friend");
const QName QN_CONTACTS_NAME = name(kNsContacts, "name");
const QName QN_CONTACTS_FBID = name(kNsContacts, "fb_id");
const QName QN_CONTACTS_JID = name(kNsContacts, "jabber_id");
const QName QN_CONTACTS_VCARD = name(kNsContacts, "vcard");
const QName QN_CONTACTS_STATUS = name(kNsContacts, "status");
const QName QN_CONTACTS_MONEY = name(kNsContacts, "money");
const QName QN_CONTACTS_END = name(kNsContacts, "end");

const std::string kNsPromotions = "game:iq:promotions";
const QName QN_PROMOTIONS_QUERY = name(kNsPromotions, "query");
const QName QN_PROMOTIONS_PLATFORM = name(kNsPromotions, "platform");
const QName QN_PROMOTIONS_APP = name(kNsPromotions, "app");
const QName QN_PROMOTIONS_NAME = name(kNsPromotions, "name");
const QName QN_PROMOTIONS_IMAGEURL = name(kNsPromotions, "imageurl");
const QName QN_PROMOTIONS_APPLINK = name(kNsPromotions, "applink");

}  // namespace

namespace protocol {

std::unique_ptr<FriendInfoStrct> readFriendsInfo(const XmlElement* iq) {
  auto record = std::make_unique<FriendInfoStrct>();
  const XmlElement* query = child(iq, QN_CONTACTS_QUERY);
  // The null check belongs in the loop's start, because a missing query has to skip the loop and
  // still reach the return.
  for (const XmlElement* f = query ? query->FirstNamed(QN_CONTACTS_FRIEND) : nullptr; f;
       f = f->NextNamed(QN_CONTACTS_FRIEND)) {
    // The arguments go by position, with money before status. The last one is true when the friend
    // has no vcard element at all, so a friend with an empty vcard element gets false.
    record->friends->emplace_back(childText(f, QN_CONTACTS_NAME), childText(f, QN_CONTACTS_FBID),
                                  childText(f, QN_CONTACTS_JID), childText(f, QN_CONTACTS_VCARD),
                                  childText(f, QN_CONTACTS_MONEY), childText(f, QN_CONTACTS_STATUS),
                                  !has(f, QN_CONTACTS_VCARD));
  }
  // The end mark is read from the query, not from a friend, and a push can carry it without any
  // friends.
  record->end = has(query, QN_CONTACTS_END);
  return record;
}

std::unique_ptr<PromotionalGameList> readPromotions(const XmlElement* iq) {
  auto games = std::make_unique<PromotionalGameList>();
  const XmlElement* query = child(iq, QN_PROMOTIONS_QUERY);
  for (const XmlElement* a = query ? query->FirstNamed(QN_PROMOTIONS_APP) : nullptr; a;
       a = a->NextNamed(QN_PROMOTIONS_APP)) {
    games->push_back({childText(a, QN_PROMOTIONS_NAME), childText(a, QN_PROMOTIONS_IMAGEURL),
                      childText(a, QN_PROMOTIONS_APPLINK)});
  }
  return games;
}

}  // namespace protocol

namespace buzz {

// Pushes are selected by this shared name while readFriendsInfo looks up QN_CONTACTS_QUERY, so a
// change to one needs a matching change to the other.
FriendsInfoTask::FriendsInfoTask(talk_base::TaskParent* parent) : XmppListenerTask(parent, QN_ZORVA_FRIENDS_QUERY) {}

int GamePromotionsTask::GetPromotionalGames(const std::string& to, const std::string& platform) {
  // The packet may only be built while the task is in its initial state. Later calls leave the
  // existing packet untouched.
  if (GetState() != STATE_INIT) return 2;
  XmlElement* iq = MakePacket(STR_GET, Jid(to));
  auto* query = new XmlElement(QN_PROMOTIONS_QUERY, true);
  query->AddElement(protocol::valueElement(QN_PROMOTIONS_PLATFORM, platform));
  iq->AddElement(query);
  return 0;
}

}  // namespace buzz
