// The hub's side of its services' Hosts: each call goes to the hub member of
// the same name, or to the service that owns what it names. Only the hub's
// own files include it.
#pragma once

#include <functional>
#include <string>

#include "Classes/app/AppController.h"

// One object stands behind all ten Host interfaces. Where several of them inherit the same base,
// such as RequestSender, the single override here serves them all, so a change to it reaches each
// service that uses it. As a nested class it may use the hub's private members directly, which
// dropGame and forgetSession rely on if those members are private.
class AppController::ServiceHost final : public Avatars::Host,
                                          public Chat::Host,
                                          public Friends::Host,
                                          public Invites::Host,
                                          public Lifecycle::Host,
                                          public Links::Host,
                                          public Messages::Host,
                                          public PlayButtons::Host,
                                          public Shop::Host,
                                          public SignIn::Host {
 public:
  // Only binds the reference and calls nothing, so it can run while the hub itself is still being
  // constructed. The hub must outlive this object.
  explicit ServiceHost(AppController& hub) : hub_(hub) {}
  // Services such as Messages and PlayButtons keep a Host reference to this very object, so it has
  // to stay in place while they live; a copy would be of no use to them.
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  // RequestSender
  bool startRequest(std::function<void()> closure) override;
  std::string gameServiceAddress() const override;
  // HubTimers
  void schedule(const std::string& key, std::function<void(float)> callback, float intervalSec) override;
  void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delaySec) override;
  void unschedule(const std::string& key) override;
  // SceneSwitcher
  void showLoginScene() override;
  void StartGameScene() override;
  void listenOnce(const std::string& eventName, std::function<void()> handler) override;
  void clearAllMembers() override;
  // OpenTable
  Game* getGame() const override;
  MainView* getGameViewController() const override;
  std::string getTableId() const override;
  // For the leave dialog, Messages calls this after the lobby scene has been run, and only when
  // getGame is not null.
  void leaveTable(const std::string& tableId) override;
  void hideGameTableWithEventTypeAndPerformEventWithData(int eventType, const std::string& data) override;
  // SignedInUser
  const CFriend* getMineInfo() const override;
  // LobbyScreenPorts
  std::weak_ptr<LobbyHub> lobbyPorts() const override { return hub_.m_lobbyPort; }
  // Avatars::Host
  const std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const override;
  void setOwnImageLink(const std::string& url) override;
  void takeOwnCard(const std::string& picturePath, const std::string& nickname) override;
  // Chat::Host
  bool isActivityNotificationOn() const override;
  void updateIncomingMessageButton() override;
  // Friends::Host
  void replaceMine(std::unique_ptr<CFriend> record) override;
  void refreshMineAvatar() override;
  void setVcard(const std::string& name, const std::string& picturePath) override;
  void deleteAllIncomingMessages() override;
  void updateChips() override;
  std::string getMoney() const override;
  // Invites::Host
  void setSuccessFlag(bool flag) override;
  void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) override;
  void forgetTableStateAsked() override;
  // Dropping the game leaves the view in place, and the other way round; a caller that wants both
  // gone must make both calls.
  void dropGame() override;
  void dropGameView() override;
  // Lifecycle::Host
  bool isOfflineCrash() const override;
  void showGameTable(Game* game) override;
  void reSyncGame(const std::string& text) override;
  void forgetFailedReconnects() override;
  // Notices
  void showMessageDialog(const std::string& text) override;
  void removeMessageDialog() override;
  void showTopAnimatedNotificationWithMessage(const std::string& text) override;
  // PlayButtons::Host
  void updateButtonsOfGameScene() override;
  // Links::Host
  bool isInBackground() const override;
  const ProductAndOfferInfoStruct* getProductList() const override;
  const GameStuffStruct* getGameStuffStruct() const override;
  const InviteInfo* getInviteInfo() const override;
  void redeemCouponCode(const std::string& code) override;
  void showInviteFeatureLayer() override;
  void getGameSuccess(const std::string& gameType) override;
  std::string getVersionForLua(const std::string& url) override;
  // Messages::Host
  void showShopScreen() override;
  // Messages uses this for a deep link the user accepts in an admin message; its other links go
  // through openOutside and do not come here.
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override;
  // Shop::Host
  void processDeepLinkURL(bool atTable) override;
  // SignIn::Host
  void resetRejoinAttempts() override;
  void forgetSession() override;
  // A unique_ptr parameter hands its record to the hub. The configuration and invitation
  // references and the plain record pointer below are only lent for the call.
  void OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) override;
  void readLocallySavedPdms() override;
  void onGameStuffRecieved(const GameStuffStruct& configuration) override;
  void OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) override;
  void onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) override;
  void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) override;

 private:
  // Not owned. Being a reference it cannot be pointed at another hub, and the methods use it
  // without a test.
  AppController& hub_;
};
