// The process-wide connection and login manager between the application hub
// and the session controller: it fills the client settings once at launch,
// creates the controller and wires its signals to the hub, starts guest and
// social logins from the stored keys, logs out, switches the transport, and
// creates the game's push listeners at every login.
//
// Threads: everything runs on the main thread except OnInitListener, which
// the controller calls on the XMPP thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"

class CFriendStore;
class CJabber;
struct FriendInfo;
struct VCardInfoStrt;
struct ProductInfoStruct;
struct ProductAndOfferInfoStruct;
struct AdminMessageInfo;

namespace buzz {
class XmppClientSettings;
}

// One friends-information push as the hub reads it; the list is not owned.
struct CPPFriendsList {
  bool moreToCome = false;
  std::vector<FriendInfo>* friends = nullptr;
};

struct DailyBonusStruct {
  int day = 0;
  int amount = 0;
};

struct LoyaltyBonusStruct {
  int today = 0;
  std::vector<std::unique_ptr<DailyBonusStruct>> days;  // ascending day order
};

// The hub's own copy of an admin message.
struct CPPAdminMessage {
  std::string heading;
  std::string subheading;
  std::string message;
  std::string positiveButton;
  std::string negativeButton;
  std::string type;
  std::string extraText;
  std::string offer;
  double timeLeft = 0;
  std::string actionUrl;
  std::unique_ptr<LoyaltyBonusStruct> loyaltyBonus = std::make_unique<LoyaltyBonusStruct>();
  bool flag = false;
  std::string text;
};

// The login the stored keys call for.
enum class StoredLogin { kGuest, kSocial, kNone };

class TaskManager : public sigslot::has_slots<> {
 public:
  static constexpr const char* kLoginKey = "LoginKey";
  static constexpr const char* kGuestLoginValue = "GUEST";
  static constexpr const char* kSocialUserIdKey = "FB_AccountUserIdIdKey";
  static constexpr const char* kResource = "Tivoka";
  static constexpr const char* kPlatform = "android";

  TaskManager();
  ~TaskManager() override;
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Created on first use.
  static TaskManager* getInstance();
  // Ends the manager (tests, and the host at exit); the controller stays.
  static void destroyInstance();

  void InitializeJabber();
  void ResetServers();
  void setTlsSupportedServer(const std::string& host, int port);
  void SetPlainSupportedServer(const std::string& host, int port);
  talk_base::SocketAddress getTlsSupportedServer() const { return tlsServer; }
  talk_base::SocketAddress getPlainSupportedServer() const { return plainServer; }
  void checkAndSetUseTlsAndServer();
  void setUseTls(bool useTls);
  bool isUsingTLS() const;
  buzz::XmppClientSettings* GetClientSettings() const { return clientSettings; }
  void createJabber();
  void DoLoginMainApp();
  void Configure();
  void DoLogoutMainApp(bool showLogin);
  static std::string GetRandomID();
  std::string GetDeviceTypeString() const;
  static void runOnMainThread(std::function<void()> fn);
  void OnStateChange() {}

  // Which login DoLoginMainApp would start now.
  static StoredLogin storedLogin();
  CFriendStore* GetFriendStore() const { return friendStore.get(); }
  // The session controller's last state (3: signed in); 0 before
  // InitializeJabber.
  int GetJabberState() const;
  // The device's Android id, stored at the last login attempt.
  const std::string& GetDeviceId() const { return deviceId; }

  // Slots.
  void OnInitListener();  // XMPP thread
  void onLoggedIn();
  void StateChange();
  void OnFriendsList(std::vector<FriendInfo>* list, bool moreToCome);
  void OnVcardInfoSuccess(VCardInfoStrt* card);
  void OnVcardInfoError() {}
  void OnPurchaseSuccess(ProductInfoStruct* product);
  void OnPurchaseError(std::string text);
  void OnGamePromotionsError(std::string) {}
  void OnGamePromotionsSuccess(std::vector<struct PromotionalGame>*) {}
  void OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                         bool delayed);
  void OnAdminMessageReceived(AdminMessageInfo* info);
  void OnGetProductListSuccess(ProductAndOfferInfoStruct* info);
  void LoggedOut(const int& error, const int& reason, const bool& showLogin);
  void OnSetPushTokenSuccess() {}

 private:
  static TaskManager* m_instance;

  std::string deviceId;
  // Handed to the controller, which owns it from then on.
  buzz::XmppClientSettings* clientSettings = nullptr;
  std::unique_ptr<CFriendStore> friendStore;
  CJabber* jabber = nullptr;
  talk_base::SocketAddress tlsServer;
  talk_base::SocketAddress plainServer;
  std::string guestDomain;
  std::string usersDomain;
};

// The hub's copy of an admin message.
std::unique_ptr<CPPAdminMessage> CopyAdminMessage(const AdminMessageInfo& info);
