// The application hub: the process-wide application object. It owns the
// start-up, the current table model and its view controller, the signed-in
// user's record, the chat store and the lists the server sends after
// sign-in; it decides which top-level screen runs; and it relays between the
// server task layer, the table model and every screen. It implements the
// interfaces the lower layers reach upward through (the session's SessionHub,
// the table model's and the offline engine's OfflineTableHub, the UI kit's
// UiHub and the device bridge's AppHub). The lobby screens and the start
// screens reach it through ports of their own, adapters it owns.
//
// Main thread only, except where a method says otherwise.
//
// The hub is the front: many members hand their work to a service the hub
// owns (one copy of its state each; the hub's fields of the same names are
// references into it). Members live in one source file per group (each
// file's first lines say what it holds); where a service does the work, the
// group's file holds the one-line hand-overs and the service its own files:
//   AppController.cpp            the hub object, launch, scene switches, exits, the bots' script
//   AppControllerScenes.cpp      the top-level screen switches, offline play's start
//   AppControllerLifecycle.cpp   background, foreground, connectivity   -> Lifecycle.{h,cpp}
//   AppControllerSession.cpp     sign-in, sign-out, reconnects          -> SignIn.{h,cpp}
//   AppControllerTable.cpp       the table relay                        -> TableSession.{h,cpp}; its requests -> TableRequests.{h,cpp}
//   AppControllerRequests.cpp    the table screen's own requests (chat blocks, cheat claims) -> TableRequests.{h,cpp}
//   AppControllerBotFailure.cpp  the offline bots' failure box
//   AppControllerInvites.cpp     invitations, private tables, the active table -> Invites.{h,cpp}
//   AppControllerFriends.cpp     friends and presence, leaderboard, invite popups, shares -> Friends.{h,cpp}
//   AppControllerChat.cpp        the chat relay, message arrival, predefined messages -> Chat.{h,cpp}
//   AppControllerAvatars.cpp     avatars and player cards                -> Avatars.{h,cpp}
//   AppControllerMoney.cpp       money, levels, the hourly bonus         (state: Wallet.{h,cpp})
//   AppControllerShop.cpp        the shop relay                          -> Shop.{h,cpp}
//   AppControllerMessages.cpp    the message dialog, the server's messages -> Messages.{h,cpp}
//   AppControllerDeepLinks.cpp   deep links, URL actions, the soft update, the support mail -> Links.{h,cpp}
//   AppControllerButtons.cpp     the lobby's play buttons and their pictures -> PlayButtons.{h,cpp}
//   AppControllerServices.cpp    the game configuration and the text services
//   AppControllerScreens.cpp     the helpers screens reach through the hub
//   AppControllerKit.cpp         the hub's calls into the UI kit
//
// Why-notes:
// - The table model, its view controller and the screens may have one of
//   their own methods on the stack when they ask the hub to drop them (a
//   resync asked by the table screen, a listener closing the table), so the
//   table session never deletes them at once: they wait for the next frame
//   (retire()).
// - Answer callbacks find the hub, the current table and the running scene
//   when they run, never through pointers taken when the request was made;
//   a service's callbacks hold a weak handle to it, so an answer after the
//   hub is gone is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/app/AppRecords.h"
#include "Classes/app/Avatars.h"
#include "Classes/app/Chat.h"
#include "Classes/app/Friends.h"
#include "Classes/app/Invites.h"
#include "Classes/app/Lifecycle.h"
#include "Classes/app/Links.h"
#include "Classes/app/Messages.h"
#include "Classes/app/PlayButtons.h"
#include "Classes/app/Shop.h"
#include "Classes/app/SignIn.h"
#include "Classes/app/StartPort.h"
#include "Classes/app/TableHostAdapter.h"
#include "Classes/app/TableRequests.h"
#include "Classes/app/TableSession.h"
#include "Classes/app/Wallet.h"
#include "Classes/game/OfflineTableHub.h"
#include "Classes/lobby/LobbyHub.h"
#include "Classes/ui/UiHub.h"
#include "GameLib/services/device/AppHub.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/tasks/lobby/ProductRecords.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/tasks/records/LobbyRecords.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/Application.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

class CFriend;
class ChatLayer;
class ChatSqliteHelper;
class FriendListLayer;
class Game;
class LoadingDialog;
class MainView;
class TablePort;
class TaskManager;
struct VCardInfoStrt;

