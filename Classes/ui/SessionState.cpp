#include "Classes/ui/SessionState.h"

#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/XmppEngine.h"

namespace {
std::function<int()>& testSource() {
  static std::function<int()> source;
  return source;
}
}  // namespace

int serverSessionState() { return testSource() ? testSource()() : TaskManager::getInstance()->GetJabberState(); }

bool isServerSessionOpen() { return serverSessionState() == buzz::XmppEngine::STATE_OPEN; }

void setSessionStateSourceForTesting(std::function<int()> source) {
  testSource() = std::move(source);
}
