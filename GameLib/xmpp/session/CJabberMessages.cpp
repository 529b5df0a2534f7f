// The controller's numbered messages on the XMPP thread, the request queue,
// and the session's own listeners and presence.
#include <memory>

#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/MessageTasks.h"
#include "GameLib/xmpp/PingTasks.h"
#include "GameLib/xmpp/PresenceOutTask.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"

using buzz::XmppEngine;

namespace {

// Reads the value out of a TypedMessageData<T>. The cast is unchecked, so T must be exactly the
// type posted under that message id: MSG_GET_VCARD carries a VCardInfoStrt*, not a VCardInfoStrt.
// The data must not be null, and the returned reference lives only as long as the data does.
template <class T>
const T& payload(const std::unique_ptr<talk_base::MessageData>& data) {
  return static_cast<talk_base::TypedMessageData<T>*>(data.get())->data();
}

}  // namespace

// The answer is a snapshot: the state or the thread can change right after it, which is why post()
// asks for the thread once more.
bool CJabber::canPost() const {
  return m_state.load() == XmppEngine::STATE_OPEN && liveThread() != nullptr;
}

void CJabber::post(uint32_t id, talk_base::MessageData* data) {
  // Ownership is taken before any test, so a message dropped for a closed session or a missing
  // thread frees its payload here. Only release() hands it on to the queue.
  std::unique_ptr<talk_base::MessageData> owned(data);
  if (!canPost()) return;
  if (talk_base::Thread* thread = liveThread()) thread->Post(this, id, owned.release());
}

void CJabber::SendMessageW(const buzz::Jid& to, const std::string& text) {
  if (!canPost()) return;
  // The resource is cut off: text meant for bob@host/phone is addressed to bob@host.
  post(MSG_SEND_MESSAGE,
       new talk_base::TypedMessageData<MessageSend>(MessageSend{to.BareJid(), text, ""}));
}

void CJabber::StartSinglePing() { post(MSG_SINGLE_PING); }

void CJabber::SetPushToken(std::string token) {
  // Analytics hears of the token as soon as the session is open, even if no live thread is left to
  // post it to.
  if (m_state.load() != XmppEngine::STATE_OPEN) return;
  if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics())
    analytics->onPushTokenReceived(token);
  if (!canPost()) return;
  GenericStrt data;
  data.text1 = token;
  post(MSG_SET_PUSH_TOKEN, new talk_base::TypedMessageData<GenericStrt>(data));
}

void CJabber::GetPromotionalGames() { post(MSG_PROMOTIONAL_GAMES); }

void CJabber::GetVcardInfo(VCardInfoStrt* card) {
  if (!canPost()) return;
  // Only the pointer is queued, so the card must stay valid after this call returns. Deleting the
  // message data later leaves the card itself alone.
  post(MSG_GET_VCARD, new talk_base::TypedMessageData<VCardInfoStrt*>(card));
}

void CJabber::SetVCard(VCardInfoStrt* card) {
  if (!canPost()) return;
  post(MSG_SET_VCARD, new talk_base::TypedMessageData<VCardInfoStrt*>(card));
}

// No status travels with the message. InitPresence() reads m_status when the message is handled,
// so a status changed in between is the one sent.
void CJabber::SetPresence() { post(MSG_SET_PRESENCE); }

void CJabber::SendFacebookInvitation(const std::string& first, const std::string& second) {
  if (!canPost()) return;
  GenericStrt data;
  data.text1 = first;
  data.text2 = second;
  post(MSG_FB_INVITATION, new talk_base::TypedMessageData<GenericStrt>(data));
}

void CJabber::SendFacebookInvitation(const std::vector<std::string>& ids, const std::string& text) {
  if (!canPost()) return;
  GenericStrt data;
  // This form uses text1 and list, where the other overload uses text1 and text2; the message id
  // tells the handler which form it holds.
  data.text1 = text;
  data.list = ids;
  post(MSG_FB_INVITATION_LIST, new talk_base::TypedMessageData<GenericStrt>(data));
}

void CJabber::performChatActionFor(const std::string& a, const std::string& b,
                                   const std::string& c) {
  if (!canPost()) return;
  GenericStrt data;
  data.text1 = a;
  data.text2 = b;
  data.text3 = c;
  post(MSG_CHAT_ACTION, new talk_base::TypedMessageData<GenericStrt>(data));
}

void CJabber::GetThemeStoreHash() { post(MSG_THEME_STORE_HASH); }

void CJabber::GetThemeStoreItems(const std::string& hash) {
  if (!canPost()) return;
  post(MSG_THEME_STORE_ITEMS, new talk_base::TypedMessageData<std::string>(hash));
}

void CJabber::purchaseTheme(const std::string& a, const std::string& b, const std::string& c,
                            const std::string& d) {
  if (!canPost()) return;
  GenericStrt data;
  data.text1 = a;
  data.text2 = b;
  data.text3 = c;
  data.text4 = d;
  post(MSG_PURCHASE_THEME, new talk_base::TypedMessageData<GenericStrt>(data));
}

void CJabber::SetNotifyUrlNineApps(std::string url) {
  // Without settings the URL is dropped and m_notifyUrl keeps its old value.
  if (m_settings) m_notifyUrl = std::move(url);
}

// True means queued, not yet run. The closure is appended before its message is posted; the other
// way round, the XMPP thread could handle the message and find no closure. Every successful call
// adds one closure and one message, so the two stay paired.
bool CJabber::StartNotifierTask(const std::function<void()>& closure) {
  if (m_state.load() != XmppEngine::STATE_OPEN) return false;
  talk_base::Thread* thread = liveThread();
  if (!thread) return false;
  m_taskQueue.append(closure);
  thread->Post(this, MSG_NOTIFIER_TASK);
  return true;
}

