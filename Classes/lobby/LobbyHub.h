// What the lobby's screens ask of the application hub, which lives in a
// higher layer. An adapter of the hub implements it; the start-up code
// installs that one. A screen is handed its port when it is made (the hub's,
// or the port of the screen that opens it); a creator called without one
// takes the installed port. With no port, or once its hub is gone, the
// screens show no user, no money and no downloaded pictures, and their
// buttons reach nothing.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/ui/PortSlot.h"

class CFriend;
class CFriendStore;
class ChatLayer;
class ChatSqliteHelper;
class Game;
struct ButtonOrderStruct;
struct GameMsgStruct;
struct InviteReceivedStruct;
struct LeaderInfoStruct;
struct LevelChipsInfo;

namespace plat {
class Sprite;
}

namespace zorva {
class OResponse;
}

class LobbyHub {
 public:
  virtual ~LobbyHub() = default;

  static constexpr const char* kProductTitle = "Zorva Tivoka";
  static constexpr const char* kDefaultAvatar = "player_male.png";
  static constexpr int kNoticeTag = 3211;

  static void install(std::weak_ptr<LobbyHub> hub);
  static std::shared_ptr<LobbyHub> installed(const char* caller = __builtin_FUNCTION());

  // --- the user, money and levels
  // The signed-in user's own record, or null.
  virtual CFriend* getMineInfo() const = 0;
  virtual std::string getMyName() = 0;
  virtual bool isMe(const std::string& id) = 0;
  virtual bool isGuestUser() = 0;
  // The session's friends, or null before the session exists.
  virtual CFriendStore* getFriendStore() const = 0;
  // The user's money as the server last wrote it, and an amount text in the
  // short form the lobby shows.
  virtual std::string getMoney() const = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  virtual std::string getLevel() const = 0;
  virtual std::string getMaxLevels() const = 0;
  virtual const std::vector<std::unique_ptr<LevelChipsInfo>>* getTivokaLevelArray() const = 0;
  // Seconds until the hourly bonus may be claimed; claims it.
  virtual double getNextBonuxTimeoutTime() = 0;
  virtual void ClaimNotifier() = 0;
  // Buys the catalogue's product of that id; opens the shop.
  virtual void PurchaseProduct(const std::string& id) = 0;
  virtual void showShopScreen() = 0;

  // --- pictures and texts
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  virtual plat::Sprite* getSpriteForInvitableFriend(const std::string& url) = 0;
  // Fetches `url` through the web cache; `callback` gets the answer on the
  // main thread (null when there is none).
  virtual void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                             const std::string& tag, int ttlSeconds) = 0;
  virtual std::string getTimeElapsedWithTimeStamp(double time) = 0;

  // --- the lists the server sent (null before they came)
  virtual std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const = 0;
  virtual std::vector<std::unique_ptr<InviteReceivedStruct>>* getInvitationList() const = 0;
  virtual std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() = 0;
  virtual std::vector<ButtonOrderStruct*> getButtonOrder() = 0;
  virtual bool isUnZipCompleted() = 0;
  // The invite details have come; the tutorial's address (empty without a
  // game configuration).
  virtual bool hasInviteInfo() const = 0;
  virtual std::string tutorialUrl() const = 0;

  // --- tables and invitations
  virtual void getGameSuccess(const std::string& gameType) = 0;
  virtual void createPrivateTable(const std::string& level) = 0;
  virtual std::string getTableId() const = 0;
  // The table id the table screen shows, or empty with no table screen.
  virtual std::string shownTableId() const = 0;
  virtual Game* getGame() const = 0;
  virtual void replyInvitation(const std::string& tableId, bool accept) = 0;
  virtual void replyInvitation(size_t index, bool accept) = 0;
  virtual void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) = 0;
  virtual void FacebookInvitationSent() = 0;
  virtual void askForInviteInfo() = 0;

  // --- chat
  virtual ChatSqliteHelper* getChatSqliteHelper() const = 0;
  virtual ChatLayer* getChatLayer() = 0;
  virtual void removeChatLayer() = 0;
  virtual void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) = 0;
  virtual void updateIncomingMessageButton() = 0;
  // A private chat line: shown on the open table's seat, and sent.
  virtual void showChatBubble(const GameMsgStruct& entry) = 0;
  virtual void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) = 0;
  // The predefined messages: the server's and the user's own.
  virtual void readLocallySavedPdms() = 0;
  virtual bool isPdmExist(const std::string& text) const = 0;
  virtual void pushDataIntoPdmArray(const std::string& text) = 0;
  virtual void popDataIntoPdmArray(const std::string& text) = 0;
  virtual std::vector<std::string> getPdmsArray() const = 0;
  virtual std::vector<std::string> getLocalSavedPdms() const = 0;

  // --- settings
  virtual bool isPushEnabled() const = 0;
  virtual void setPushEnabled(bool on) = 0;
  virtual bool isActivityNotificationOn() const = 0;
  virtual void setActivityNotificationOn(bool on) = 0;
  virtual bool isChatNotificationOn() const = 0;
  virtual void setChatNotificationOn(bool on) = 0;
  virtual std::string getPrivacyAndLegalUrl() = 0;
  virtual std::string getTermsAndConditionsUrl() = 0;
  virtual std::string getQueryAndSupportUrl() = 0;
  virtual void sendEmailToSupport() = 0;
  virtual void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) = 0;

  // --- the session, the lobby's own scene, sharing
  virtual void loginWithFbPressed() = 0;
  virtual void doFBLogOut() = 0;
  virtual void setFirstLaunchComplete() = 0;
  virtual void clearAllMembers() = 0;
  virtual void onBackbuttonForGameExit() = 0;
  virtual void showMessageDialog(const std::string& text) = 0;
  virtual void removeMessageDialog() = 0;
  // Opens the update's store page.
  virtual void softUpdate() = 0;
  // Sends a coupon code to the server; opens the popups of sharing.
  virtual void redeemCouponCode(const std::string& code) = 0;
  virtual void showInviteFeatureLayer() = 0;
  virtual void showRedeemCouponCodeLayer(const std::string& code) = 0;
  virtual void shareViaFacebook() = 0;
  virtual void shareViaWhatsApp() = 0;
  virtual void shareViaOtherSharingOptions() = 0;
  virtual void shareViaSmsMessage() = 0;
};

// A lobby screen's port: the one it was made with, or the installed one.
class LobbyScreen : public PortUser<LobbyHub> {
 protected:
  LobbyScreen() = default;
  explicit LobbyScreen(std::weak_ptr<LobbyHub> port) : PortUser(std::move(port)) {}
};
