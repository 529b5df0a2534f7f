// The one thing scripts need of the server session: running a piece of work
// on the XMPP thread with the session's client. The session controller (its
// queued task hand-over) lives above this layer and installs the runner; it
// drops the work while not signed in. Tests install their own.
#pragma once

#include <functional>

namespace buzz {
class XmppClient;
}

namespace zorva {

// Runs on the XMPP thread; the client is the parent of every server task.
using XmppWork = std::function<void(buzz::XmppClient* client)>;
using XmppWorkRunner = std::function<void(XmppWork work)>;

// Main thread. An empty runner removes the installed one.
void setXmppWorkRunner(XmppWorkRunner runner);
// Hands `work` to the installed runner; false (nothing runs) without one.
bool runOnXmppThread(XmppWork work);

}  // namespace zorva
