/*
 * Reports social game requests to the server and reads the posts it pushes. An invitation keeps
 * its request id while building the IQ and gives that id back as the result, whereas the post
 * listener takes its text from the pushed stanza. Both readers return a string object on every
 * path.
 */
#include "GameLib/tasks/lobby/SocialMessages.h"

#include "GameLib/tasks/MessageReading.h"

using protocol::child;
using protocol::name;

namespace buzz {

namespace {

const std::string kNsInvitation = "game:iq:facebook:invitation";
const QName QN_INVITATION_QUERY = name(kNsInvitation, "query");
const QName QN_INVITATION_PLAYER = name(kNsInvitation, "player");
const QName QN_INVITATION_REQUEST = name(kNsInvitation, "requestid");

const std::string kNsPost = "game:iq:fbpost";
const QName QN_POST_QUERY = name(kNsPost, "query");
const QName QN_POST_POST = name(kNsPost, "post");

// A child in its parent's namespace, without a declaration of its own.
XmlElement* textChild(XmlElement* parent, const QName& qname, const std::string& text) {
  auto* element = new XmlElement(qname, false);
  element->SetBodyText(text);
  parent->AddElement(element);
  return element;
}

}  // namespace

int FacebookInvitationTask::SendFacebookInvitation(const std::vector<std::string>& playerIds,
                                                   const std::string& requestId, const Jid& to) {
  // Kept for ExtractFromPacket, which takes the id from here and not from the answer.
  requestId_ = requestId;
  XmlElement* iq = MakePacket(STR_GET, to);
  auto* query = new XmlElement(QN_INVITATION_QUERY, true);
  for (const std::string& id : playerIds) textChild(query, QN_INVITATION_PLAYER, id);
  textChild(query, QN_INVITATION_REQUEST, requestId);
  iq->AddElement(query);
  return 0;
}

// Wraps the one id in a vector; naming the vector type selects the list overload, so this does not
// call itself.
int FacebookInvitationTask::SendFacebookInvitation(const std::string& playerId,
                                                   const std::string& requestId, const Jid& to) {
  return SendFacebookInvitation(std::vector<std::string>{playerId}, requestId, to);
}

std::unique_ptr<std::string> FacebookInvitationTask::ExtractFromPacket(bool, const XmlElement*) {
  return std::make_unique<std::string>(requestId_);
}

GameFBPostListenerTask::GameFBPostListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_POST_QUERY) {}

std::unique_ptr<std::string> GameFBPostListenerTask::ExtractFromPacket(const XmlElement* iq) {
  auto post = std::make_unique<std::string>();
  // Any other type, such as a result, gives an empty text instead of null, because the session's
  // callback dereferences the pointer.
  if (iq->Attr(QN_TYPE) != STR_SET) return post;
  if (const XmlElement* text = child(child(iq, QN_POST_QUERY), QN_POST_POST))
    *post = text->BodyText();
  return post;
}

}  // namespace buzz
