/*
 * Invites friends to a private table and reads the data of the invite feature. inviteFriend writes
 * one friend element per address, and readInviteFriendsAnswer collects friends from elements of
 * the same name or, on failure, settles on an error text. The invite data takes a simpler path:
 * its task drops the ok flag, so the presence of the feature element alone decides between a
 * record and null.
 */
#include "GameLib/tasks/lobby/InviteFriendMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::textIfPresent;

namespace {

const std::string kNsInviteFriend = "mcg:iq:invitefriend";
const QName QN_INVITEFRIEND_QUERY = name(kNsInviteFriend, "query");
const QName QN_INVITEFRIEND_FRIEND = name(kNsInviteFriend, "friend");
const QName QN_INVITEFRIEND_ERROR = name(kNsInviteFriend, "error");

const std::string kNsInviteInfo = "mcg:iq:inviteinfotesting";
const QName QN_INVITEINFO_QUERY = name(kNsInviteInfo, "query");
const QName QN_INVITEINFO_FEATURE = name(kNsInviteInfo, "invite_feature_info");
const QName QN_INVITEINFO_INCENTIVE = name(kNsInviteInfo, "invite_incentive");
const QName QN_INVITEINFO_CODE = name(kNsInviteInfo, "invite_code");
// Spelled as the server spells it.
const QName QN_INVITEINFO_WATSAPP = name(kNsInviteInfo, "watsapp_sharing");
const QName QN_INVITEINFO_OTHER = name(kNsInviteInfo, "other_sharing");
const QName QN_INVITEINFO_FB = name(kNsInviteInfo, "fb_sharing");
const QName QN_INVITEINFO_MSG = name(kNsInviteInfo, "msg");
const QName QN_INVITEINFO_DEEPLINK = name(kNsInviteInfo, "deep_link");

// Serves the three sharing structs, which are separate types with the same two fields; a type used
// here must have msg and deepLink. Null means the server sent no such element, which differs from
// an element whose texts are empty.
template <typename Sharing>
std::unique_ptr<Sharing> readSharing(const XmlElement* feature, const QName& element) {
  const XmlElement* e = child(feature, element);
  if (!e) return nullptr;
  auto sharing = std::make_unique<Sharing>();
  textIfPresent(e, QN_INVITEINFO_MSG, sharing->msg);
  textIfPresent(e, QN_INVITEINFO_DEEPLINK, sharing->deepLink);
  return sharing;
}

}  // namespace

namespace protocol {

std::unique_ptr<GameRequestSuccessStruct> readInviteFriendsAnswer(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<GameRequestSuccessStruct>();
  const XmlElement* query = child(iq, QN_INVITEFRIEND_QUERY);
  if (!ok) {
    // An error directly under the iq wins over one inside the query. The fixed text is used only
    // when there is a query without an error; with neither query nor error, the text stays empty.
    if (const XmlElement* error = child(iq, QN_INVITEFRIEND_ERROR)) {
      record->error = error->BodyText();
    } else if (query) {
      const XmlElement* inner = child(query, QN_INVITEFRIEND_ERROR);
      record->error = inner ? inner->BodyText() : "Error occured while inviting friends.";
    }
    return record;
  }
  // Leaves before sender is set, so an answer without a query differs from one that lists no
  // friends: the latter has a sender and an empty invited list.
  if (!query) return record;
  record->sender = bareFrom(iq);
  for (const XmlElement* e = query->FirstNamed(QN_INVITEFRIEND_FRIEND); e; e = e->NextNamed(QN_INVITEFRIEND_FRIEND))
    record->invited.push_back(buzz::Jid(e->BodyText()));
  return record;
}

std::unique_ptr<InviteInfo> readInviteInfo(const XmlElement* iq) {
  // The feature element lies one level below the query, and all the values read here are its
  // children.
  const XmlElement* feature = child(child(iq, QN_INVITEINFO_QUERY), QN_INVITEINFO_FEATURE);
  if (!feature) return nullptr;
  auto record = std::make_unique<InviteInfo>();
  // The only value read as a number; the code and the sharing texts stay strings.
  numberIfPresent(feature, QN_INVITEINFO_INCENTIVE, record->incentive);
  textIfPresent(feature, QN_INVITEINFO_CODE, record->inviteCode);
  record->whatsAppSharing = readSharing<WhatsAppSharing>(feature, QN_INVITEINFO_WATSAPP);
  record->otherSharing = readSharing<OtherSharing>(feature, QN_INVITEINFO_OTHER);
  record->fbSharing = readSharing<FbSharing>(feature, QN_INVITEINFO_FB);
  return record;
}

}  // namespace protocol

void InviteFriendsToPrivateTableTask::inviteFriend(const std::string& to, const std::vector<buzz::Jid>& friends) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(to));
  XmlElement* query = new XmlElement(QN_INVITEFRIEND_QUERY, true);
  for (const buzz::Jid& jid : friends) {
    // Takes the namespace of its parent: no declaration of its own.
    auto* e = new XmlElement(QN_INVITEFRIEND_FRIEND, false);
    // The bare form drops the resource, the part after the slash, so the invitation goes to the
    // friend and not to one device. Duplicates are not removed: two devices of one friend in the
    // list give two equal elements.
    e->SetBodyText(jid.BareJid().Str());
    query->AddElement(e);
  }
  iq->AddElement(query);
}

void InviteInfoTask::getInviteInfoTask(const std::string& to) {
  MakePacket(buzz::STR_SET, buzz::Jid(to))->AddElement(new XmlElement(QN_INVITEINFO_QUERY, true));
}
