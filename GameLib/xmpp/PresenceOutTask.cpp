#include "GameLib/xmpp/PresenceOutTask.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

namespace {

// Never sent by the game: only a client that announces capabilities adds it.
const char kCapsNode[] = "http://tivoka.test/client/caps";

XmlElement* TextElement(const QName& name, const std::string& text) {
  XmlElement* element = new XmlElement(name);
  if (!text.empty()) element->AddText(text);
  return element;
}

}  // namespace

PresenceOutTask::PresenceOutTask(talk_base::TaskParent* parent)
    : XmppTask(parent, XmppEngine::HL_NONE) {}

PresenceOutTask::~PresenceOutTask() = default;

XmlElement* PresenceOutTask::TranslateStatus(const Status& status, std::time_t now) {
  XmlElement* presence = new XmlElement(QN_PRESENCE);
  if (!status.available) {
    presence->AddAttr(QN_TYPE, STR_UNAVAILABLE);
    return presence;
  }
  if (status.show != Status::SHOW_ONLINE && status.show != Status::SHOW_OFFLINE) {
    const std::string* show = &STR_SHOW_AWAY;
    if (status.show == Status::SHOW_XA)
      show = &STR_SHOW_XA;
    else if (status.show == Status::SHOW_DND)
      show = &STR_SHOW_DND;
    else if (status.show == Status::SHOW_CHAT)
      show = &STR_SHOW_CHAT;
    presence->AddElement(TextElement(QN_SHOW, *show));
  }
  presence->AddElement(TextElement(QN_STATUS, status.status));
  if (!status.nick.empty()) {
    XmlElement* nick = new XmlElement(kQnNickname, true);
    nick->AddText(status.nick);
    presence->AddElement(nick);
  }
  presence->AddElement(TextElement(QN_PRIORITY, std::to_string(status.priority)));
  if (status.know_capabilities && status.announces_capabilities) {
    XmlElement* caps = new XmlElement(QN_CAPS_C, true);
    caps->AddAttr(QN_NODE, kCapsNode);
    caps->AddAttr(QN_VER, status.version);
    std::string ext;
    if (status.voice_capability) ext += "voice-v1";
    if (status.pmuc_capability) ext += " pmuc-v1";
    if (status.video_capability) ext += " video-v1";
    if (status.camera_capability) ext += " camera-v1";
    caps->AddAttr(QN_EXT, ext);
    presence->AddElement(caps);
  }
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H:%M:%S", &utc);
  XmlElement* delay = new XmlElement(kQnDelayX, true);
  delay->AddAttr(kQnStamp, stamp);
  presence->AddElement(delay);
  return presence;
}

XmppReturnStatus PresenceOutTask::Replace(XmlElement* stanza) {
  std::unique_ptr<XmlElement> owned(stanza);
  if (GetState() != STATE_INIT) return XMPP_RETURN_BADSTATE;
  stanza_ = std::move(owned);
  return XMPP_RETURN_OK;
}

XmlElement* PresenceOutTask::AddressedPresence(const Jid& to, const std::string& type) {
  XmlElement* presence = new XmlElement(QN_PRESENCE);
  presence->AddAttr(QN_TO, to.Str());
  if (!type.empty()) presence->AddAttr(QN_TYPE, type);
  return presence;
}

XmppReturnStatus PresenceOutTask::Send(const Status& status) {
  if (GetState() != STATE_INIT && GetState() != STATE_START) return XMPP_RETURN_BADSTATE;
  stanza_.reset(TranslateStatus(status, std::time(nullptr)));
  return XMPP_RETURN_OK;
}

XmppReturnStatus PresenceOutTask::SendDirected(const Jid& to, const Status& status) {
  XmlElement* presence = TranslateStatus(status, std::time(nullptr));
  presence->AddAttr(QN_TO, to.Str());
  return Replace(presence);
}

XmppReturnStatus PresenceOutTask::SendProbe(const Jid& to) {
  return Replace(AddressedPresence(to, "probe"));
}

XmppReturnStatus PresenceOutTask::SendHash(const Jid&, const std::string& hash,
                                           const Status& status) {
  XmlElement* presence = TranslateStatus(status, std::time(nullptr));
  XmlElement* x = new XmlElement(kQnVCardX, true);
  x->AddElement(TextElement(kQnVCardPhoto, hash));
  presence->AddElement(x);
  return Replace(presence);
}

XmppReturnStatus PresenceOutTask::SendSubscribe(const Jid& to, bool subscribe) {
  return Replace(AddressedPresence(to, subscribe ? STR_SUBSCRIBE : STR_UNSUBSCRIBE));
}

XmppReturnStatus PresenceOutTask::SendSubscribed(const Jid& to, bool subscribed) {
  return Replace(AddressedPresence(to.BareJid(), subscribed ? STR_SUBSCRIBED : STR_UNSUBSCRIBED));
}

XmppReturnStatus PresenceOutTask::SendJoinRoom(const Jid& room) {
  XmlElement* presence = AddressedPresence(room, std::string());
  presence->AddElement(new XmlElement(QN_MUC_X, true));
  return Replace(presence);
}

XmppReturnStatus PresenceOutTask::SendRejoinRoom(const Jid& room, const std::string& seconds) {
  XmlElement* presence = AddressedPresence(room, std::string());
  XmlElement* x = new XmlElement(QN_MUC_X, true);
  XmlElement* history = new XmlElement(QN_HISTORY);
  history->AddAttr(QN_SECONDS, seconds);
  x->AddElement(history);
  presence->AddElement(x);
  return Replace(presence);
}

XmppReturnStatus PresenceOutTask::SendLeaveRoom(const Jid& room) {
  return Replace(AddressedPresence(room, STR_UNAVAILABLE));
}

int PresenceOutTask::ProcessStart() {
  if (!stanza_) return STATE_ERROR;
  return SendStanza(stanza_.get()) == XMPP_RETURN_OK ? STATE_DONE : STATE_ERROR;
}

}  // namespace buzz
