// Handlers that hand a session event to the main thread, where a closure
// raises the matching signal; and the merge of a contacts push into the
// friend store.
#include <memory>

#include "GameLib/services/foundation/Constants.h"
#include "GameLib/xmpp/session/CJabber.h"

void CJabber::OnMessageReceived(const buzz::Jid& from, const std::string& text,
                                MessageReceivedType kind, bool delayed) {
  postSelf([from, text, kind, delayed](CJabber& self) {
    self.SignalMessageReceived(from, text, kind, delayed);
  });
}

void CJabber::OnSetPushTokenSuccess() {
  postSelf([](CJabber& self) { self.SignalPushTokenSet(); });
}

void CJabber::OnSetPushTokenError() {
  postSelf([](CJabber& self) { self.SignalPushTokenError(); });
}

void CJabber::OnVcardInfoSuccess(VCardInfoStrt* card) {
  // The card stays its requester's.
  postSelf([card](CJabber& self) { self.SignalVcardInfoSuccess(card); });
}

void CJabber::OnVcardInfoError() {
  postSelf([](CJabber& self) { self.SignalVcardInfoError(); });
}

void CJabber::OnGamePromotionsSuccess(std::vector<PromotionalGame>* games) {
  postSelf([games](CJabber& self) { self.SignalGamePromotionsSuccess(games); });
}

void CJabber::OnGamePromotionsError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalGamePromotionsError(text); });
}

void CJabber::OnFacebookInvitationSuccess(std::string text) {
  postSelf([text](CJabber& self) { self.SignalFacebookInvitationSuccess(text); });
}

void CJabber::OnFacebookInvitationError(std::string text) {
  postSelf([text](CJabber& self) { self.SignalFacebookInvitationError(text); });
}

void CJabber::OnFriendsList(FriendInfoStrct* info) {
  if (!info) return;
  // Held by the closure, so a push whose closure never runs is freed too.
  std::shared_ptr<FriendInfoStrct> push(info);
  postSelf([push](CJabber& self) { self.mergeFriendsPush(*push); });
}

void CJabber::mergeFriendsPush(const FriendInfoStrct& push) {
  const std::string user = m_settings ? m_settings->user() : std::string();
  for (const FriendInfo& entry : *push.friends) {
    CFriend* known = m_friendStore->GetFriend(entry.fbId);
    if (!known) {
      // The user himself (an id inside his user name; an empty id always
      // is) is no friend of his.
      if (user.find(entry.fbId) != std::string::npos) continue;
      CFriend* added = new CFriend(entry.name, entry.fbId, entry.jid, STATUS_OFFLINE);
      known = m_friendStore->AddFriend(added);
      if (!known) continue;
    }
    if (known->setStatus(entry.status)) SignalFriendStatus(known);
  }
  SignalFriendsInfo(push.friends, push.end);
}
