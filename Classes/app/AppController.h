// The application hub: the process-wide application object. It owns the
// start-up, the current table model and its view controller, the signed-in
// user's record, the chat store and the lists the server sends after
// sign-in; it decides which top-level screen runs; and it relays between the
// server task layer, the table model and every screen. It implements the
// interfaces the lower layers reach upward through (the session's SessionHub,
// the table model's and the offline engine's OfflineTableHub, the UI kit's
// UiHub and the device bridge's AppHub), and the ports the start, table and
// lobby screens reach it through (StartPort.h, TablePort.h, LobbyHub.h): its
// members answer them.
//
// Main thread only, except where a method says otherwise.
//
// The hub is the front: most members hand their work to a service the hub
// owns. Each service owns its state and is made with the small Host it
// needs (ServicePorts.h), which the hub itself serves; no service
// sees the hub or another service. The fields of the hub's record that a
// service owns are read through one-line accessors, each naming the field.
// Members live in one source file per group, as the sections below say;
// where a service does the work, the group's file holds the one-line
// hand-overs and the service its own files:
//   AppController.cpp            the hub object, launch, scene switches, exits, the bots' script,
//                                the referral code and the device bridge's deep links
//   AppControllerScenes.cpp      the server's script, the scenes screens create, offline play
//   AppControllerBotFailure.cpp  the offline bots' failure box
//   AppControllerLifecycle.cpp   background, foreground, connectivity   -> Lifecycle.{h,cpp}
//   AppControllerSession.cpp     sign-in, sign-out, reconnects          -> SignIn.{h,cpp}
//   AppControllerTable.cpp       the table relay                        -> TableSession.{h,cpp}; its requests -> TableRequests.{h,cpp}
//   AppControllerRequests.cpp    the table screen's own requests (chat blocks, cheat claims) -> TableRequests.{h,cpp}
//   AppControllerMessages.cpp    the message dialog, the server's messages -> Messages.{h,cpp}
//   AppControllerScreens.cpp     the helpers screens reach through the hub, the UI kit's questions
//   AppControllerKit.cpp         the hub's calls into the UI kit, and its helpers (HubInternal.h)
//   AppControllerFriends.cpp     friends and presence, leaderboard, invite popups, shares -> Friends.{h,cpp}
//   AppControllerDeepLinks.cpp   deep links, URL actions, the soft update, the support mail -> Links.{h,cpp}
//   AppControllerMoney.cpp       money, levels, the hourly bonus         -> Wallet.{h,cpp}
//   AppControllerInvites.cpp     invitations, private tables, the active table -> Invites.{h,cpp}
//   AppControllerChat.cpp        the chat relay, message arrival, predefined messages -> Chat.{h,cpp}
//   AppControllerButtons.cpp     the lobby's play buttons and their pictures -> PlayButtons.{h,cpp}
//   AppControllerAvatars.cpp     avatars and player cards                -> Avatars.{h,cpp}
//   AppControllerShop.cpp        the shop relay                          -> Shop.{h,cpp}
//   AppControllerServices.cpp    the game configuration and the text services
//
// Why-notes:
// - The table model, its view controller and the screens may have one of
//   their own methods on the stack when they ask the hub to drop them (a
//   resync asked by the table screen, a listener closing the table), so the
//   table session never deletes them at once: they wait for the next frame
//   (retire()).
// - Answer callbacks find the hub, the current table and the screen on show
//   when they run, never through pointers taken when the request was made;
//   a service's callbacks hold a weak handle to it, so an answer after the
//   hub is gone is dropped. Screens are found through the weak handles kept
//   as they were made (Classes/ui/MadeScreens.h; the popups the services
//   open, in the services): one replaced or gone reads as none.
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
#include "Classes/app/HubNames.h"
#include "Classes/app/Invites.h"
#include "Classes/app/Lifecycle.h"
#include "Classes/app/Links.h"
#include "Classes/app/MainApp.h"
#include "Classes/app/Messages.h"
#include "Classes/app/PlayButtons.h"
#include "Classes/app/Shop.h"
#include "Classes/app/SignIn.h"
#include "Classes/app/StartPort.h"
#include "Classes/app/TableRequests.h"
#include "Classes/app/TableSession.h"
#include "Classes/app/Wallet.h"
#include "Classes/game/OfflineTableHub.h"
#include "Classes/lobby/LobbyHub.h"
#include "Classes/table/TablePort.h"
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
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Application.h"
#include "platform/MainThread.h"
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

