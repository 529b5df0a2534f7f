// What the session controller needs from the layers above it, as narrow
// interfaces that those layers install at start-up (tests install recording
// fakes). Nothing installed means the step is skipped. Install before the
// controller is created and leave installed while it lives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/xmpp/session/SessionRecords.h"

class CJabber;

namespace buzz {

// The analytics front.
class SessionAnalytics {
 public:
  enum RequestType { kInstall = 0, kLogin = 1 };
  virtual ~SessionAnalytics() = default;
  // In the controller's constructor, on its thread, before any login can
  // start: the front connects its slots to the controller's signals.
  virtual void attach(CJabber& jabber) {}
  // Once, on the main thread, from the controller's start-up closure.
  virtual void initialize() = 0;
  virtual void stop() = 0;
  virtual void setSessionStartTime() = 0;
  virtual void notifyServer(RequestType kind, const std::string& text) = 0;
  virtual void onPushTokenReceived(const std::string& token) = 0;
};

// The chips purchases of the session (the store front, the purchases table
// and the two server tasks). Everything runs on the main thread.
class SessionPurchases {
 public:
  virtual ~SessionPurchases() = default;
  // When a login starts: the store key of the settings.
  virtual void load(CJabber& jabber, const std::string& storeKey) = 0;
  // The logged-in steps, in this order: the login notification, then
  // addInAppListener (the controller becomes the store's listener), the
  // session start time, initDataStore (the purchases table), and last
  // onLoggedIn (the catalogue request, and what is left to verify).
  virtual void addInAppListener(CJabber& jabber) {}
  virtual void onLoggedIn(CJabber& jabber) = 0;
  // Inside the logged-out steps.
  virtual void onLoggedOut(CJabber& jabber) = 0;
  // When the controller is destroyed.
  virtual void destruct(CJabber& jabber) = 0;

  // The controller's purchase operations, carried out here.
  virtual void purchaseProduct(CJabber& jabber, const std::string& productId) {}
  // Moving the list out takes it; a list left in place stays the caller's.
  virtual void takeProductList(CJabber& jabber, std::unique_ptr<ProductAndOfferInfoStruct>&& list) {}
  virtual void initDataStore(CJabber& jabber) {}
  virtual void insertPurchase(CJabber& jabber, const std::string& productId,
                              const std::string& purchaseData, const std::string& signature) {}
  // The store front's results, as the controller's listener operations get
  // them (already on the main thread).
  virtual void productsDetails(CJabber& jabber, const std::vector<ProductInfoStruct>& details) {}
  virtual void productsDetailsFailed(CJabber& jabber, const std::string& error) {}
  virtual void purchased(CJabber& jabber, const std::string& purchaseData,
                         const std::string& signature) {}
  virtual void purchaseFailed(CJabber& jabber, const std::string& error) {}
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

// The task layer's records that the controller carries without knowing
// their layout: how to read a leaderboard's rows, and how to free a record
// that no receiver took (nothing connected to its signal, or the controller
// gone before the main thread reached the closure).
class SessionRecordKeeper {
 public:
  // One leaderboard row, texts as the server sent them.
  struct LeaderRow {
    std::string jid;
    std::string name;
    std::string money;
    std::string xp;
    std::string level;
  };
  virtual ~SessionRecordKeeper() = default;
  virtual std::vector<LeaderRow> leaderRows(const LeaderBoardInfo& board) = 0;
  virtual void dispose(LeaderBoardInfo* record) = 0;
  virtual void dispose(GiftInfo* record) = 0;
  virtual void dispose(VirtualGiftStore* record) = 0;
  virtual void dispose(VirtualThemeStore* record) = 0;
  virtual void dispose(GamePdmsStruct* record) = 0;
  virtual void dispose(GameChatActionStruct* record) = 0;
};

class SessionServices {
 public:
  static void installAnalytics(SessionAnalytics* analytics) { analytics_ = analytics; }
  static void installPurchases(SessionPurchases* purchases) { purchases_ = purchases; }
  static void installTasks(SessionTasks* tasks) { tasks_ = tasks; }
  static void installRecords(SessionRecordKeeper* records) { records_ = records; }
  static SessionAnalytics* analytics() { return analytics_; }
  static SessionPurchases* purchases() { return purchases_; }
  static SessionTasks* tasks() { return tasks_; }
  static SessionRecordKeeper* records() { return records_; }

 private:
  // Read on the XMPP thread as well.
  static std::atomic<SessionAnalytics*> analytics_;
  static std::atomic<SessionPurchases*> purchases_;
  static std::atomic<SessionTasks*> tasks_;
  static std::atomic<SessionRecordKeeper*> records_;
};

// A record of the task layer on its way to a receiver: freed through the
// installed keeper unless a receiver took it. Without a keeper installed an
// untaken record cannot be freed here.
template <class T>
class CarriedRecord {
 public:
  explicit CarriedRecord(T* record) : record_(record) {}
  ~CarriedRecord() {
    if (!record_) return;
    if (SessionRecordKeeper* keeper = SessionServices::records()) keeper->dispose(record_);
  }
  CarriedRecord(const CarriedRecord&) = delete;
  CarriedRecord& operator=(const CarriedRecord&) = delete;

  T* get() const { return record_; }
  // The receiver owns it from here on.
  T* release() {
    T* record = record_;
    record_ = nullptr;
    return record;
  }

 private:
  T* record_;
};

}  // namespace buzz
