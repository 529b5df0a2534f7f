#include "Classes/ui/SessionState.h"

#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace {
std::function<int()>& testSource() {
  static std::function<int()> source;
  return source;
}
}  // namespace

int serverSessionState() {
  if (testSource()) return testSource()();
  const int state = TaskManager::getInstance()->GetJabberState();
  // A sign-in just started has its thread before that thread has reported
  // its first state: it is connecting, not logged out.
  if (state == buzz::XmppEngine::STATE_NONE && CJabber::isJabberInitialised() &&
      CJabber::getInstance()->isMainThreadActive())
    return buzz::XmppEngine::STATE_START;
  return state;
}

bool isServerSessionOpen() { return serverSessionState() == buzz::XmppEngine::STATE_OPEN; }

void setSessionStateSourceForTesting(std::function<int()> source) {
  testSource() = std::move(source);
}