class AppController : public plat::Application,
                      public sigslot::has_slots<>,
                      public plat::Ref,
                      public SessionHub,
                      public OfflineTableHub,
                      public UiHub,
                      public zorva::AppHub,
                      public StartPort,
                      public TablePort,
                      public TableLooks,
                      public LobbyHub,
                      public Avatars::Host,
                      public Chat::Host,
                      public Friends::Host,
                      public Invites::Host,
                      public Lifecycle::Host,
                      public Links::Host,
                      public Messages::Host,
                      public PlayButtons::Host,
                      public Shop::Host,
                      public SignIn::Host,
                      public TableSession::Host,
                      public TableRequests::Hub {
 public:
  // Screen-size constants of the game's design.
  static constexpr float kDesignWidth = 960.0f;
  static constexpr float kDesignHeight = 640.0f;
  static constexpr float kWideFrameRatio = 1.5f;
  static constexpr float kAnimationIntervalSec = 1.0f / 60.0f;

  // Tags, events and settings (their values are the hub's and its
  // services', in HubNames.h).
  static constexpr int kMessageDialogTag = hubnames::kMessageDialogTag;
  static constexpr int kNoticeTag = hubnames::kNoticeTag;
  static constexpr int kMoneyNoticeTag = hubnames::kMoneyNoticeTag;
  static constexpr int kLobbyReconnectOverlayTag = hubnames::kLobbyReconnectOverlayTag;
  static constexpr int kFriendListTag = hubnames::kFriendListTag;
  static constexpr int kChatLayerTag = hubnames::kChatLayerTag;
  static constexpr int kBonusClaimedTag = hubnames::kBonusClaimedTag;
  static constexpr int kWebViewTag = hubnames::kWebViewTag;
  static constexpr const char* kShowGameSceneEvent = hubnames::kShowGameSceneEvent;
  static constexpr const char* kShowLoginSceneEvent = hubnames::kShowLoginSceneEvent;
  static constexpr const char* kShowErrorPopUpEvent = hubnames::kShowErrorPopUpEvent;
  static constexpr const char* kLogoutNotificationEvent = hubnames::kLogoutNotificationEvent;
  static constexpr const char* kProductTitle = hubnames::kProductTitle;
  static constexpr const char* kStartText = hubnames::kStartText;
  static constexpr const char* kDefaultAvatar = hubnames::kDefaultAvatar;
  static constexpr const char* kBuiltInScript = "tivokaBrain.lua";
  static constexpr const char* kSocialPictureUrlKey = hubnames::kSocialPictureUrlKey;
  static constexpr const char* kDefaultSocialPictureUrl = hubnames::kDefaultSocialPictureUrl;
  static constexpr const char* kSupportAddressKey = hubnames::kSupportAddressKey;
  static constexpr const char* kDefaultSupportAddress = hubnames::kDefaultSupportAddress;
  static constexpr int kDeepLinkInvokeSource = hubnames::kDeepLinkInvokeSource;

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
  void showStartingScene() override;
  void StartGameScene() override;
  void showLoginScene() override;
  void startGuestScene() override;
  void clearAllMembers() override;
  void onBackbuttonForGameExit() override;
  void onApplicationWillTerminate();
  void stopAllSounds();
  void initLua();
  std::string getVersionForLua(const std::string& url) override;
  void login() { TIVOKA_MAIN_THREAD_ONLY(); }
  void showMessageOnTable(const std::string&) { TIVOKA_MAIN_THREAD_ONLY(); }
  void clearLog() { TIVOKA_MAIN_THREAD_ONLY(); }
  void InitiateFontSizes();
  // The offline engine's resync: a fresh offline table 3.0 s later.
  void startSchedulerForResync() override;
  void startScheduler(float dt);
  // The offline engine's bots' script failed: on the table screen, the error
  // box that ends the app (AppControllerBotFailure.cpp).
  void onBotBrainFailed() override;

  // --- accessors of the hub's own fields, and the table's ---
  Game* getGame() const override { return m_tableSession->model(); }
  MainView* getGameViewController() const override { return m_tableSession->view(); }
  std::weak_ptr<TablePort> tablePort() const override { return m_tablePort; }
  std::weak_ptr<TableLooks> tableLooks() const override { return m_tableLooks; }
  std::weak_ptr<UiHub> kitHandle() const override { return uiHubHandle(); }
  // The ports the table screens get from now on, also those made without
  // them (a test's, which record what they ask); the hub owns them.
  void setTablePorts(std::shared_ptr<TablePort> table, std::shared_ptr<TableLooks> looks);
  GameStuffStruct* getGameStuffStruct() const override { TIVOKA_MAIN_THREAD_ONLY(); return m_gameStuff.get(); }
  void* getInviteFeatureInfoStruct() const { TIVOKA_MAIN_THREAD_ONLY(); return nullptr; }
  std::string getLuaUrl() override { TIVOKA_MAIN_THREAD_ONLY(); return m_luaUrl; }
  zorva::LuaHelper* getLuaHelperObject() const { TIVOKA_MAIN_THREAD_ONLY(); return m_luaHelper.get(); }
  void setFlagForOfflineCrash(bool crashed) { TIVOKA_MAIN_THREAD_ONLY(); m_isOfflineCrash = crashed; }
  bool isOfflineCrash() const override { TIVOKA_MAIN_THREAD_ONLY(); return m_isOfflineCrash; }
  void setReSyncDueToError(bool value) override { TIVOKA_MAIN_THREAD_ONLY(); m_isReSyncDueToError = value; }
  bool isReSyncDueToError() const { TIVOKA_MAIN_THREAD_ONLY(); return m_isReSyncDueToError; }
  bool wasCaseOfResync() const override { return m_tableSession->m_isCaseOfResync; }
  void isCaseOfResync(bool value) override { m_tableSession->m_isCaseOfResync = value; }
  // The table id, game type and mode are the table session's (one copy,
  // which the view controllers it makes read).
  void setGameMode(int gameMode) override { m_tableSession->setGameMode(gameMode); }
  int getGameMode() const { return m_tableSession->gameMode(); }
  void setGameType(const std::string& gameType) override { m_tableSession->setGameType(gameType); }
  std::string getGameType() const override { return m_tableSession->gameType(); }
  void setGameInfo(GameInfo* info) { TIVOKA_MAIN_THREAD_ONLY(); m_gameInfo = info; }
  GameInfo* getGameInfo() const { TIVOKA_MAIN_THREAD_ONLY(); return m_gameInfo; }
  void setData(void* data) { TIVOKA_MAIN_THREAD_ONLY(); m_data = data; }
  void* getData() const { TIVOKA_MAIN_THREAD_ONLY(); return m_data; }
  bool isPushEnabled() const { TIVOKA_MAIN_THREAD_ONLY(); return m_isPushEnabled; }
  bool isChatNotificationOn() const { TIVOKA_MAIN_THREAD_ONLY(); return m_isChatNotificationOn; }
  bool isActivityNotificationOn() const override { TIVOKA_MAIN_THREAD_ONLY(); return m_isActivityNotificationOn; }
  void setPushEnabled(bool on) override { TIVOKA_MAIN_THREAD_ONLY(); m_isPushEnabled = on; }
  void setChatNotificationOn(bool on) override { TIVOKA_MAIN_THREAD_ONLY(); m_isChatNotificationOn = on; }
  void setActivityNotificationOn(bool on) override { TIVOKA_MAIN_THREAD_ONLY(); m_isActivityNotificationOn = on; }
  // The game configuration's tutorial address, or empty without one.
  std::string tutorialUrl() const override;
  plat::Size getVisibleSize() const { TIVOKA_MAIN_THREAD_ONLY(); return m_visibleSize; }

  // --- background, foreground, connectivity (AppControllerLifecycle.cpp) ---
  void onNetworkConnectivityChanged(bool available) override;
  // The two background flags are the life cycle's.
  bool IsApplicationRunningInBackground() override;
  Lifecycle& lifecycle();

  // --- sign-in and sign-out (AppControllerSession.cpp) ---
  void doFbLogin() override;
  void fbLoginDone(bool success);
  void doGuestLogin() override;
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
  // The own record is the sign-in service's.
  CFriend* getMineInfo() const override;
  SignIn& signIn();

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
  std::string getTableId() const override { return m_tableSession->tableId(); }
  // The table id the table screen shows, or empty with no table screen.
  std::string shownTableId() const { return m_tableSession->shownTableId(); }
  void setTableId(const std::string& tableId) override { m_tableSession->setTableId(tableId); }
  bool hasGame() const override { return m_tableSession->model() != nullptr; }
  void sendCardThrown(int cardId, int baseValue, int pileTag) override;
  void sendCardPicked(int a, int b, int c) override;
  void sendGetPlayerInfo(const std::string& playerId);
  bool SendCardThrown(int baseValue, int pileTag, int cardId) override;
  bool SendCardPicked(int a, int b, int c) override;
  bool SendGetPlayerInfo(const std::string& playerId) override;
  bool leavegame(const std::string& tableId) override;
  void onStandUpButtonPressed(bool standUp) override;
  void getGameSuccessTask(int gameMode, const std::string& gameType);
  void leaveTable(const std::string& tableId) override;
  void getGameSuccess(const std::string& gameType) override;
  void onJoinGameSuccess();
  void OnTableInformationReceived(std::unique_ptr<TableInfo> record) override;
  void showGameTable(Game* game) override;
  void reSyncGame(const std::string& text) override;
  // The open online table's state is asked for again through the
  // active-table check and its rejoin, which push the table's state anew;
  // one ask at a time, bounded in rate and sent again when unanswered
  // (TableRequests.h); a table that cannot move tells the player.
  void askForTableState() override;
  // Why the offline save found at launch was not resumed; empty when it was
  // resumed or there was none.
  const std::string& savedTableRefusal() const { return m_savedTableRefusal; }
  void OnPlayerLeaveTableSuccess(std::unique_ptr<std::string> tableId);
  void hideGameTableWithEventTypeAndPerformEventWithData(int eventType, const std::string& data) override;
  // The answer to a join or a private-table creation.
  void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) override;
  bool isMyPlayer(const std::string& playerId) override;
  std::optional<std::string> getMineAddress() override;
  bool getSuccessFlag() const { return m_tableSession->m_successFlag; }
  void setSuccessFlag(bool flag) override { m_tableSession->m_successFlag = flag; }
  void setGame(std::shared_ptr<Game> game) { m_tableSession->setModel(std::move(game)); }
  void setGameViewController(std::unique_ptr<MainView> view);
  void sendGetPlayerInfoToGame(const std::string& playerId) { sendGetPlayerInfo(playerId); }
  int getPlayerIndexById(const std::string& playerId);
  void showGameStartInfo(float dt);

  // --- the table screen's own requests (AppControllerRequests.cpp) ---
  void performChatActionFor(const std::string& tableId, const std::string& playerId,
                            const std::string& action) override;
  // The open model's CHEAT switch; none with no model.
  std::optional<bool> isCheatButtonEnable() const override;
  void cheatClaim(const std::string& tableId, const std::string& accusedId) override;
  void onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct> record);
  void onGameChatActionSetError(std::unique_ptr<GameChatActionStruct> record);

  // --- message dialog and server messages (AppControllerMessages.cpp) ---
  // The message dialog tagged 6001: created, updated or left alone by the
  // flags (see the source); `callbacks` are the engine's call-function
  // actions, of which only the first's presence is read.
  void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                         plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks);
  // A status text with no options (the session's form).
  void showMessageDialog(const std::string& text) override;
  // The table screens' form: no call-function actions.
  void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) override;
  void OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) override;
  void onTableKillReceived(std::unique_ptr<std::string> text) override;
  void onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton> details) override;
  void showPopUpWithDelay(float dt);
  void redeemCouponCode(const std::string& code) override;
  void OnRedeemCouponCodeSuccess(std::unique_ptr<std::string> text);
  void OnRedeemCouponCodeError(std::unique_ptr<std::string> text);
  void showTopAnimatedNotificationWithMessage(const std::string& text) override;
  void FacebookInvitationSent();
  // Opens an address outside the app when it may leave: https, or the app
  // store's own scheme; anything else is logged and dropped.
  static bool openUrlOutside(const std::string& url);
  // The details in the shared dialog with a "Start" button, which opens the
  // friend list on the table layer while a table is shown.
  void showPopUpWithPopUpDetail(const PopUpMsgAndButton& details);

  // --- helpers for screens, and the UI kit's questions (AppControllerScreens.cpp) ---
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
  std::string getTrimmedStringWithRange(const std::string& text, float count) override;
  std::string getTrimmedStringDiff(const std::string& text, int n);
  std::string getTrimmedStringToFitIn(const std::string& text, float width, const std::string& font,
                                      float size);
  plat::Node* tableLayerOf(plat::Node* mainLayer) override;
  bool isLobbyLayer(plat::Node* mainLayer) override;
  bool removeSpecialFunctionalityPopUp(plat::Node* node) override;
  std::string getAndroidId() override;
  void ShowActionBarNotification(const std::string& text, bool ownTurn, const std::string& tableId,
                                 const std::string& picture) override;

  // --- the hub's calls into the UI kit (AppControllerKit.cpp) ---
  static LoadingDialog* getMessageDialog();
  void removeMessageDialog() override;
  static void removePopUpDialogifAny();
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override;
  bool isDeepLinkOrFinishUrlString(const std::string& url) override;

  // --- friends list, presence, invite popups, shares (AppControllerFriends.cpp) ---
  void UpdateFriendsList(const CPPFriendsList& list) override;
  // Opens the friends list over the current screen (tag 1415): for the
  // current table's invitations, or for social requests without a table.
  void inviteFriend();
  void refreshFriendsList();
  void refreshLeaderboard();
  FriendListLayer* getFriendListLayer();
  void updateIncomingMessageButton() override;
  bool isGuestUser();
  void showRedeemCouponCodeLayer(const std::string& code);
  void showInviteFeatureLayer() override;
  void shareViaWhatsApp();
  void shareViaOtherSharingOptions();
  void shareViaFacebook();
  void shareViaSmsMessage() { TIVOKA_MAIN_THREAD_ONLY(); }
  void updateButtonsOnGameScene() { TIVOKA_MAIN_THREAD_ONLY(); }
  // --- leaderboard (AppControllerFriends.cpp) ---
  void OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) override;
  void updateLeaderboardListWithNewChips();
  // The rows are the friends'.
  std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const override;
  ReadOnlyList<LeaderInfoStruct> leaderboard() const override {
    return ReadOnlyList<LeaderInfoStruct>(getLeaderBoardList());
  }
  // The session's friends: one by address, or those whose name holds
  // `text` (none before the session exists).
  const CFriend* friendByJid(const std::string& jid) const override;
  std::vector<const CFriend*> friendsContaining(const std::string& text) const override;
  Friends& friends();

  // --- deep links, referral code, support mail (AppControllerDeepLinks.cpp) ---
  void processDeepLinkURL(bool atTable) override;
  std::string getDeepLinkReferralCodeString();
  void processDeepLinkReferralCode() { TIVOKA_MAIN_THREAD_ONLY(); }
  void sendEmailToSupport();
  std::string getQueryAndSupportUrl();
  std::string getSupportEmailMessageBody();
  bool processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
      const std::map<std::string, std::string>& keyValues, const std::string& actionKey,
      int invokeSourceType, bool atTable);
  void softUpdate();
  void clearDeepLinkURL();
  // The referral code and the device bridge's deep links (AppController.cpp).
  void saveDeepLinkReferralCodeString(const std::string& code) override;
  void setDeepLinkValue(const std::map<std::string, std::string>& keyValues);
  // The addresses, the pending link and the offer are the links' fields.
  std::map<std::string, std::string> getUrlMap() const;
  const std::map<std::string, std::string>& getDeepLinkKeyValue() const;
  SoftUpdateInfo* getSoftUpdateInfo() const;
  Links& links();

  // --- money, levels, hourly bonus (AppControllerMoney.cpp) ---
  void OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct> record) override;
  void dispatchEvent(float dt);
  void updateChips() override;
  void ClaimNotifier();
  void showHourlyBonusClaimSuccessDialog(float dt);
  void createAndShowClaimHourlyBonusSuccessLayer(const std::string& text, const std::string& text2);
  void OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct> record) override;
  static std::string convertStringToUpperCase(const std::string& text);
  // The texts, levels and bonus fields are the wallet's.
  std::string getMoney() const override;
  std::string getLevel() const;
  std::string getMoneyAfterDeduction() const;
  const std::vector<std::unique_ptr<LevelChipsInfo>>* getTivokaLevelArray() const;
  ReadOnlyList<LevelChipsInfo> levels() const override { return ReadOnlyList<LevelChipsInfo>(getTivokaLevelArray()); }
  std::string getMAxPointsForPt() const;
  std::string getMaxLevels() const override;
  std::string getMyInitialMoney() const;
  void setMoney(const std::string& money);
  void setLevel(const std::string& level);
  void setMyInitialMoney(const std::string& money);
  void setMoneyAfterDeduction(const std::string& money);
  Wallet& wallet();

  // --- invitations, private tables, active table (AppControllerInvites.cpp) ---
  void OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived> invitation) override;
  void onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) override;
  void replyInvitation(const std::string& tableId, bool accept) override;
  void replyInvitation(size_t index, bool accept);
  void deleteGameRequestAtIndex(size_t index);
  void refreshRequestList(bool flag);
  bool isMe(const std::string& id);
  void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids);
  void createPrivateTable(const std::string& level);
  void createPrivateTable() override;
  void askForInviteInfo();
  void OnAskForActiveTableSuccess(const std::string& tableAddress);
  // The answer to the active-table check.
  void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) override;
  void OnJoinActiveTableError(const std::string& tableAddress, const std::string& errorText);
  // The list, the invite record and the rejoin count are the invitations' fields.
  std::vector<std::unique_ptr<CPPInviteReceived>>* getInvitationList() const;
  InviteInfo* getInviteInfo() const override;
  ReadOnlyList<InviteReceivedStruct> invitations() const override {
    return ReadOnlyList<InviteReceivedStruct>(getInvitationList());
  }
  bool hasInviteInfo() const override { return getInviteInfo() != nullptr; }
  Invites& invites();

  // --- chat relay, message arrival, predefined messages (AppControllerChat.cpp) ---
  void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) override;
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) override;
  ChatLayer* getChatLayer();
  void removeChatLayer() override;
  void OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                         bool flag) override;
  void OnMessageReceived(std::unique_ptr<CPPMessageReceived> message);
  void readLocallySavedPdms() override;
  void OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) override;
  void writeLocallySavedPdms();
  bool isPdmExist(const std::string& text) const;
  void pushDataIntoPdmArray(const std::string& text);
  void popDataIntoPdmArray(const std::string& text);
  bool updateNewMessageInChatTable(GameMsgStruct* message);
  void refreshIncomingMessageListView();
  // The chat store's unread list; null without a store.
  std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override;
  // Into the open model's table chat; nothing with no model.
  void addMessageToTableChatVector(const GameMsgStruct& entry) override;
  void showChatBubble(const GameMsgStruct& entry) override;
  void updateChatTable() override;
  std::optional<std::string> getFriendNameByNode(const std::string& node) override;
  // The predefined messages, the last typed text and the chat store are the
  // chat's fields.
  std::vector<std::string> getPdmsArray() const;
  std::vector<std::string> getLocalSavedPdms() const;
  void setLastEnteredText(const std::string& text);
  std::string getLastEnteredText() const;
  ChatSqliteHelper* getChatSqliteHelper() const;
  // The chat store's unread list and its rows' removal, through the store
  // (nothing without one); its unread count, loading it when empty.
  ReadOnlyList<GameMsgStruct> incomingMessages() const override;
  void deleteIncomingMessagesForSender(const std::string& sender) override;
  void deleteIncomingMessageAtIndex(long index) override;
  void deleteAllIncomingMessages(bool markAsRead) override;
  std::optional<int> unreadMessageCount() override;
  // A private line kept in the chat store; the open table's chat lines.
  void storeChatLine(const GameMsgStruct& line) override;
  const std::vector<GameMsgStruct>* tableChat() const override;
  bool addTableChatLine(const GameMsgStruct& line) override;
  bool isOpenChatLayer(const ChatLayer* layer) override { return layer && getChatLayer() == layer; }
  Chat& chat();

  // --- lobby play buttons (AppControllerButtons.cpp) ---
  void onButtonOrderSuccess(std::unique_ptr<ButtonOrderList> buttons) override;
  std::vector<ButtonOrderStruct*> getButtonOrder();
  std::vector<const ButtonOrderStruct*> shownButtonOrder() override;
  bool isUnZipCompleted() override;
  std::string getImagePathForKey(const std::string& type) override;
  void updateButtonsOfGameScene() override;
  void onButtonPicturesFetched(const std::string& type, const std::string& address,
                               const zorva::OResponse& response);
  void onButtonPicturesUnpacked(const std::string& type, const std::string& address, bool ok,
                                const std::string& folder);
  // The orders and the picture folders are the play buttons' fields.
  PlayButtons& playButtons();

  // --- avatars and player cards (AppControllerAvatars.cpp) ---
  plat::Sprite* getSpriteForId(const std::string& playerId) override;
  void updateAvatarWithDownloadedImage(const std::string& url, plat::Sprite* sprite);
  plat::Sprite* getSpriteForInvitableFriend(const std::string& url);
  void retriveAvatarImageAsVCardForId(const std::string& playerId);
  std::string getUrlForFbAvatar(const std::string& socialId);
  void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                     const std::string& tag, int ttlSeconds);
  void OnVcardInfoSuccess(VCardInfoStrt* card) override;
  void vCardReceived(const std::string& playerId);
  void refreshMineAvatar() override;
  void setVcard(const std::string& name, const std::string& picturePath) override;
  // Frees the card records a closed session still held, after its answers.
  void dropPendingCards();
  // The size is the avatars'.
  void resetAvtarSize();
  int getAvtarSize() const;
  Avatars& avatars();

  // --- shop relay (AppControllerShop.cpp) ---
  void OnGetProductListSuccess(const ProductAndOfferInfoStruct& list) override;
  std::unique_ptr<ProductInfoStruct> getProductSkuForSkuId(const std::string& id);
  void PurchaseProduct(const std::string& id);
  void OnPurchaseSuccess(const ProductInfoStruct& product) override;
  void OnPurchaseError(const std::string& text) override;
  void showShopScreen() override;
  // The chips catalogue the store last published, or null.
  const ProductAndOfferInfoStruct* getProductList() const override;
  Shop& shop();

  // --- game configuration and text services (AppControllerServices.cpp) ---
  void onGameStuffRecieved(const GameStuffStruct& configuration) override;
  // The scripts the hub starts: https on one of the maker's hosts, or the
  // built-in one.
  static bool isAllowedScriptUrl(const std::string& url);
  std::string getPrivacyAndLegalUrl() override;
  std::string getTermsAndConditionsUrl() override;
  std::string getMoneyInShortFormat(const std::string& amount) override;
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
  void logEventToFlurry(const std::string&, const std::map<std::string, std::string>&) { TIVOKA_MAIN_THREAD_ONLY(); }

  // --- the server's script, scene creation, offline play (AppControllerScenes.cpp) ---
  void initializeLuaWithUrlAndHash(const std::string& url, const std::string& hash);
  void initializeLuaMethod(bool ok);
  void luaInitializationSuccess();
  void luaInitializationFailed();
  void checkForLuaInitialization();
  void checkAndDownloadLocationFile(const std::string& url, const std::string& hash);
  void createMainScene() override;
  void createLoginScene();
  void createModeScene() override;
  void createGuestLoginScene();
  void offlineButtonPressed() override;
  void playOffline() override;
  bool isFirstLaunch() override;
  void setFirstLaunchComplete() override;
  std::vector<int> getShuffledNumbers(int n) override;
  // Fixes the shuffle's seed (tests, the host's command line); none: the
  // engine clock seeds each shuffle.
  static void setShuffleSeed(std::optional<uint32_t> seed);
  static int getSuit(int cardId);
  static int getValue(int cardId);
  std::string getPlayerAvatar(const std::string& userId) override;
  void onPTableInfo(std::unique_ptr<Debug_Struct> record) override;

 protected:
  // --- retiring: the table model and its view go at the next frame ---
  void retire(std::shared_ptr<Game> game) { m_tableSession->retire(std::move(game)); }
  void retire(std::unique_ptr<MainView> view);

 private:
  // Listens for one custom event once: the handler runs, then every listener
  // of that name goes.
  void listenOnce(const std::string& eventName, std::function<void()> handler) override;
  // A request closure for the XMPP thread; false when the session is not
  // signed in (the closure is dropped).
  bool startRequest(std::function<void()> closure) override;
  // Sign-in helpers (AppControllerSession.cpp).
  void reconnect();
  void clearSessionMembers();
  // Sets the screen-independent launch fields again (launch step 3).
  void resetLaunchFields();
  void onReferralCode(const std::string& code);
  // The game service's address, read on the main thread for a closure.
  std::string gameServiceAddress() const override;
  // Avatar files: the table prefix while a table is open, and the file name
  // (without extension) of a player's picture; false when the id gives no
  // plain file name.
  std::string avatarTablePrefix() const;
  bool avatarFileKey(const std::string& playerId, std::string* key) const;
  // The services' Hosts' calls that no public member answers as it stands.
  // The hub's own timers, which its going ends (AppController.cpp).
  void schedule(const std::string& key, std::function<void(float)> callback, float intervalSec) override;
  void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delaySec) override;
  void unschedule(const std::string& key) override;
  std::weak_ptr<LobbyHub> lobbyPorts() const override { TIVOKA_MAIN_THREAD_ONLY(); return m_lobbyPort; }
  // Changes one service asks of what another owns (AppControllerSession.cpp,
  // AppControllerChat.cpp, AppControllerTable.cpp, AppControllerLifecycle.cpp).
  void replaceMine(std::unique_ptr<CFriend> record) override;
  void setOwnImageLink(const std::string& url) override;
  void takeOwnCard(const std::string& picturePath, const std::string& nickname) override;
  void forgetFailedReconnects() override;
  void resetRejoinAttempts() override;
  void forgetSession() override;
  void forgetTableStateAsked() override;
  void dropGame() override;
  void dropGameView() override;
  void forgetRejoin() override;
  void tableStuck() override;

  static AppController* m_instance;
  // The ports the hub hands its screens are weak handles to the hub itself:
  // they share this anchor, which owns nothing and goes with the hub.
  std::shared_ptr<AppController> m_portAnchor{this, [](AppController*) {}};
  // The table screens' ports (the hub's own, or a test's in their place),
  // installed while the hub lives.
  std::shared_ptr<TablePort> m_tablePort;
  std::shared_ptr<TableLooks> m_tableLooks;
  // The services, each made with the hub as its Host.
  Lifecycle m_lifecycle;
  Shop m_shop;
  const std::shared_ptr<PlayButtons> m_playButtons;
  const std::shared_ptr<Chat> m_chat;
  const std::shared_ptr<Messages> m_messages;
  Links m_links;
  // The user's money and level, the private-table levels and the hourly
  // bonus.
  Wallet m_wallet;
  const std::shared_ptr<Avatars> m_avatars;
  Friends m_friends;
  const std::shared_ptr<Invites> m_invites;
  // The table relay's bodies reset it when a pushed table state builds a table.
  int& m_activeTableJoinAttempts = m_invites->m_activeTableJoinAttempts;
  const std::shared_ptr<SignIn> m_signIn;
  // The table relay's bodies read it.
  const std::unique_ptr<CFriend>& m_mineInfo = m_signIn->m_mineInfo;
  // Read by the table relay's bodies.
  const bool& m_isInBackground = m_lifecycle.m_isInBackground;

 public:
  // --- fields the hub keeps itself; the other fields of the hub's record
  // are its services' (see the accessors above) ---
  bool m_isPushEnabled = true;
  bool m_isChatNotificationOn = true;
  bool m_isActivityNotificationOn = true;
  // The table the user sits at: its model, its view controller and which
  // table it is; the names below read it. Its requests go through the
  // session.
  const std::shared_ptr<TableSession> m_tableSession =
      std::make_shared<TableSession>(static_cast<TableSession::Host&>(*this));
  const std::shared_ptr<TableRequests> m_tableRequests =
      std::make_shared<TableRequests>(*m_tableSession, static_cast<TableRequests::Hub&>(*this));
  const int& m_gameMode = m_tableSession->gameMode();
  const std::string& m_gameType = m_tableSession->gameType();
  const std::string& m_tableId = m_tableSession->tableId();
  bool& m_successFlag = m_tableSession->m_successFlag;
  bool& m_isCaseOfResync = m_tableSession->m_isCaseOfResync;
  bool& m_tableStateAsked = m_tableRequests->tableStateAsked;
  int& m_refusedTableStates = m_tableRequests->refusedTableStates;
  // Read only: the session sets and drops the model and its view
  // controller (setGame, setGameViewController and the session's own).
  const std::shared_ptr<Game>& m_game = m_tableSession->modelHandle();
  const std::unique_ptr<MainView>& m_gameViewController = m_tableSession->viewHandle();
  std::unique_ptr<GameStuffStruct> m_gameStuff;
  std::string m_luaUrl;

 private:
  // The ports the lobby and start screens are made with: the hub itself,
  // through the anchor, so that screens' weak handles expire when it goes.
  std::shared_ptr<LobbyHub> m_lobbyPort;
  std::shared_ptr<StartPort> m_startPort{m_portAnchor, static_cast<StartPort*>(this)};
  // The hub's own flags and records, reached through the accessors above.
  bool m_isOfflineCrash = false;
  bool m_isReSyncDueToError = false;
  std::string m_savedTableRefusal;
  plat::Size m_visibleSize;
  GameInfo* m_gameInfo = nullptr;  // not owned
  void* m_data = nullptr;          // not owned
  // Only a context the hub made itself; the script manager owns the rest.
  std::unique_ptr<zorva::LuaHelper> m_luaHelper;
};
