/*
 * Runs the controller's server tasks: session listeners, invitations, push token, promotions and
 * player cards. Each entry point takes the current XMPP client and does nothing without one, then
 * creates a task, connects its result handlers, fills in the request where there is one, and calls
 * Start last. Answers arrive later, so the callbacks capture nothing and look the controller up
 * again through liveJabber. The push token uses signal connections instead, with its timeout
 * passed on to the request watchdog.
 */
#include "GameLib/tasks/lobby/SessionTaskSet.h"

#include <memory>

#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/lobby/AdminMessages.h"
#include "GameLib/tasks/lobby/PromotionFriendsMessages.h"
#include "GameLib/tasks/lobby/SocialMessages.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace protocol {

namespace {

// Callbacks run on the main thread, possibly after the controller is gone.
CJabber* liveJabber() { return CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr; }

}  // namespace

void SessionTaskSet::startSessionListeners(CJabber&) {
  buzz::XmppClient* client = CJabber::getXmppClient();
  if (!client) return;
  auto* friends = new buzz::FriendsInfoTask(client);
  // release() hands the record to OnFriendsList; with the controller gone it is not released and
  // the unique_ptr frees it.
  friends->callback = [](std::unique_ptr<FriendInfoStrct> info) {
    if (CJabber* jabber = liveJabber()) jabber->OnFriendsList(info.release());
  };
  friends->Start();

  auto* admin = new talk_common::GameAdminMessageListenerTask(client);
  // Receivers copy what they keep: the record goes once the signal returns.
  admin->callback = [](std::unique_ptr<AdminMessageInfo> message) {
    if (CJabber* jabber = liveJabber()) jabber->SignalAdminMessage(message.get());
  };
  admin->Start();

  // Nothing listens to the post; the signal is all it does.
  auto* post = new buzz::GameFBPostListenerTask(client);
  // The text is dereferenced unchecked because GameFBPostListenerTask::ExtractFromPacket returns a
  // string on every path, an empty one when there is no post.
  post->callback = [](std::unique_ptr<std::string> text) {
    if (CJabber* jabber = liveJabber()) jabber->SignalFBPostReceived(*text);
  };
  post->Start();
}

void SessionTaskSet::sendFacebookInvitation(CJabber& jabber, const GenericStrt& invitation,
                                            bool asList) {
  buzz::XmppClient* client = CJabber::getXmppClient();
  if (!client) return;
  auto* task = new buzz::FacebookInvitationTask(client);
  // The task gives back the request id it was sent whatever the server replied, so ok alone tells
  // success from error.
  task->callback = [](bool ok, std::unique_ptr<std::string> requestId) {
    CJabber* live = liveJabber();
    if (!live || !requestId) return;
    if (ok)
      live->OnFacebookInvitationSuccess(*requestId);
    else
      live->OnFacebookInvitationError(*requestId);
  };
  if (asList)
    task->SendFacebookInvitation(invitation.list, invitation.text1, jabber.getGameServer());
  else
    task->SendFacebookInvitation(invitation.text1, invitation.text2, jabber.getGameServer());
  task->Start();
}

void SessionTaskSet::sendPushToken(CJabber& jabber, const std::string& token) {
  buzz::XmppClient* client = CJabber::getXmppClient();
  if (!client) return;
  auto* task = new buzz::SetPushTokenTask(client);
  // sigslot drops a connection when its receiver is destroyed, so these need no liveJabber check.
  task->SignalError.connect(&jabber, &CJabber::OnSetPushTokenError);
  task->SignalSuccess.connect(&jabber, &CJabber::OnSetPushTokenSuccess);
  task->SignalTimeout.connect(this, &SessionTaskSet::onTaskTimedOut);
  task->SendSetPushToken(token);
  task->Start();
}

void SessionTaskSet::onTaskTimedOut(buzz::XmppTask* task) {
  buzz::RequestWatchdog::Installed()->OnPingmeBackFailed(task);
}

void SessionTaskSet::getPromotionalGames(CJabber& jabber) {
  buzz::XmppClient* client = CJabber::getXmppClient();
  if (!client) return;
  auto* task = new buzz::GamePromotionsTask(client);
  task->callback = [](bool ok, std::unique_ptr<PromotionalGameList> games) {
    CJabber* live = liveJabber();
    if (!live) return;
    // A successful answer without a list counts as an error; otherwise ownership of the list
    // passes to the controller.
    if (ok && games)
      live->OnGamePromotionsSuccess(games.release());
    else
      live->OnGamePromotionsError("Error");
  };
  // Without settings the request still goes out, with empty host and platform.
  buzz::XmppClientSettings* settings = jabber.GetSettings();
  task->GetPromotionalGames(settings ? settings->host() : std::string(),
                            settings ? settings->platform() : std::string());
  task->Start();
}

namespace {

// Shared body of getVcard and setVcard: store only picks the request, and both kinds report
// through the same two controller methods. A null card sends nothing.
void startVcard(CJabber& jabber, VCardInfoStrt* card, bool store) {
  buzz::XmppClient* client = CJabber::getXmppClient();
  if (!client || !card) return;
  auto* task = new buzz::GetVcardInfoTask(client);
  task->callback = [](bool ok, std::unique_ptr<VCardAnswer> answer) {
    CJabber* live = liveJabber();
    if (!live) return;
    if (ok && answer)
      live->OnVcardInfoSuccess(answer->card);
    else
      live->OnVcardInfoError();
  };
  if (store)
    task->SendSetVcard(card, jabber.getGameServer());
  else
    task->SendGetVcard(card, jabber.getGameServer());
  task->Start();
}

}  // namespace

void SessionTaskSet::getVcard(CJabber& jabber, VCardInfoStrt* card) { startVcard(jabber, card, false); }

void SessionTaskSet::setVcard(CJabber& jabber, VCardInfoStrt* card) { startVcard(jabber, card, true); }

}  // namespace protocol
