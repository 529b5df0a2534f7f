/*
 * Connects the request and listener templates to the live session: the default task parent is the
 * session's XMPP client, and request time-outs go to the installed watchdog or else to the session
 * controller.
 */
#include "GameLib/tasks/XmppTaskTemplates.h"

#include <atomic>

#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace buzz {

namespace {

std::atomic<RequestWatchdog*> g_watchdog{nullptr};

class SessionWatchdog : public RequestWatchdog {
 public:
  void OnPingmeBackFailed(XmppTask* task) override {
    if (CJabber::isJabberInitialised()) CJabber::getInstance()->OnPingmeBackFailed(task);
  }
};

}  // namespace

talk_base::TaskParent* SessionTaskParent() { return CJabber::getXmppClient(); }

// Installing null brings back the session fallback. The pointer is not owned, so the watchdog must
// outlive its installation.
void RequestWatchdog::Install(RequestWatchdog* watchdog) { g_watchdog = watchdog; }

RequestWatchdog* RequestWatchdog::Installed() {
  static SessionWatchdog session;
  RequestWatchdog* installed = g_watchdog;
  return installed ? installed : &session;
}

}  // namespace buzz
