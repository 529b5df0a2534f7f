#include "GameLib/services/scripting/XmppWorkLink.h"

#include <utility>

namespace zorva {

namespace {
XmppWorkRunner& installedRunner() {
  static XmppWorkRunner runner;  // main thread only
  return runner;
}
}  // namespace

void setXmppWorkRunner(XmppWorkRunner runner) { installedRunner() = std::move(runner); }

bool runOnXmppThread(XmppWork work) {
  XmppWorkRunner& runner = installedRunner();
  if (!runner || !work) return false;
  runner(std::move(work));
  return true;
}

}  // namespace zorva
