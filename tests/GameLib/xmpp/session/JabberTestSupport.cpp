/*
 * Lets tests drive a CJabber whose XMPP thread is real while the test itself plays the main
 * thread. The peer gets onto the XMPP thread by posting messages, which returns at once, or
 * sending them, which blocks until they are handled. Hub turns the controller's signals into
 * journal lines and counters, and pumpUntil runs the queued main-thread closures until a test's
 * condition holds.
 */
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "GameLib/xmpp/XmppPump.h"
#include "platform/Scheduler.h"

namespace {

// Handling nothing is enough here: the arrival of the message is what wakes the thread or releases
// a blocked sender.
class NoOpHandler : public talk_base::MessageHandler {
 public:
  void OnMessage(talk_base::Message*) override {}
};

NoOpHandler& noOp() {
  static NoOpHandler* handler = new NoOpHandler();  // outlives every thread
  return *handler;
}

using FlagData = talk_base::TypedMessageData<std::shared_ptr<std::atomic<bool>>>;
using ClosureData = talk_base::TypedMessageData<std::function<void()>>;

// Sets the flag its message carries.
class FlagHandler : public talk_base::MessageHandler {
 public:
  void OnMessage(talk_base::Message* msg) override {
    // The handler takes over the message's data and clears the pointer, so the data is freed once,
    // here, and the message is left with nothing to free.
    std::unique_ptr<talk_base::MessageData> data(msg->data);
    msg->data = nullptr;
    static_cast<FlagData*>(data.get())->data()->store(true);
  }
};

FlagHandler& flagger() {
  static FlagHandler* handler = new FlagHandler();  // outlives every thread
  return *handler;
}

// Runs the closure its message carries.
class ClosureHandler : public talk_base::MessageHandler {
 public:
  void OnMessage(talk_base::Message* msg) override {
    std::unique_ptr<talk_base::MessageData> data(msg->data);
    msg->data = nullptr;
    static_cast<ClosureData*>(data.get())->data()();
  }
};

ClosureHandler& runner() {
  static ClosureHandler* handler = new ClosureHandler();  // outlives every thread
  return *handler;
}

}  // namespace

void CJabberTestPeer::wake(CJabber& jabber) {
  if (talk_base::Thread* thread = jabber.liveThread()) thread->Post(&noOp(), 0);
}

void CJabberTestPeer::sync(CJabber& jabber) {
  if (talk_base::Thread* thread = jabber.liveThread()) thread->Send(&noOp(), 0);
}

