// A lobby port that answers nothing (no user, no lists, empty texts) and
// does nothing; a test overrides what it watches.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/LobbyHub.h"

namespace lobbytest {

// Answers each question with the empty value of its type and ignores each command, so a test class
// can derive from it and override just the calls it cares about. Pointers come back null, flags
// false, numbers zero, and texts and vectors empty. It holds no state, so no call changes what a
// later one answers, and a setter followed by its getter still gives the empty value. Code run
// against it must cope with null users, stores and lists.
class NullLobbyHub : public LobbyHub {
 public:
  CFriend* getMineInfo() const override { return {}; }
  std::string getMyName() override { return {}; }
  // False for every id, even one equal to the empty text that getMyName() answers.
  bool isMe(const std::string& id) override { return {}; }
  bool isGuestUser() override { return {}; }
  CFriendStore* getFriendStore() const override { return {}; }
  std::string getMoney() const override { return {}; }
  // The amount is not passed through: "900" gives an empty text. A test that looks at a shown
  // balance has to override this as well as getMoney().
  std::string getMoneyInShortFormat(const std::string& amount) override { return {}; }
  std::string getLevel() const override { return {}; }
  std::string getMaxLevels() const override { return {}; }
  // Null and not an empty array, so the caller has to check the pointer before looping.
  const std::vector<std::unique_ptr<LevelChipsInfo>>* getTivokaLevelArray() const override { return {}; }
  double getNextBonuxTimeoutTime() override { return {}; }
  void ClaimNotifier() override {}
  void PurchaseProduct(const std::string& id) override {}
  void showShopScreen() override {}
  plat::Sprite* getSpriteForId(const std::string& playerId) override { return {}; }
  plat::Sprite* getSpriteForInvitableFriend(const std::string& url) override { return {}; }
  // The callback is dropped without being called, so a caller that waits for the download to
  // finish waits in vain.
  void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                     const std::string& tag, int ttlSeconds) override {}
  std::string getTimeElapsedWithTimeStamp(double time) override { return {}; }
  // Null stands for no list at all, which is a different case from a list without rows; a test
  // that needs the latter overrides this.
  std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const override { return {}; }
  std::vector<std::unique_ptr<InviteReceivedStruct>>* getInvitationList() const override { return {}; }
  std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override { return {}; }
  // Returned by value, so unlike the lists above it can be looped over without a check, and the
  // loop runs zero times.
  std::vector<ButtonOrderStruct*> getButtonOrder() override { return {}; }
  bool isUnZipCompleted() override { return {}; }
  bool hasInviteInfo() const override { return {}; }
  std::string tutorialUrl() const override { return {}; }
  void getGameSuccess(const std::string& gameType) override {}
  void createPrivateTable(const std::string& level) override {}
  std::string getTableId() const override { return {}; }
  std::string shownTableId() const override { return {}; }
  Game* getGame() const override { return {}; }
  void replyInvitation(const std::string& tableId, bool accept) override {}
  // Shares its name with the overload above. A derived class that overrides one hides the other
  // when called through the derived type, though both stay reachable through LobbyHub.
  void replyInvitation(size_t index, bool accept) override {}
  // The list of jids is owned by the parameter, so it is freed when the call ends.
  void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) override {}
  void FacebookInvitationSent() override {}
  void askForInviteInfo() override {}
  ChatSqliteHelper* getChatSqliteHelper() const override { return {}; }
  ChatLayer* getChatLayer() override { return {}; }
  void removeChatLayer() override {}
  // No layer is made, so getChatLayer() still answers null afterwards.
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) override {}
  void updateIncomingMessageButton() override {}
  void showChatBubble(const GameMsgStruct& entry) override {}
  void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) override {}
  void readLocallySavedPdms() override {}
  bool isPdmExist(const std::string& text) const override { return {}; }
  // The text is not kept: isPdmExist() is false for it right after, and both lists stay empty.
  void pushDataIntoPdmArray(const std::string& text) override {}
  void popDataIntoPdmArray(const std::string& text) override {}
  std::vector<std::string> getPdmsArray() const override { return {}; }
  std::vector<std::string> getLocalSavedPdms() const override { return {}; }
  bool isPushEnabled() const override { return {}; }
  // Not remembered: after setPushEnabled(true), isPushEnabled() is still false. The two
  // notification switches below behave alike.
  void setPushEnabled(bool on) override {}
  bool isActivityNotificationOn() const override { return {}; }
  void setActivityNotificationOn(bool on) override {}
  bool isChatNotificationOn() const override { return {}; }
  void setChatNotificationOn(bool on) override {}
  std::string getPrivacyAndLegalUrl() override { return {}; }
  std::string getTermsAndConditionsUrl() override { return {}; }
  std::string getQueryAndSupportUrl() override { return {}; }
  void sendEmailToSupport() override {}
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override {}
  void loginWithFbPressed() override {}
  void doFBLogOut() override {}
  void setFirstLaunchComplete() override {}
  void clearAllMembers() override {}
  void onBackbuttonForGameExit() override {}
  void showMessageDialog(const std::string& text) override {}
  void removeMessageDialog() override {}
  void softUpdate() override {}
  void redeemCouponCode(const std::string& code) override {}
  void showInviteFeatureLayer() override {}
  void showRedeemCouponCodeLayer(const std::string& code) override {}
  void shareViaFacebook() override {}
  void shareViaWhatsApp() override {}
  void shareViaOtherSharingOptions() override {}
  void shareViaSmsMessage() override {}
};

}  // namespace lobbytest
