// The controller of the game's one XMPP session. It owns the client
// settings, and for each login the socket server, the XMPP thread and the
// pump (with its client); it logs in, follows the engine's states with the
// connect and login time-outs, sends presence, starts the session's own
// listeners, decides at every close whether the server address leaves the
// host-address cache, and tells the main thread about all of it through its
// signals.
//
// Threads: the login and posting methods, Clear and destruction run on the
// main thread; OnMessage, OnStateChange and the request-queue closures on the
// XMPP thread. The session state is one atomic word read and written by both.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/Status.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/JabberSignals.h"
#include "GameLib/xmpp/session/NotifierQueue.h"
#include "GameLib/xmpp/session/PostOnMainThread.h"
#include "GameLib/xmpp/session/SessionRecords.h"

namespace talk_base {
class PhysicalSocketServer;
class Thread;
class Task;
}  // namespace talk_base

namespace buzz {
class XmppClient;
class XmppPump;
class XmppTask;
}  // namespace buzz

class CJabberTestPeer;

namespace zorva {
class SessionControl;
}

class JabberException : public std::exception {
 public:
  const char* what() const noexcept override { return "Jabber not initialised. Call init() first"; }
};

class CJabber : public sigslot::has_slots<sigslot::single_threaded>,
                public talk_base::MessageHandler,
                public buzz::PostOnMainThread,
                public JabberSignals {
 public:
  enum LoginType { LOGIN_NONE = 0, LOGIN_GUEST = 1, LOGIN_FACEBOOK = 2, LOGIN_GOOGLE = 3 };

  // Message ids handled on the XMPP thread.
  enum {
    MSG_CONNECT = 0,
    MSG_TEARDOWN = 1,
    MSG_LOGOUT = 2,
    MSG_POLL_TASKS = 3,
    MSG_SEND_MESSAGE = 4,
    MSG_SINGLE_PING = 5,
    MSG_CONNECT_TIMEOUT = 6,
    MSG_LOGIN_TIMEOUT = 7,
    MSG_SET_PUSH_TOKEN = 8,
    MSG_PROMOTIONAL_GAMES = 9,
    MSG_GET_VCARD = 10,
    MSG_SET_VCARD = 11,
    MSG_SET_PRESENCE = 13,
    MSG_FB_INVITATION = 19,
    MSG_FB_INVITATION_LIST = 20,
    MSG_CHAT_ACTION = 21,
    MSG_THEME_STORE_HASH = 22,
    MSG_THEME_STORE_ITEMS = 23,
    MSG_PURCHASE_THEME = 24,
    MSG_NOTIFIER_TASK = 26,
  };

  // From the connect to the server's stream header, and from there to the
  // login answer.
  static constexpr int kConnectTimeoutMs = 15000;
  static constexpr int kLoginTimeoutMs = 30000;
  static constexpr int kPollIntervalMs = 5000;

  // Singleton access (main thread). init takes the settings; null settings
  // change nothing and give null.
  static CJabber* init(buzz::XmppClientSettings* settings);
  static CJabber* getInstance();
  static bool isJabberInitialised();
  static void destruct();
  // Cuts every connection of `receiver` (main thread), in step with the
  // controller's XMPP thread, which raises SignalListenersReady: once this
  // returns no emission there is under way into the receiver, nor can one
  // start. A receiver of that signal calls it before its members go.
  static void disconnectInStep(sigslot::has_slots<>& receiver);

  ~CJabber() override;

  // Logins (main thread). Refused while an XMPP thread exists.
  void LoginGuest(const std::string& token);
  void LoginGuest(const std::string& user, const std::string& password);
  void LoginFacebook(const std::string& user, const std::string& token);
  void LoginGoogle(const std::string& user, const std::string& token);
  void DoNormalLogin();
  void DoLogin() { DoNormalLogin(); }
  void DoLogout(bool showLogin);
  // Tears the session down and waits for the XMPP thread to finish with it.
  void Clear(bool loginAgain);
  void OnNetworkChanged(bool* reachable);

  // Queries (any thread).
  bool IsLoggedIn() const { return m_state.load() == buzz::XmppEngine::STATE_OPEN; }
  bool IsLoggedOut() const;
  bool IsLoggingIn() const;
  int GetJabberState() const { return m_state.load(); }
  bool isMainThreadActive() const { return liveThread() != nullptr; }
  buzz::Jid GetMyJid() const;
  buzz::Jid getBaseServer() const;
  buzz::Jid getGameServer() const;
  buzz::XmppClientSettings* GetSettings() const { return m_settings.get(); }
  int getLoginType() const { return m_loginType; }
  std::string getLoginTypeValue() const;
  std::string GetErrorStr(buzz::XmppEngine::Error error) const;
  CFriendStore* GetFriendStore() const { return m_friendStore.get(); }
  std::vector<CFriend*> GetFriendList() const { return m_friendStore->GetFriendList(); }
  std::vector<CFriend*> GetFriendsLeaderBoard() const {
    return m_friendStore->GetFriendsLeaderBoard();
  }
  // The parent of every server task of the current session (XMPP thread);
  // null once the session's client has finished (its pump deletes it then).
  static buzz::XmppClient* getXmppClient();

  // Posting methods (main thread): only while the session is open.
  void SendMessageW(const buzz::Jid& to, const std::string& text);
  void StartSinglePing();
  void SetPushToken(std::string token);
  void GetPromotionalGames();
  void GetVcardInfo(VCardInfoStrt* card);
  void SetVCard(VCardInfoStrt* card);
  void SetPresence();
  void SendFacebookInvitation(const std::string& first, const std::string& second);
  void SendFacebookInvitation(const std::vector<std::string>& ids, const std::string& text);
  void performChatActionFor(const std::string& a, const std::string& b, const std::string& c);
  void GetThemeStoreHash();
  void GetThemeStoreItems(const std::string& hash);
  void purchaseTheme(const std::string& a, const std::string& b, const std::string& c,
                     const std::string& d);
  void SetNotifyUrlNineApps(std::string url);
  // Queues a closure for the XMPP thread. False (and nothing queued) unless
  // the session is open and its thread runs.
  bool StartNotifierTask(const std::function<void()>& closure);

  // XMPP thread.
  void OnMessage(talk_base::Message* msg) override;
  void OnStateChange(buzz::XmppEngine::State state);
  // The server answered the stream header: the connect time-out gives way to
  // the login time-out.
  void OnStreamOpened();
  // A request (or the keep-alive, with null) found the connection dead.
  void OnPingmeBackFailed(talk_base::Task* task);
  void OnPingFailed();

  // Handlers that hand an event to the main thread (any thread).
  void OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                         bool delayed);
  void OnSetPushTokenSuccess();
  void OnSetPushTokenError();
  void OnFriendsList(FriendInfoStrct* info);
  void OnVcardInfoSuccess(VCardInfoStrt* card);
  void OnVcardInfoError();
  void OnGamePromotionsSuccess(std::vector<PromotionalGame>* games);
  void OnGamePromotionsError(std::string text);
  void OnFacebookInvitationSuccess(std::string text);
  void OnFacebookInvitationError(std::string text);
  void InstallNotify();
  void LoginNotify();

  // Handlers for cards, social posts, the gift and theme stores, ready-made
  // chat messages and chat actions (any thread); nothing in the game calls
  // them yet. Each raises its signal on the main thread. A record goes to
  // the receiver, or back to the task layer's keeper when nothing is
  // connected; theme records travel by value. A social post raises nothing:
  // its listener raises SignalFBPostReceived itself.
  void OnVCardSet();
  void OnVCardError(const buzz::Jid& jid, bool flag);
  void OnBuddyVCardUpdated(const buzz::Jid& jid, const std::string& first,
                           const std::string& second, const std::string& third, bool flag);
  void OnFBPostReceived(std::string text);
  void OnBuyGiftItemReceived(std::string text);
  void OnBuyGiftItemError(std::string text);
  void OnBuyGiftItemSuccess(GiftInfo* gift);
  void OnGetGiftStoreHashError(std::string text);
  void OnGetGiftStoreHashSuccess(std::string hash);
  void OnGetGiftStoreItemsError(std::string text);
  void OnGetGiftStoreItemsSuccess(std::string tag, VirtualGiftStore* store);
  void OnGiftItemReceived(std::string index, std::string to, std::string from);
  void OnGetThemeStoreHashError(std::string text);
  void OnGetThemeStoreHashSuccess(std::string hash);
  void OnGetThemeStoreItemsError(std::string text);
  void OnGetThemeStoreItemsSuccess(std::string tag, VirtualThemeStore* store);
  void OnPurchaseThemeError(VirtualTheme theme);
  void OnPurchaseThemeSuccess(VirtualTheme theme);
  void OnFeaturedThemeReceived(VirtualTheme theme);
  void OnGetPdmsError(std::string text);
  void OnGetPdmsSuccess(GamePdmsStruct* pdms);
  void OnChatActionError(GameChatActionStruct* action);
  void OnChatActionSuccess(GameChatActionStruct* action);

  // The friends' leaderboard (main thread): its rows join the friend store,
  // then both friend lists are raised. The board is freed on every path.
  void OnLeaderBoardReceived(bool ok, LeaderBoardInfo* board);

  // A login that first asks the device for its position (main thread);
  // refused while an XMPP thread exists.
  void TrackLocationAndLogin();

  // Main-thread reactions of the open and closed closures.
  void HandleLoggedIn();
  void HandleLoggedOut();

  // Chips purchases (main thread), carried out by the installed purchases
  // service; without one they do nothing. The shop's buy button reaches
  // PurchaseProduct with the store's product id.
  void PurchaseProduct(const std::string& productId);
  void GetProductsDetails(std::unique_ptr<ProductAndOfferInfoStruct> list);
  void initDataStore();
  void insertPurchaseDataInDataStore(const std::string& productId, const std::string& purchaseData,
                                     const std::string& signature);
  // The store front's listener operations; the front calls them on the main
  // thread.
  void OnGetProductsSuccess(const std::vector<ProductInfoStruct>& details);
  void OnGetProductsError(const std::string& error);
  void OnPurchaseSuccess(const std::string& purchaseData, const std::string& signature);
  void OnPurchaseError(const std::string& error);
  void OnConsumeSuccess(const std::string&) {}
  void OnConsumeError(const std::string&) {}
  // Each queues a closure that does nothing.
  void OnPaymentError(std::string& text, void* data, bool flag);
  void OnPaymentSuccess(std::string& text, void* data, bool flag);

 private:
  friend class CJabberTestPeer;

  explicit CJabber(buzz::XmppClientSettings* settings);

  void Init();
  // The XMPP thread, or null when there is none or it is being torn down.
  talk_base::Thread* liveThread() const;
  // How a login kind turns its user text into the account name.
  enum class UserName { kAsGiven, kDigest };
  bool login(LoginType type, const char* logLine, const std::string& user, UserName form,
             const std::string& password);
  // Posts to the XMPP thread while the session is open; else drops `data`.
  void post(uint32_t id, talk_base::MessageData* data = nullptr);
  bool canPost() const;
  // Queues a main-thread closure that reaches this controller only while it
  // still is the controller.
  void postSelf(std::function<void(CJabber&)> body);

  void Connect();
  void InitListeners();
  void InitPresence();
  void startKeepAlive();
  void startSinglePing();
  void startMessageListener();
  void sendChatMessage(const MessageSend& message);
  void OnClosed(int oldState);
  void RunNotifierTask();
  void mergeFriendsPush(const FriendInfoStrct& push);
  template <class T, class Raise>
  void postRecord(T* record, Raise raise);
  void onLocationForLogin(uint64_t login, const std::string& latitude,
                          const std::string& longitude);

  static CJabber* m_jabber;

  const char* m_logTag = "JABBER";
  std::atomic<int> m_loginType{LOGIN_NONE};
  buzz::NotifierQueue m_taskQueue;
  talk_base::DNSCache m_serverEntry;
  std::atomic<int> m_state{buzz::XmppEngine::STATE_NONE};
  buzz::XmppPump* m_pump = nullptr;  // deleted on the XMPP thread
  // The user's presence; its JID is the bound one while the session is open.
  buzz::Status m_status;
  mutable talk_base::CriticalSection m_statusLock;
  std::unique_ptr<buzz::XmppClientSettings> m_settings;
  std::unique_ptr<talk_base::PhysicalSocketServer> m_socketServer;
  std::atomic<bool> m_logoutRequested{false};
  std::atomic<bool> m_showLoginOnClose{true};
  std::unique_ptr<CFriendStore> m_friendStore;
  std::atomic<talk_base::Thread*> m_thread{nullptr};
  // Set while Clear takes the thread down: readers treat the thread as gone.
  std::atomic<bool> m_tearingDown{false};
  // Whether this connection's server sent its stream header (XMPP thread).
  bool m_streamOpened = false;
  std::string m_notifyUrl;
  // Which location login the position answers; a late answer to an earlier
  // one starts nothing.
  std::atomic<uint64_t> m_locationLogin{0};
  const uint64_t m_generation;
  // The device layer's view of this session, installed while it lives.
  std::unique_ptr<zorva::SessionControl> m_sessionLink;
};
