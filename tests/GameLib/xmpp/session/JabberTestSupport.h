// The controller's test bench: recording fakes of the services it asks of
// higher layers, a hub that reacts to its signals the way the application's
// does, and a peer that reaches its XMPP thread. The XMPP thread is real; the
// main thread is the test's, which runs the queued closures itself.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"

class CJabberTestPeer {
 public:
  static talk_base::Thread* thread(CJabber& jabber) { return jabber.m_thread.load(); }
  // Lets the XMPP thread look at the (driven) clock again.
  static void wake(CJabber& jabber);
  // Returns once the XMPP thread has handled everything sent before this call
  // (messages it was sent jump the queue of posted ones).
  static void sync(CJabber& jabber);
  // Returns once the XMPP thread has handled every message posted before
  // this call (or after a generous limit of real time).
  static void drain(CJabber& jabber);
  // Whether the session's client has finished (and so been deleted by its
  // pump); read on the XMPP thread.
  static bool clientFinished(CJabber& jabber);
  // Whether the server's stream header has been handled; read on the XMPP
  // thread.
  static bool streamOpened(CJabber& jabber);
  // Puts a closure in the request queue without a message to run it.
  static void queueUnposted(CJabber& jabber, std::function<void()> closure) {
    jabber.m_taskQueue.append(closure);
  }
  static size_t queued(CJabber& jabber) { return jabber.m_taskQueue.size(); }
  // The open session with its thread on the way out, as a caller on the
  // main thread sees it when the session goes between two of its looks.
  static void setTearingDown(CJabber& jabber, bool tearingDown) { jabber.m_tearingDown = tearingDown; }
  // Posts as a posting method does, without its open-session check: what
  // reaches the thread when the session closes just after that check.
  static void postUnchecked(CJabber& jabber, uint32_t id, talk_base::MessageData* data = nullptr) {
    jabber.m_thread.load()->Post(&jabber, id, data);
  }
};

namespace sessiontest {

// Main-thread calls, in order; XMPP-thread calls are counted separately.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& line) { lines.push_back(line); }
  bool has(const std::string& line) const;
};

class RecordingAnalytics : public buzz::SessionAnalytics {
 public:
  explicit RecordingAnalytics(Journal* journal) : journal_(journal) {}
  void initialize() override { journal_->add("analytics:initialize"); }
  void stop() override { journal_->add("analytics:stop"); }
  void setSessionStartTime() override { journal_->add("analytics:session-start"); }
  void notifyServer(RequestType kind, const std::string& text) override {
    journal_->add(std::string("analytics:notify ") + (kind == kInstall ? "install" : "login"));
  }
  void onPushTokenReceived(const std::string& token) override {
    journal_->add("analytics:push-token " + token);
  }

 private:
  Journal* journal_;
};

class RecordingPurchases : public buzz::SessionPurchases {
 public:
  explicit RecordingPurchases(Journal* journal) : journal_(journal) {}
  void load(CJabber&, const std::string& key) override { journal_->add("purchases:load " + key); }
  void addInAppListener(CJabber&) override { journal_->add("purchases:store-listener"); }
  void initDataStore(CJabber&) override { journal_->add("purchases:data-store"); }
  void onLoggedIn(CJabber&) override { journal_->add("purchases:logged-in"); }
  void onLoggedOut(CJabber&) override { journal_->add("purchases:logged-out"); }
  void destruct(CJabber&) override { journal_->add("purchases:destruct"); }

 private:
  Journal* journal_;
};

// Counts the session listeners started, and on which thread.
class RecordingTasks : public buzz::SessionTasks {
 public:
  void startSessionListeners(CJabber& jabber) override;
  void sendPushToken(CJabber&, const std::string& token) override;
  void getPromotionalGames(CJabber&) override {}
  void getVcard(CJabber&, VCardInfoStrt*) override { ++vcardRequests; }
  void setVcard(CJabber&, VCardInfoStrt*) override {}
  void sendFacebookInvitation(CJabber&, const GenericStrt&, bool) override {}

  std::atomic<int> listenerStarts{0};
  std::atomic<int> listenerStartsOffThread{0};
  std::atomic<int> vcardRequests{0};
  std::mutex mutex;
  std::vector<std::string> pushTokens;
};

// Reacts to the controller's signals as the application does: after a close
// it tears the session down and, when the controller asks for it, logs in
// again (loginAgain).
class Hub : public sigslot::has_slots<> {
 public:
  Hub(CJabber* jabber, Journal* journal);
  ~Hub() override { CJabber::disconnectInStep(*this); }

  void onStateChanged() { journal_->add("state-changed"); }
  void onLoggedIn() {
    ++loggedIn;
    journal_->add("logged-in");
  }
  void onLoggedOut(const int& error, const int& reason, const bool& showLogin);
  void onServersExhausted() { journal_->add("servers-exhausted"); }
  void onListenersReady();  // XMPP thread
  void onTaskTimedOut(std::string name) { journal_->add("task-timed-out " + name); }
  void onFriendStatus(CFriend* f) { journal_->add("friend-status " + f->GetFriendId()); }
  void onFriendsInfo(std::vector<FriendInfo>* list, bool end);
  void onMessage(const buzz::Jid& from, const std::string& text, MessageReceivedType kind, bool);

  std::function<void()> loginAgain;
  // Runs inside the logged-out signal, before the tear-down.
  std::function<void()> beforeClear;
  int loggedIn = 0;
  int loggedOut = 0;
  int lastError = -1;
  int lastReason = -1;
  bool lastShowLogin = false;
  int stateInLoggedOut = -1;
  std::atomic<int> listenersReady{0};
  std::atomic<int> listenersReadyOffThread{0};

 private:
  CJabber* jabber_;
  Journal* journal_;
};

// A guest's settings for the loopback game server listening at
// `serverHost`:`port`, with its default service host.
buzz::XmppClientSettings* loopbackSettings(const char* serverHost, int port, bool useTls,
                                           const char* domain = "guest.tivoka.test");

// Pumps the main thread until the condition holds (or a generous limit of
// real time passes, for the real sockets and the real XMPP thread).
bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000);

}  // namespace sessiontest