void CJabberTestPeer::drain(CJabber& jabber) {
  talk_base::Thread* thread = jabber.liveThread();
  if (!thread) return;
  // The flag is shared with the message because the wait below can give up after 20 seconds. A
  // message handled later then still sets a live flag, not a dead stack variable.
  auto handled = std::make_shared<std::atomic<bool>>(false);
  thread->Post(&flagger(), 0, new FlagData(handled));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!handled->load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool CJabberTestPeer::clientFinished(CJabber& jabber) {
  bool finished = false;
  talk_base::Thread* thread = jabber.liveThread();
  if (!thread) return false;
  // Capturing locals by reference works because Send returns after the closure has run. The
  // closure reads m_pump on the XMPP thread, and a session without a pump counts as not finished.
  auto check = [&] { finished = jabber.m_pump && jabber.m_pump->AllChildrenDone(); };
  thread->Send(&runner(), 0, new ClosureData(check));
  return finished;
}

bool CJabberTestPeer::streamOpened(CJabber& jabber) {
  bool opened = false;
  talk_base::Thread* thread = jabber.liveThread();
  if (!thread) return false;
  auto check = [&] { opened = jabber.m_streamOpened; };
  thread->Send(&runner(), 0, new ClosureData(check));
  return opened;
}

namespace sessiontest {

bool Journal::has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void RecordingTasks::startSessionListeners(CJabber& jabber) {
  ++listenerStarts;
  // Counts a start made on a thread other than the session's own, so a test can expect 0 here.
  if (talk_base::Thread::Current() != CJabberTestPeer::thread(jabber)) ++listenerStartsOffThread;
}

void RecordingTasks::sendPushToken(CJabber& jabber, const std::string& token) {
  // The lock guards pushTokens; a test reading the list while the session runs should hold the
  // same mutex.
  std::lock_guard<std::mutex> lock(mutex);
  pushTokens.push_back(token);
}

Hub::Hub(CJabber* jabber, Journal* journal) : jabber_(jabber), journal_(journal) {
  jabber->SignalListenersReady.connect(this, &Hub::onListenersReady);
  jabber->SignalLoggedIn.connect(this, &Hub::onLoggedIn);
  jabber->SignalStateChanged.connect(this, &Hub::onStateChanged);
  jabber->SignalLoggedOut.connect(this, &Hub::onLoggedOut);
  jabber->SignalServersExhausted.connect(this, &Hub::onServersExhausted);
  jabber->SignalTaskTimedOut.connect(this, &Hub::onTaskTimedOut);
  jabber->SignalFriendStatus.connect(this, &Hub::onFriendStatus);
  jabber->SignalFriendsInfo.connect(this, &Hub::onFriendsInfo);
  jabber->SignalMessageReceived.connect(this, &Hub::onMessage);
}

void Hub::onLoggedOut(const int& error, const int& reason, const bool& showLogin) {
  ++loggedOut;
  lastError = error;
  lastReason = reason;
  lastShowLogin = showLogin;
  // The state is read before Clear, so the test sees what the controller reported during the
  // signal itself.
  stateInLoggedOut = jabber_->GetJabberState();
  // Error 4 with showLogin true gives "logged-out 4 show-login"; the reason is kept in lastReason
  // and not in the line.
  journal_->add("logged-out " + std::to_string(error) + (showLogin ? " show-login" : " log-in-again"));
  if (beforeClear) beforeClear();
  jabber_->Clear(false);
  // The new login comes after Clear, so the old session is torn down before another one starts.
  if (!showLogin && loginAgain) loginAgain();
}

void Hub::onListenersReady() {
  // This runs on the XMPP thread, so it touches atomics and leaves the journal alone, which has no
  // lock.
  ++listenersReady;
  if (talk_base::Thread::Current() != CJabberTestPeer::thread(*jabber_)) ++listenersReadyOffThread;
}

void Hub::onFriendsInfo(std::vector<FriendInfo>* list, bool end) {
  // Two friends with ids 7 and 9 in the last batch give "friends-info 7 9 end"; an empty last
  // batch gives "friends-info end".
  std::string line = "friends-info";
  for (const FriendInfo& f : *list) line += " " + f.fbId;
  journal_->add(line + (end ? " end" : ""));
}

void Hub::onMessage(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                    bool) {
  journal_->add("message " + from.Str() + " " + text + " " + std::to_string(kind));
}

buzz::XmppClientSettings* loopbackSettings(const char* serverHost, int port, bool useTls,
                                           const char* domain) {
  // The caller gets a raw pointer and with it the duty to free the settings or hand them to an
  // owner.
  auto* settings = new buzz::XmppClientSettings();
  settings->set_host(domain);
  settings->set_resource("Tivoka");
  settings->set_use_tls(useTls);
  settings->set_allow_plain(true);
  settings->set_server(talk_base::SocketAddress(serverHost, port, false));
  settings->set_server_host("game.tivoka.test");
  settings->set_platform("android");
  settings->set_app_version("1.0.3");
  return settings;
}

bool pumpUntil(const std::function<bool()>& condition, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  while (std::chrono::steady_clock::now() < deadline) {
    // Queued closures run before the test of the condition, so a condition that depends on one of
    // them can hold in the same round.
    scheduler->runFunctionsToBePerformed();
    if (condition()) return true;
    // Waiting for real sockets and a real thread: nothing to drive here.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One more round after the deadline: with limitMs 0 the loop is skipped, yet the queue still
  // runs and the condition is tested once.
  scheduler->runFunctionsToBePerformed();
  return condition();
}

}  // namespace sessiontest
