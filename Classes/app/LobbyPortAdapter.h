// The lobby screens' port on the application hub: each call forwards to the
// hub's member of the same name. The hub owns it and installs it.
//
// Main thread only.
#pragma once

#include "Classes/lobby/LobbyHub.h"

class AppController;

class LobbyPortAdapter final : public LobbyHub {
 public:
  explicit LobbyPortAdapter(AppController& hub) : hub_(hub) {}
  CFriend* getMineInfo() const override;
  std::string getMyName() override;
  bool isMe(const std::string& id) override;
  bool isGuestUser() override;
  CFriendStore* getFriendStore() const override;
  std::string getMoney() const override;
  std::string getMoneyInShortFormat(const std::string& amount) override;
  std::string getLevel() const override;
  std::string getMaxLevels() const override;
  const std::vector<std::unique_ptr<LevelChipsInfo>>* getTivokaLevelArray() const override;
  double getNextBonuxTimeoutTime() override;
  void ClaimNotifier() override;
  void PurchaseProduct(const std::string& id) override;
  void showShopScreen() override;
  plat::Sprite* getSpriteForId(const std::string& playerId) override;
  plat::Sprite* getSpriteForInvitableFriend(const std::string& url) override;
  void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                     const std::string& tag, int ttlSeconds) override;
  std::string getTimeElapsedWithTimeStamp(double time) override;
  std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const override;
  std::vector<std::unique_ptr<InviteReceivedStruct>>* getInvitationList() const override;
  std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override;
  std::vector<ButtonOrderStruct*> getButtonOrder() override;
  bool isUnZipCompleted() override;
  bool hasInviteInfo() const override;
  std::string tutorialUrl() const override;
  void getGameSuccess(const std::string& gameType) override;
  void createPrivateTable(const std::string& level) override;
  std::string getTableId() const override;
  std::string shownTableId() const override;
  Game* getGame() const override;
  void replyInvitation(const std::string& tableId, bool accept) override;
  void replyInvitation(size_t index, bool accept) override;
  void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) override;
  void FacebookInvitationSent() override;
  void askForInviteInfo() override;
  ChatSqliteHelper* getChatSqliteHelper() const override;
  ChatLayer* getChatLayer() override;
  void removeChatLayer() override;
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) override;
  void updateIncomingMessageButton() override;
  void showChatBubble(const GameMsgStruct& entry) override;
  void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) override;
  void readLocallySavedPdms() override;
  bool isPdmExist(const std::string& text) const override;
  void pushDataIntoPdmArray(const std::string& text) override;
  void popDataIntoPdmArray(const std::string& text) override;
  std::vector<std::string> getPdmsArray() const override;
  std::vector<std::string> getLocalSavedPdms() const override;
  bool isPushEnabled() const override;
  void setPushEnabled(bool on) override;
  bool isActivityNotificationOn() const override;
  void setActivityNotificationOn(bool on) override;
  bool isChatNotificationOn() const override;
  void setChatNotificationOn(bool on) override;
  std::string getPrivacyAndLegalUrl() override;
  std::string getTermsAndConditionsUrl() override;
  std::string getQueryAndSupportUrl() override;
  void sendEmailToSupport() override;
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override;
  void loginWithFbPressed() override;
  void doFBLogOut() override;
  void setFirstLaunchComplete() override;
  void clearAllMembers() override;
  void onBackbuttonForGameExit() override;
  void showMessageDialog(const std::string& text) override;
  void removeMessageDialog() override;
  void softUpdate() override;
  void redeemCouponCode(const std::string& code) override;
  void showInviteFeatureLayer() override;
  void showRedeemCouponCodeLayer(const std::string& code) override;
  void shareViaFacebook() override;
  void shareViaWhatsApp() override;
  void shareViaOtherSharingOptions() override;
  void shareViaSmsMessage() override;

 private:
  AppController& hub_;
};