namespace plat {
class CallFunc;
class EventCustom;
class Node;
class Sequence;
class Sprite;
}  // namespace plat

namespace talk_common {
struct ActiveGameCheckStruct;
}

namespace zorva {
class LuaHelper;
class OResponse;
}  // namespace zorva

// The task manager created at launch.
extern TaskManager* g_mainApp;

class AppController : public plat::Application,
                      public sigslot::has_slots<>,
                      public plat::Ref,
                      public SessionHub,
                      public OfflineTableHub,
                      public UiHub,
                      public zorva::AppHub {
 public:
  // Screen-size constants of the game's design.
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 640.0f;
  static constexpr float kWideFrameRatio = 1.5f;
  static constexpr float kAnimationIntervalSec = 1.0f / 60.0f;

  // Tags and depths the hub gives or looks for.
  static constexpr int kMessageDialogTag = 6001;
  static constexpr int kNoticeTag = LobbyHub::kNoticeTag;
  static constexpr int kMoneyNoticeTag = 3212;
  static constexpr int kLobbyReconnectOverlayTag = 6000;
  static constexpr int kFriendListTag = 1415;
  static constexpr int kChatLayerTag = 2205;
  static constexpr int kBonusClaimedTag = 116;
  static constexpr int kWebViewTag = 9321;

  // The custom events of the screen hand-overs.
  static constexpr const char* kShowGameSceneEvent = "ShowGameScene";
  static constexpr const char* kShowLoginSceneEvent = "ShowLoginScene";
  static constexpr const char* kShowErrorPopUpEvent = "ShowErrorPopUp";
  static constexpr const char* kLogoutNotificationEvent = "DOLOGOUTNOTIFICATION";

  static constexpr const char* kProductTitle = LobbyHub::kProductTitle;
  static constexpr const char* kStartText = "Start";
  static constexpr const char* kDefaultAvatar = LobbyHub::kDefaultAvatar;
  static constexpr const char* kBuiltInScript = "tivokaBrain.lua";

  // Settings of the hub, with their built-in defaults: the social network's
  // picture address (the user's id and "/picture?..." follow it) and the
  // support mail's address when the game configuration names none.
  static constexpr const char* kSocialPictureUrlKey = "social_picture_url";
  static constexpr const char* kDefaultSocialPictureUrl = "https://graph.social.tivoka.example/";
  static constexpr const char* kSupportAddressKey = "support_address";
  static constexpr const char* kDefaultSupportAddress = "https://www.tivoka.example/support";
  // The invoke source a deep link hands the URL-action dispatcher.
  static constexpr int kDeepLinkInvokeSource = 0;

  // --- object (AppController.cpp) ---
  AppController();
  ~AppController() override;
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;
  // The hub, or null before it is made and after it is gone.
  static AppController* getInstance(const char* caller = __builtin_FUNCTION());

  // --- engine life cycle ---
  void initGLContextAttrs() override;                 // AppController.cpp
  bool applicationDidFinishLaunching() override;      // AppController.cpp
  void applicationDidEnterBackground() override;      // AppControllerLifecycle.cpp
  void applicationWillEnterForeground() override;     // AppControllerLifecycle.cpp

  // --- start-up, scenes and exits (AppController.cpp) ---
  void startFreshGame();
  void showSplashScene();
  void showStartingScene();
  void StartGameScene();
  void showLoginScene();
  void startGuestScene();
  void clearAllMembers();
  void onBackbuttonForGameExit();
  void onApplicationWillTerminate();
  void stopAllSounds();
  void initLua();
  std::string getVersionForLua(const std::string& url);
  void login() {}
  void showMessageOnTable(const std::string&) {}
  void clearLog() {}
  void InitiateFontSizes();
  // The offline engine's resync: a fresh offline table 3.0 s later.
  void startSchedulerForResync() override;
  void startScheduler(float dt);
  // The offline engine's bots' script failed: on the table screen, the error
  // box that ends the app (AppControllerBotFailure.cpp).
  void onBotBrainFailed() override;

  // --- accessors (AppController.cpp) ---
  Game* getGame() const { return m_tableSession->model(); }
  MainView* getGameViewController() const { return m_tableSession->view(); }
  std::weak_ptr<TablePort> tablePort() const { return m_tablePort; }
  ChatSqliteHelper* getChatSqliteHelper() const { return m_chatSqliteHelper.get(); }
  GameStuffStruct* getGameStuffStruct() const { return m_gameStuff.get(); }
  CFriend* getMineInfo() const { return m_mineInfo.get(); }
  void* getInviteFeatureInfoStruct() const { return nullptr; }
  bool IsApplicationRunningInBackground() override { return m_isInBackground; }
  std::string getLuaUrl() override { return m_luaUrl; }
  zorva::LuaHelper* getLuaHelperObject() const { return m_luaHelper.get(); }
  void setFlagForOfflineCrash(bool crashed) { m_isOfflineCrash = crashed; }
  bool isOfflineCrash() const { return m_isOfflineCrash; }
  void setReSyncDueToError(bool value) { m_isReSyncDueToError = value; }
  bool isReSyncDueToError() const { return m_isReSyncDueToError; }
  bool wasCaseOfResync() const { return m_tableSession->resync; }
  void isCaseOfResync(bool value) { m_tableSession->resync = value; }
  // The table id, game type and mode are the table session's (one copy,
  // which the view controllers it makes read).
  void setGameMode(int gameMode) override { m_tableSession->setGameMode(gameMode); }
  int getGameMode() const { return m_tableSession->gameMode(); }
  void setGameType(const std::string& gameType) override { m_tableSession->setGameType(gameType); }
  std::string getGameType() const { return m_tableSession->gameType(); }
  void setGameInfo(GameInfo* info) { m_gameInfo = info; }
  GameInfo* getGameInfo() const { return m_gameInfo; }
  void setData(void* data) { m_data = data; }
  void* getData() const { return m_data; }
  bool isPushEnabled() const { return m_isPushEnabled; }
  bool isChatNotificationOn() const { return m_isChatNotificationOn; }
  bool isActivityNotificationOn() const { return m_isActivityNotificationOn; }
  plat::Size getVisibleSize() const { return m_visibleSize; }

  // --- background, foreground, connectivity (AppControllerLifecycle.cpp) ---
  void onNetworkConnectivityChanged(bool available) override;

  // --- sign-in and sign-out (AppControllerSession.cpp) ---
  void doFbLogin();
  void fbLoginDone(bool success);
  void doGuestLogin();
  void doFBLogOut() override;
  void dologout();
  void OnLoggedIn() override;
  void OnLoggedOut(int error, int subCode, bool byUser) override;
  void OnStateChange() override;
  void setMineInfo(CFriend* info);
  std::string getMyName();
  void loginWithFbPressed();
  // The five requests that follow every sign-in.
  void queueLoginRequests();
  // The wait before the next automatic reconnect (0 for the first one).
  int reconnectDelayMs() const;

  // --- table relay (AppControllerTable.cpp) ---
  void onGameStart(std::unique_ptr<GameStartInfo> record) override;
  void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> record) override;
  void onRoundResultReceived(std::unique_ptr<RoundResult> record) override;
  void onPileInformationReceived(std::unique_ptr<PileVector> record) override;
  void onHandCardsReceived(std::unique_ptr<CardInfo> record) override;
  void onUpdatePileModel(std::unique_ptr<PileVector> record) override;
  void onFinalResultReceived(std::unique_ptr<ResultScreenInfo> record) override;
  void onTurnMiss(std::unique_ptr<PileVector> record) override;
  void cheatingInfoReceived(std::unique_ptr<CheaterClaimedInfo> record) override;
  void onUpdateNewPlayers(std::unique_ptr<std::vector<PlayerInfoStruct>> record) override;
  void onPlayerLeft(std::unique_ptr<PlayerLeftInfo> record) override;
  void onCardThrownSuccess(std::unique_ptr<PileVector> record) override;
  void onCardThrownError(const std::string& text) override;
  void onCardPickSuccess(std::unique_ptr<HandcardOrPileUpdate> record);
  void onPlayerInfoSuccess(std::unique_ptr<GamePlayerInfoStruct> record);
  void onPlayerStandUpSuccess(std::unique_ptr<StandUpData> record);
  void onPlayerStandUpError(std::unique_ptr<StandUpData> record);
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> animation) override;
  std::string getTableId() const { return m_tableSession->tableId(); }
  // The table id the table screen shows, or empty with no table screen.
  std::string shownTableId() const { return m_tableSession->shownTableId(); }
  void setTableId(const std::string& tableId) override { m_tableSession->setTableId(tableId); }
  bool hasGame() const override { return m_tableSession->model() != nullptr; }
  virtual void sendCardThrown(int cardId, int baseValue, int pileTag);
  virtual void sendCardPicked(int a, int b, int c);
  void sendGetPlayerInfo(const std::string& playerId);
  bool SendCardThrown(int baseValue, int pileTag, int cardId) override;
  bool SendCardPicked(int a, int b, int c) override;
  bool SendGetPlayerInfo(const std::string& playerId) override;
  bool leavegame(const std::string& tableId) override;
  virtual void onStandUpButtonPressed(bool standUp);
  void getGameSuccessTask(int gameMode, const std::string& gameType);
  void leaveTable(const std::string& tableId) override;
  void getGameSuccess(const std::string& gameType);
  void onJoinGameSuccess();
  void OnTableInformationReceived(std::unique_ptr<TableInfo> record) override;
  void showGameTable(Game* game);
  void reSyncGame(const std::string& text) override;
  // The open online table's state is asked for again through the
  // active-table check and its rejoin, which push the table's state anew;
  // one ask at a time, and none after two table states in a row were
  // refused.
  void askForTableState() override;
  // Why the offline save found at launch was not resumed; empty when it was
  // resumed or there was none.
  const std::string& savedTableRefusal() const { return m_savedTableRefusal; }
  void OnPlayerLeaveTableSuccess(std::unique_ptr<std::string> tableId);
  void hideGameTableWithEventTypeAndPerformEventWithData(int eventType, const std::string& data);
  // The answer to a join or a private-table creation.
  void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create);
  bool isMyPlayer(const std::string& playerId) override;
  std::optional<std::string> getMineAddress() override;
  bool getSuccessFlag() const { return m_tableSession->tableExpected; }
  void setSuccessFlag(bool flag) { m_tableSession->tableExpected = flag; }
  void setGame(std::shared_ptr<Game> game) { m_tableSession->setModel(std::move(game)); }
  void setGameViewController(std::unique_ptr<MainView> view);
  void sendGetPlayerInfoToGame(const std::string& playerId) { sendGetPlayerInfo(playerId); }
  int getPlayerIndexById(const std::string& playerId);
  void showGameStartInfo(float dt);

  // --- message dialog and server messages (AppControllerMessages.cpp) ---
  // The message dialog tagged 6001: created, updated or left alone by the
  // flags (see the source); `callbacks` are the engine's call-function
  // actions, of which only the first's presence is read.
  void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                         plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks);
  // A status text with no options (the session's form).
  void showMessageDialog(const std::string& text) override;
  void OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) override;
  void onTableKillReceived(std::unique_ptr<std::string> text) override;
  void onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton> details) override;
  void showPopUpWithDelay(float dt);
  void redeemCouponCode(const std::string& code);
  void OnRedeemCouponCodeSuccess(std::unique_ptr<std::string> text);
  void OnRedeemCouponCodeError(std::unique_ptr<std::string> text);
  void showTopAnimatedNotificationWithMessage(const std::string& text);
  void FacebookInvitationSent();
  // Opens an address outside the app when it may leave: https, or the app
  // store's own scheme; anything else is logged and dropped.
  static bool openUrlOutside(const std::string& url);
  // The details in the shared dialog with a "Start" button, which opens the
  // friend list on the table layer while a table is shown.
  void showPopUpWithPopUpDetail(const PopUpMsgAndButton& details);

  // --- helpers for screens (AppControllerScreens.cpp) ---
  float GET_FONT_SIZE_VERY_VERY_SMALL();
  float GET_FONT_SIZE_TINY();
  float GET_FONT_SIZE_SMALLEST();
  float GET_FONT_SIZE_SMALLER();
  float GET_FONT_SIZE_SMALL();
  float GET_FONT_SIZE_REGULAR();
  float GET_FONT_SIZE_HEADING();
  float GET_FONT_SIZE_LARGE();
  float GET_FONT_SIZE_LARGER();
  float GET_FONT_SIZE_VERY_VERY_LARGE();
  float isDeviceLayoutTypeLarge();
  double GetUTCTimeIntervalSince1970() override;
  double GetUTCTimeIntervalSinceCurrent(double t);
  double getNextBonuxTimeoutTime();
  std::string getTrimmedStringWithRange(const std::string& text, float count);
  std::string getTrimmedStringDiff(const std::string& text, int n);
  std::string getTrimmedStringToFitIn(const std::string& text, float width, const std::string& font,
                                      float size);
  static LoadingDialog* getMessageDialog();
  void removeMessageDialog() override;
  static void removePopUpDialogifAny();
  // The UI kit's questions about the screens.
  plat::Node* tableLayerOf(plat::Node* mainLayer) override;
  bool isLobbyLayer(plat::Node* mainLayer) override;
  bool removeSpecialFunctionalityPopUp(plat::Node* node) override;
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override;
  bool isDeepLinkOrFinishUrlString(const std::string& url) override;
  std::string getAndroidId() override;
  void ShowActionBarNotification(const std::string& text, bool ownTurn, const std::string& tableId,
                                 const std::string& picture) override;
  void saveDeepLinkReferralCodeString(const std::string& code) override;
  void setDeepLinkValue(const std::map<std::string, std::string>& keyValues);

  // ======================================================================
  // Operations built later; their stand-in bodies are in the
  // AppControllerPending*.cpp files until then.
  // ======================================================================

  // --- friends list ---
  void UpdateFriendsList(const CPPFriendsList& list) override;
  // Opens the friends list over the current screen (tag 1415): for the
  // current table's invitations, or for social requests without a table.
  void inviteFriend();
  void refreshFriendsList();
  void refreshLeaderboard();
  FriendListLayer* getFriendListLayer();
  void updateIncomingMessageButton();
  plat::Sprite* getSpriteForInvitableFriend(const std::string& url);

  // --- deep links, referral code, support mail ---
  void processDeepLinkURL(bool atTable);
  std::string getDeepLinkReferralCodeString();
  void processDeepLinkReferralCode() {}
  void sendEmailToSupport();
  std::string getQueryAndSupportUrl();
  std::string getSupportEmailMessageBody();
  bool processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
      const std::map<std::string, std::string>& keyValues, const std::string& actionKey,
      int invokeSourceType, bool atTable);
  void softUpdate();
  void clearDeepLinkURL();
  std::map<std::string, std::string> getUrlMap() const { return m_urlMap; }

  // --- money, levels, hourly bonus ---
  void OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct> record) override;
  void dispatchEvent(float dt);
  void updateChips();
  void ClaimNotifier();
  void showHourlyBonusClaimSuccessDialog(float dt);
  void createAndShowClaimHourlyBonusSuccessLayer(const std::string& text, const std::string& text2);
  void OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct> record) override;
  // The money and level texts are the wallet's.
  std::string getMoney() const { return m_money; }
  std::string getLevel() const { return m_level; }
  std::string getMoneyAfterDeduction() const { return m_moneyAfterDeduction; }
  const std::vector<std::unique_ptr<LevelChipsInfo>>* getTivokaLevelArray() const {
    return m_levelArray.get();
  }
  std::string getMAxPointsForPt() const { return m_maxPointsForPt; }
  std::string getMaxLevels() const { return m_maxLevels; }
  std::string getMyInitialMoney() const { return m_myInitialMoney; }
  SoftUpdateInfo* getSoftUpdateInfo() const { return m_softUpdateInfo.get(); }
  void setMoney(const std::string& money) { m_money = money; }
  void setLevel(const std::string& level) { m_level = level; }
  void setMyInitialMoney(const std::string& money) { m_myInitialMoney = money; }
  void setMoneyAfterDeduction(const std::string& money) { m_moneyAfterDeduction = money; }
  static std::string convertStringToUpperCase(const std::string& text);

  // --- invitations, private tables, active table ---
  void OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived> invitation) override;
  void onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations);
  void replyInvitation(const std::string& tableId, bool accept) override;
  void replyInvitation(size_t index, bool accept);
  void deleteGameRequestAtIndex(size_t index);
  void refreshRequestList(bool flag);
  bool isMe(const std::string& id);
  void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids);
  void createPrivateTable(const std::string& level);
  void createPrivateTable();
  void askForInviteInfo();
  void OnAskForActiveTableSuccess(const std::string& tableAddress);
  // The answer to the active-table check.
  void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record);
  void OnJoinActiveTableError(const std::string& tableAddress, const std::string& errorText);
  std::vector<std::unique_ptr<CPPInviteReceived>>* getInvitationList() const {
    return m_invitationList.get();
  }

  // --- leaderboard ---
  void OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows);
  void updateLeaderboardListWithNewChips();
  std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const {
    return m_leaderBoardList.get();
  }

  // --- chat relay, predefined messages, chat arrival ---
  virtual void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo);
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend);
  ChatLayer* getChatLayer();
  void removeChatLayer();
  void setLastEnteredText(const std::string& text) { m_lastEnteredText = text; }
  std::string getLastEnteredText() const { return m_lastEnteredText; }
  void OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                         bool flag) override;
  void OnMessageReceived(std::unique_ptr<CPPMessageReceived> message);
  void readLocallySavedPdms();
  void OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record);
  void writeLocallySavedPdms();
  bool isPdmExist(const std::string& text) const;
  void pushDataIntoPdmArray(const std::string& text);
  void popDataIntoPdmArray(const std::string& text);
  std::vector<std::string> getPdmsArray() const { return m_pdmsArray; }
  std::vector<std::string> getLocalSavedPdms() const { return m_localSavedPdms; }
  bool updateNewMessageInChatTable(GameMsgStruct* message);
  void refreshIncomingMessageListView();
  // The chat store's unread list; null without a store.
  virtual std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList();
  void showChatBubble(const GameMsgStruct& entry) override;
  void updateChatTable() override;
  std::optional<std::string> getFriendNameByNode(const std::string& node) override;
  bool isGuestUser();
  void showRedeemCouponCodeLayer(const std::string& code);
  void showInviteFeatureLayer();
  InviteInfo* getInviteInfo() const { return m_inviteInfo.get(); }
  void shareViaWhatsApp();
  void shareViaOtherSharingOptions();
  void shareViaFacebook();
  void shareViaSmsMessage() {}
  void updateButtonsOnGameScene() {}

  // --- lobby play buttons ---
  void onButtonOrderSuccess(std::unique_ptr<ButtonOrderList> buttons) override;
  std::vector<ButtonOrderStruct*> getButtonOrder();
  bool isUnZipCompleted() override;
  std::string getImagePathForKey(const std::string& type) override;
  void updateButtonsOfGameScene();
  void onButtonPicturesFetched(const std::string& type, const std::string& address,
                               const zorva::OResponse& response);
  void onButtonPicturesUnpacked(const std::string& type, const std::string& address, bool ok,
                                const std::string& folder);

  // --- avatars and player cards ---
  plat::Sprite* getSpriteForId(const std::string& playerId) override;
  void updateAvatarWithDownloadedImage(const std::string& url, plat::Sprite* sprite);
  void retriveAvatarImageAsVCardForId(const std::string& playerId);
  std::string getUrlForFbAvatar(const std::string& socialId);
  void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                     const std::string& tag, int ttlSeconds);
  void OnVcardInfoSuccess(VCardInfoStrt* card) override;
  void vCardReceived(const std::string& playerId);
  void refreshMineAvatar();
  void setVcard(const std::string& name, const std::string& picturePath);
  void resetAvtarSize() { m_avatarSize = -1; }
  int getAvtarSize() const { return m_avatarSize; }
  std::string getPlayerAvatar(const std::string& userId) override;
  // Frees the card records a closed session still held, after its answers.
  void dropPendingCards();

  // --- shop relay, game configuration, formatting ---
  void OnGetProductListSuccess(const ProductAndOfferInfoStruct& list) override;
  std::unique_ptr<ProductInfoStruct> getProductSkuForSkuId(const std::string& id);
  void PurchaseProduct(const std::string& id);
  void OnPurchaseSuccess(const ProductInfoStruct& product) override;
  void OnPurchaseError(const std::string& text) override;
  void showShopScreen() override;
  virtual void performChatActionFor(const std::string& tableId, const std::string& playerId,
                            const std::string& action);
  void cheatClaim(const std::string& tableId, const std::string& accusedId);
  void onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct> record);
  void onGameChatActionSetError(std::unique_ptr<GameChatActionStruct> record);
  void onGameStuffRecieved(const GameStuffStruct& configuration);
  std::string getPrivacyAndLegalUrl();
  std::string getTermsAndConditionsUrl();
  std::string getMoneyInShortFormat(const std::string& amount);
  std::string getMoneyInShortFormat(long long amount, bool flag);
  std::string getMoneyInFormat(long long amount, bool flag);
  std::string getMoneyInFormat(const std::string& amount);
  std::string getMyMoneyInShortFormat();
  std::string getMyMoneyInFormat();
  static std::string getCommaSeparatedMoney(const std::string& text);
  std::string getTimeElapsedWithTimeStamp(double time);
  static std::string getTrimmedStringOfGivenSize(const std::string& text, int size);
  static std::string getBareJid(const std::string& text);
  std::string getServerSideCohorts();
  void logEventToFlurry(const std::string&, const std::map<std::string, std::string>&) {}

  // --- script start-up, scene creation, offline play ---
  // The scripts the hub starts: https on one of the maker's hosts, or the
  // built-in one.
  static bool isAllowedScriptUrl(const std::string& url);
  void initializeLuaWithUrlAndHash(const std::string& url, const std::string& hash);
  void initializeLuaMethod(bool ok);
  void luaInitializationSuccess();
  void luaInitializationFailed();
  void checkForLuaInitialization();
  void checkAndDownloadLocationFile(const std::string& url, const std::string& hash);
  void createMainScene();
  void createLoginScene();
  void createModeScene();
  void createGuestLoginScene();
  void offlineButtonPressed();
  void playOffline();
  bool isFirstLaunch();
  void setFirstLaunchComplete();
  std::vector<int> getShuffledNumbers(int n) override;
  // Fixes the shuffle's seed (tests, the host's command line); none: the
  // engine clock seeds each shuffle.
  static void setShuffleSeed(std::optional<uint32_t> seed);
  static int getSuit(int cardId);
  static int getValue(int cardId);
  void onPTableInfo(std::unique_ptr<Debug_Struct> record) override;

 protected:
  // --- retiring: the table model and its view go at the next frame ---
  void retire(std::shared_ptr<Game> game) { m_tableSession->retire(std::move(game)); }
  void retire(std::unique_ptr<MainView> view);

 private:
  // Listens for one custom event once: the handler runs, then every listener
  // of that name goes.
  void listenOnce(const std::string& eventName, std::function<void()> handler);
  // A request closure for the XMPP thread; false when the session is not
  // signed in (the closure is dropped).
  bool startRequest(std::function<void()> closure);
  // Sign-in helpers (AppControllerSession.cpp).
  void reconnect();
  void clearSessionMembers();
  // Sets the screen-independent launch fields again (launch step 3).
  void resetLaunchFields();
  void onReferralCode(const std::string& code);
  // The game service's address, read on the main thread for a closure.
  std::string gameServiceAddress() const;
  // Avatar files: the table prefix while a table is open, and the file name
  // (without extension) of a player's picture; false when the id gives no
  // plain file name.
  std::string avatarTablePrefix() const;
  bool avatarFileKey(const std::string& playerId, std::string* key) const;

  static AppController* m_instance;
  // The table screens' port over this hub (TablePortAdapter), installed while the hub lives.
  std::shared_ptr<TablePort> m_tablePort;

  // The services call the hub's own helpers (listenOnce, startRequest).
  friend class Invites;
  friend class Lifecycle;
  friend class Messages;
  friend class SignIn;
  friend class TableHostAdapter;

 public:
  // --- fields (Part of the hub's record; see the Part groups above) ---
  bool m_isPushEnabled = true;
  bool m_isChatNotificationOn = true;
  bool m_isActivityNotificationOn = true;
  // The services the hub's members forward to; each owns its state, and the
  // field names further down that are references are theirs.
  const std::shared_ptr<SignIn> m_signIn = std::make_shared<SignIn>(*this);
  const std::shared_ptr<Chat> m_chat = std::make_shared<Chat>(*this);
  const std::shared_ptr<Avatars> m_avatars = std::make_shared<Avatars>(*this);
  const std::shared_ptr<Invites> m_invites = std::make_shared<Invites>(*this);
  const std::shared_ptr<PlayButtons> m_playButtons = std::make_shared<PlayButtons>(*this);
  Lifecycle m_lifecycle{*this};
  Shop m_shop{*this};
  Links m_links{*this};
  Friends m_friends{*this};
  const std::shared_ptr<Messages> m_messages = std::make_shared<Messages>(*this);
  std::vector<std::string>& m_pdmsArray = m_chat->pdms;
  std::vector<std::string>& m_localSavedPdms = m_chat->savedPdms;
  // The table the user sits at: its model, its view controller and which
  // table it is; the names below read it. Its requests go through the
  // session.
  TableHostAdapter m_tableHost{*this};
  const std::shared_ptr<TableSession> m_tableSession = std::make_shared<TableSession>(m_tableHost);
  const std::shared_ptr<TableRequests> m_tableRequests = std::make_shared<TableRequests>(*m_tableSession, m_tableHost);
  const int& m_gameMode = m_tableSession->gameMode();
  const std::string& m_gameType = m_tableSession->gameType();
  const std::string& m_tableId = m_tableSession->tableId();
  bool m_isOfflineCrash = false;
  int& m_avatarSize = m_avatars->size;
  bool& m_isInBackground = m_lifecycle.inBackground;
  bool& m_isNetworkChangedInBackground = m_lifecycle.networkChangedInBackground;
  bool& m_successFlag = m_tableSession->tableExpected;
  bool m_isReSyncDueToError = false;
  bool& m_isCaseOfResync = m_tableSession->resync;
  int& m_activeTableJoinAttempts = m_invites->rejoinAttempts;
  bool& m_tableStateAsked = m_tableRequests->tableStateAsked;
  int& m_refusedTableStates = m_tableRequests->refusedTableStates;
  std::string m_savedTableRefusal;
  // The user's money and level; the names below are its fields.
  Wallet m_wallet;
  std::string& m_money = m_wallet.money;
  std::string& m_moneyAfterDeduction = m_wallet.moneyAfterDeduction;
  std::string& m_level = m_wallet.level;
  std::string& m_lastEnteredText = m_chat->lastEnteredText;
  std::string& m_maxLevels = m_wallet.maxLevels;
  std::string m_bonusText;
  std::string m_bonusText2;
  std::string& m_moneyMessage = m_wallet.moneyMessage;
  std::string& m_myInitialMoney = m_wallet.initialMoney;
  std::string& m_maxPointsForPt = m_wallet.maxPointsForPt;
  double m_nextBonusTime = 0;
  plat::Size m_visibleSize;
  std::unique_ptr<std::vector<std::unique_ptr<LeaderInfoStruct>>>& m_leaderBoardList = m_friends.leaderboard;
  std::unique_ptr<std::vector<std::unique_ptr<CPPInviteReceived>>>& m_invitationList = m_invites->list;
  std::unique_ptr<std::vector<std::unique_ptr<LevelChipsInfo>>> m_levelArray;
  std::map<std::string, std::string>& m_urlMap = m_links.urls;
  std::map<std::string, std::string>& m_deepLinkKeyValue = m_links.pending;
  std::unique_ptr<ProductAndOfferInfoStruct>& m_productList = m_shop.catalogue;
  std::shared_ptr<Game>& m_game = m_tableSession->modelHandle();
  std::unique_ptr<MainView>& m_gameViewController = m_tableSession->viewHandle();
  std::unique_ptr<CFriend>& m_mineInfo = m_signIn->mine;
  std::unique_ptr<ChatSqliteHelper>& m_chatSqliteHelper = m_chat->store;
  std::unique_ptr<InviteInfo>& m_inviteInfo = m_invites->info;
  std::unique_ptr<SoftUpdateInfo>& m_softUpdateInfo = m_links.softUpdateInfo;
  GameInfo* m_gameInfo = nullptr;  // not owned
  void* m_data = nullptr;          // not owned
  std::unique_ptr<GameStuffStruct> m_gameStuff;
  // Only a context the hub made itself; the script manager owns the rest.
  std::unique_ptr<zorva::LuaHelper> m_luaHelper;
  std::string m_luaUrl;
  std::vector<std::unique_ptr<ButtonOrderStruct>>& m_buttonOrder = m_playButtons->order;
  std::vector<std::unique_ptr<ButtonOrderStruct>>& m_pendingButtonOrder = m_playButtons->pending;
  std::map<std::string, std::string>& m_imagePathForKey = m_playButtons->folders;
  std::vector<std::unique_ptr<VCardInfoStrt>>& m_pendingCards = m_avatars->pendingCards;

  int& m_failedReconnects = m_signIn->failedReconnects;
  int64_t& m_sessionOpenedAtMs = m_signIn->sessionOpenedAtMs;

 private:
  // The ports the lobby and start screens are made with.
  std::shared_ptr<LobbyHub> m_lobbyPort;
  std::shared_ptr<StartPort> m_startPort;
};
