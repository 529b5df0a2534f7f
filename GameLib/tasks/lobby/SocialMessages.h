// The social network's traffic with the game server: the report of a game
// request sent to friends, and the social post the server pushes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/XmppTaskTemplates.h"

namespace buzz {

// "game:iq:facebook:invitation": an IQ get naming each invited friend's
// social id, then the request id the social network gave. Whatever the
// answer, the record is that request id; only the success flag differs.
class FacebookInvitationTask : public XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;

  int SendFacebookInvitation(const std::vector<std::string>& playerIds,
                             const std::string& requestId, const Jid& to);
  int SendFacebookInvitation(const std::string& playerId, const std::string& requestId,
                             const Jid& to);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const XmlElement* iq) override;

 private:
  std::string requestId_;
};

// "game:iq:fbpost": the post's text for a pushed "set" holding
// query/post, else an empty text.
class GameFBPostListenerTask : public XmppListenerTask<std::string> {
 public:
  explicit GameFBPostListenerTask(talk_base::TaskParent* parent = SessionTaskParent());

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(const XmlElement* iq) override;
};

}  // namespace buzz
