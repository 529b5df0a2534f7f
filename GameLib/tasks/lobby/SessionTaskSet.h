// The session controller's own server tasks, as the task layer provides
// them: the contacts and admin-message listeners of every login, the push
// token, the player cards and the promotions request. Installed at start-up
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
  // The social network's invitations are the social front's tasks.
  void sendFacebookInvitation(CJabber&, const GenericStrt&, bool) override {}

 private:
  // An unanswered push token means a dead connection.
  void onTaskTimedOut(buzz::XmppTask* task);
};

}  // namespace protocol
