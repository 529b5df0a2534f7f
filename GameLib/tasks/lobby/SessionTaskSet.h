// The session controller's own server tasks, as the task layer provides
// them: the contacts, admin-message and social-post listeners of every
// login, the push token, the player cards, the promotions request and the
// reports of social game requests. Installed at start-up
// with buzz::SessionServices::installTasks.
#pragma once

#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/session/SessionServices.h"

namespace buzz {
class XmppTask;
}

namespace protocol {

class SessionTaskSet : public buzz::SessionTasks, public sigslot::has_slots<> {
 public:
  void startSessionListeners(CJabber& jabber) override;
  void sendPushToken(CJabber& jabber, const std::string& token) override;
  void getPromotionalGames(CJabber& jabber) override;
  void getVcard(CJabber& jabber, VCardInfoStrt* card) override;
  void setVcard(CJabber& jabber, VCardInfoStrt* card) override;
  // The list form carries the ids in `list` and the request id in `text1`;
  // the one-player form the player id in `text1` and the request id in
  // `text2`.
  void sendFacebookInvitation(CJabber& jabber, const GenericStrt& invitation,
                              bool asList) override;

 private:
  // An unanswered push token means a dead connection.
  void onTaskTimedOut(buzz::XmppTask* task);
};

}  // namespace protocol
