// What the device layer needs of the server session controller, which lives
// in a higher layer. The controller installs itself when it is created and
// removes itself before it goes away; until then there is no session, and the
// callers here take their "not known" path instead of failing.
#pragma once

#include <functional>
#include <string>

namespace zorva {

class SessionControl {
 public:
  virtual ~SessionControl() = default;
  // The node of the signed-in user's address; empty while not logged in.
  virtual std::string myJidNode() = 0;
  // The login secret of the current session.
  virtual std::string loginSecret() = 0;
  // Registers the token with the game server while logged in; otherwise the
  // controller drops it. An empty token is sent like any other.
  virtual void SetPushToken(const std::string& token) = 0;
};

// Any thread. Removing waits for calls made through withSession to end.
void setSessionControl(SessionControl* session);
bool isSessionInitialised();
// Runs `fn` with the installed session, which cannot be removed meanwhile;
// false when none is installed.
bool withSession(const std::function<void(SessionControl&)>& fn);

}  // namespace zorva
