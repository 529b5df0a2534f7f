// What the session controller needs from the layers above it, as narrow
// interfaces that those layers install at start-up (tests install recording
// fakes). Nothing installed means the step is skipped. Install before the
// controller is created and leave installed while it lives.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "GameLib/xmpp/session/SessionRecords.h"

class CJabber;

namespace buzz {

// The analytics front.
class SessionAnalytics {
 public:
  enum RequestType { kInstall = 0, kLogin = 1 };
  virtual ~SessionAnalytics() = default;
  // Once, on the main thread, from the controller's start-up closure.
  virtual void initialize() = 0;
  virtual void stop() = 0;
  virtual void setSessionStartTime() = 0;
  virtual void notifyServer(RequestType kind, const std::string& text) = 0;
  virtual void onPushTokenReceived(const std::string& token) = 0;
};

// The chips purchases of the session (the store front and its server tasks).
class SessionPurchases {
 public:
  virtual ~SessionPurchases() = default;
  // Main thread, when a login starts: the store key of the settings.
  virtual void load(CJabber& jabber, const std::string& storeKey) = 0;
  // Main thread, inside the logged-in steps, after the login notification and
  // the session start time.
  virtual void onLoggedIn(CJabber& jabber) = 0;
  // Main thread, inside the logged-out steps.
  virtual void onLoggedOut(CJabber& jabber) = 0;
  // When the controller is destroyed.
  virtual void destruct(CJabber& jabber) = 0;
};

// Server tasks of the task layer that the controller starts on the XMPP
// thread, each under the controller's XMPP client (CJabber::getXmppClient).
// Their answers come back through the controller's handler methods.
class SessionTasks {
 public:
  virtual ~SessionTasks() = default;
  // The contacts, admin-message and social-post listeners of a login.
  virtual void startSessionListeners(CJabber& jabber) = 0;
  virtual void sendPushToken(CJabber& jabber, const std::string& token) = 0;
  virtual void getPromotionalGames(CJabber& jabber) = 0;
  // The card stays the caller's.
  virtual void getVcard(CJabber& jabber, VCardInfoStrt* card) = 0;
  virtual void setVcard(CJabber& jabber, VCardInfoStrt* card) = 0;
  // One invitation (two texts) or a list (list and first text).
  virtual void sendFacebookInvitation(CJabber& jabber, const GenericStrt& invitation,
                                      bool asList) = 0;
};

class SessionServices {
 public:
  static void installAnalytics(SessionAnalytics* analytics) { analytics_ = analytics; }
  static void installPurchases(SessionPurchases* purchases) { purchases_ = purchases; }
  static void installTasks(SessionTasks* tasks) { tasks_ = tasks; }
  static SessionAnalytics* analytics() { return analytics_; }
  static SessionPurchases* purchases() { return purchases_; }
  static SessionTasks* tasks() { return tasks_; }

 private:
  // Read on the XMPP thread as well.
  static std::atomic<SessionAnalytics*> analytics_;
  static std::atomic<SessionPurchases*> purchases_;
  static std::atomic<SessionTasks*> tasks_;
};

}  // namespace buzz