void CJabber::RunNotifierTask() { m_taskQueue.runOldest(); }

void CJabber::OnMessage(talk_base::Message* msg) {
  // Every payload belongs to this handler from here on.
  std::unique_ptr<talk_base::MessageData> data(msg->data);
  // Cleared so that the unique_ptr is the sole owner and the payload is not freed twice.
  msg->data = nullptr;
  // May be null, in which case the messages that need this service are consumed without effect.
  buzz::SessionTasks* tasks = buzz::SessionServices::tasks();
  switch (msg->message_id) {
    case MSG_CONNECT:
      if (IsLoggedOut()) Connect();
      break;
    case MSG_TEARDOWN:
      // Waiting closures are dropped unrun before the pump goes. The pointer is nulled afterwards
      // so that a later poll or logout message skips the deleted pump.
      m_taskQueue.clear();
      delete m_pump;  // closes the client and its socket
      m_pump = nullptr;
      break;
    case MSG_LOGOUT:
      // When already logged out there is nothing to disconnect, so the closed state is reported
      // directly; otherwise the pump is told to disconnect.
      if (IsLoggedOut())
        OnStateChange(XmppEngine::STATE_CLOSED);
      else if (m_pump)
        m_pump->DoDisconnect();
      break;
    case MSG_POLL_TASKS:
      if (m_pump) m_pump->PollTasks();
      // Each poll queues the next one, even when there is no pump, so the chain ends only once the
      // live thread is gone. Another MSG_POLL_TASKS posted meanwhile would start a second chain
      // beside this one.
      if (talk_base::Thread* thread = liveThread())
        thread->PostDelayed(kPollIntervalMs, this, MSG_POLL_TASKS);
      break;
    case MSG_SEND_MESSAGE:
      if (data) sendChatMessage(payload<MessageSend>(data));
      break;
    case MSG_SINGLE_PING:
      startSinglePing();
      break;
    case MSG_CONNECT_TIMEOUT:
    case MSG_LOGIN_TIMEOUT:
      OnPingmeBackFailed(nullptr);
      break;
    case MSG_SET_PUSH_TOKEN:
      // The client is tested here because a message posted while the session was open may be
      // handled after the client is gone. The service cases below do the same.
      if (tasks && data && getXmppClient()) tasks->sendPushToken(*this, payload<GenericStrt>(data).text1);
      break;
    case MSG_PROMOTIONAL_GAMES:
      if (tasks && getXmppClient()) tasks->getPromotionalGames(*this);
      break;
    case MSG_GET_VCARD:
      if (tasks && data && getXmppClient()) tasks->getVcard(*this, payload<VCardInfoStrt*>(data));
      break;
    case MSG_SET_VCARD:
      if (tasks && data && getXmppClient()) tasks->setVcard(*this, payload<VCardInfoStrt*>(data));
      break;
    case MSG_SET_PRESENCE:
      InitPresence();
      break;
    case MSG_FB_INVITATION:
    case MSG_FB_INVITATION_LIST:
      if (tasks && data && getXmppClient())
        tasks->sendFacebookInvitation(*this, payload<GenericStrt>(data),
                                      msg->message_id == MSG_FB_INVITATION_LIST);
      break;
    case MSG_NOTIFIER_TASK:
      RunNotifierTask();
      break;
    default:
      // 12, 14 to 18, 21 to 25 and anything above 26: nothing to do.
      break;
  }
}

void CJabber::InitListeners() {
  startKeepAlive();
  if (buzz::SessionTasks* tasks = buzz::SessionServices::tasks())
    if (getXmppClient()) tasks->startSessionListeners(*this);
  startMessageListener();
  // Raised here, on the XMPP thread: the receivers create their push
  // listeners before the login answer can arrive.
  SignalListenersReady();
}

namespace {

// Both pings report a dead connection the same way.
template <class PingTask>
void startPing(buzz::XmppClient* client, CJabber* jabber) {
  if (!client) return;
  auto* ping = new PingTask(client);
  // Connected before Start(), so a failure raised as soon as the task runs still reaches the
  // controller.
  ping->SignalPingFailed.connect(jabber, &CJabber::OnPingFailed);
  ping->Send();
  ping->Start();
}

}  // namespace

void CJabber::startKeepAlive() { startPing<buzz::PeriodicPingOutTask>(getXmppClient(), this); }

void CJabber::startSinglePing() { startPing<buzz::PingOutTask>(getXmppClient(), this); }

void CJabber::startMessageListener() {
  if (!getXmppClient()) return;
  auto* listener = new buzz::MessagePushTask(getXmppClient(), XmppEngine::HL_TYPE);
  // The receiver is in place before the task starts, so no early message goes unheard.
  listener->SignalMessage.connect(this, &CJabber::OnMessageReceived);
  listener->Start();
}

void CJabber::sendChatMessage(const MessageSend& message) {
  if (!getXmppClient()) return;
  auto* task = new buzz::MessageOutTask(getXmppClient());
  task->Send(message.to, message.body);
  task->Start();
}

void CJabber::InitPresence() {
  if (!getXmppClient()) return;
  buzz::Status status;
  {
    // The lock covers only the copy, so it is not held while the presence task is built and sent.
    talk_base::CritScope scope(&m_statusLock);
    status = m_status;
  }
  auto* presence = new buzz::PresenceOutTask(getXmppClient());
  presence->Send(status);
  presence->Start();
}
