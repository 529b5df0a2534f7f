// The lobby: a footer with the player's avatar, name, level and chips and the
// settings, leaderboard and rate buttons; a row of play buttons across the
// middle; a header with the inbox, game-requests, invite and tutorial
// buttons. A fresh lobby is made each time it is shown; entering it tells the
// hub ("ShowGameScene"), whose listener starts the sign-in on the start-up
// paths. The lobby keeps no figures of its own: it reads them from the hub
// when it is built and whenever the hub calls a refresh.
//
// Why-notes:
// - Every refresh looks its nodes up by tag and skips what is missing: the
//   hub calls them whenever its data changes, also while the lobby is
//   being built or after a popup replaced parts of it.
// - While a public join or a private-table request is under way the lobby
//   waits at most 35 s (the request itself times out after 30 s) and gives
//   up at once when the session closes, so a lost answer never leaves the
//   connecting overlay or the wait box up for good.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

namespace plat {
class Button;
class Node;
class Scene;
class ScrollView;
}  // namespace plat

class LeaderBoardLayer;

class MainScene : public plat::Layer, public LobbyScreen<LobbyScenePort> {
 public:
  // Tags the hub and the other lobby screens rely on.
  static constexpr int kFooterTag = 4009;
  static constexpr int kProfileMenuTag = 4001;
  static constexpr int kAvatarItemTag = 4003;
  static constexpr int kAvatarMaskTag = 4002;
  static constexpr int kAvatarSpriteTag = 4004;
  static constexpr int kNameBarTag = 606;
  static constexpr int kNameLabelTag = 603;
  static constexpr int kLevelBadgeTag = 4007;
  static constexpr int kLevelLabelTag = 4008;
  static constexpr int kChipsBarTag = 607;
  static constexpr int kChipsLabelTag = 608;
  static constexpr int kAddChipsTag = 4006;
  static constexpr int kInboxButtonTag = 117;
  static constexpr int kInboxIconTag = 143;
  static constexpr int kInboxBadgeTag = 118;
  static constexpr int kRequestsButtonTag = 119;
  static constexpr int kRequestsIconTag = 601;
  static constexpr int kCountLabelTag = 140;
  static constexpr int kPlayRowTag = 600;
  static constexpr int kBonusButtonTag = 138;
  static constexpr int kBonusCountdownTag = 139;
  static constexpr int kBonusIconTag = 4012;
  static constexpr int kSettingsPopupTag = 4010;
  static constexpr int kProfilePopupTag = 114;
  static constexpr int kRequestsPopupTag = 1428;
  static constexpr int kInboxPopupTag = 1050;
  static constexpr int kLeaderboardPopupTag = 105;
  static constexpr int kLeaderboardPopupDepth = 9000;
  static constexpr int kBackgroundDepth = -10;
  static constexpr int kOverlayDepth = 1429;
  static constexpr int kTappedCopyDepth = 1430;
  // The action tag of a play button's bobbing.
  static constexpr int kBobbingActionTag = 144;
  // Six moves between touch-down and touch-up make a scroll, not a tap.
  static constexpr int kScrollMoveCount = 6;
  static constexpr float kJoinWaitSec = 35.0f;

  static constexpr const char* kEnteredEvent = "ShowGameScene";
  static constexpr const char* kLogTag = "IN MAINSCENE";
  static constexpr const char* kConnectingText = "Connecting to table ...";
  static constexpr const char* kCreatingPrivateText = "Creating Private table ...";
  static constexpr const char* kJoinGaveUpText = "Could not join a table. Please try again.";
  static constexpr const char* kGettingLeaderboardText = "Getting Leaderboard...";
  static constexpr const char* kLeaderboardMissingText =
      "The leaderboard is not available right now. Please try again later.";
  static constexpr const char* kClaimText = "Claim";
  // The leaderboard is asked again once a second, ten times at most.
  static constexpr int kLeaderboardRetries = 10;

  // A new lobby scene with a MainScene as its main layer.
  static plat::Scene* createScene();
  // `ports`: the lobby's ports, the scene's own and those it hands the
  // popups it opens.
  static plat::Scene* createScene(std::weak_ptr<LobbyHub> ports);
  PLAT_CREATE_FUNC(MainScene)
  static MainScene* create(std::weak_ptr<LobbyHub> ports);
  MainScene() = default;
  explicit MainScene(std::weak_ptr<LobbyHub> ports)
      : LobbyScreen<LobbyScenePort>(ports), ports_(std::move(ports)), portsHanded_(true) {}
  ~MainScene() override;
  bool init() override;
  void onEnter() override;
  virtual void OnExit();

  // --- what the hub calls while the lobby runs
  void updateChips();
  void refreshPlayerAvatar();
  void showRateLayer();
  void createButtonScrollView();
  void createTransitionScreen();
  void refreshRequestLayer();
  void updateIncomingMessageButton();
  void refreshIncomingMessageListView();
  void refreshLeaderboard();
  void disableClaimBonusButton();

  // --- building
  void createMainView();
  void createBackground();
  void setMoneyBarSize();
  std::string setNameBarSizeAndReturnAcceptableName();
  // The pop-in of header and play buttons: scale 0 up to `scale` with a
  // wobble (0.8 s); it stops a running bobbing.
  static void shakyAnimation(plat::Node* node, float scale);

  // --- the play-button row
  plat::Button* drawButton(const std::string& type, const std::string& name, const std::string& actionUrl,
                           const std::string& brightness);
  void addAnimationToButton(plat::Node* node, int index);
  void PlayActionButtonCB(plat::Ref* sender, plat::Widget::TouchEventType phase, const std::string& type,
                          const std::string& actionUrl);
  void connectingToTable();

  // --- buttons
  void settingsCB(plat::Ref* sender);
  void leaderBoardCB(plat::Ref* sender);
  void onRateButtonTouch(plat::Ref* sender);
  void avatarPressed(plat::Ref* sender);
  void addMoney(plat::Ref* sender);
  void inviteFrnd(plat::Ref* sender);
  void onHelpButtonTouched(plat::Ref* sender);
  void MsOpenCB(plat::Ref* sender);
  void showRequestLayer(plat::Ref* sender, plat::Widget::TouchEventType phase);
  void showBonusLayer();
  void leaderBoardPopupOnGuest();
  void createAPrivateTableCB(plat::Ref*) {}
  void drawBackgroundCards() {}
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // --- requests, inbox, leaderboard and bonus
  void showMessageLayer();
  void showLeaderboardList();
  LeaderBoardLayer* getLeaderboardLayer();
  void updateTimeLabel(float dt);

  // The hub's refresh calls received, in order: what the hub changed on the
  // lobby, readable without knowing how each refresh draws.
  const std::vector<std::string>& refreshCalls() const { return m_refreshCalls; }

  plat::Button* getButtonPressed() const { return m_buttonPressed; }
  int getTouchMoveCount() const { return m_touchMoveCount; }
  // The play-button row, or null.
  plat::ScrollView* getPlayRow() const;

 private:
  // The ports the popups it opens are made with: the set it was made with,
  // or the installed one.
  std::weak_ptr<LobbyHub> popupPorts() const;
  std::weak_ptr<LobbyHub> ports_;
  bool portsHanded_ = false;
  void rememberPressed(plat::Ref* sender);
  // The 35 s watch over a join or a private-table request.
  void startJoinWatch(bool privateTable);
  void checkJoinWatch(float dt);
  void giveUpJoin();
  void addHeaderButtons();
  void addFooterButtons(plat::Node* footer);
  void addNameAndChips(plat::Node* footer);

  // The footer's name, level and chips as the hub has them.
  void showFigures();
  // One look for the leaderboard list; waits and looks again while it is
  // missing.
  void tryShowLeaderboard();
  void noteRefresh(const char* call) { m_refreshCalls.push_back(call); }

  std::vector<std::string> m_refreshCalls;
  int m_leaderboardRetries = 0;
  plat::Size m_visibleSize;
  int m_touchMoveCount = 0;
  plat::Button* m_buttonPressed = nullptr;  // retained
  float m_joinWaitedSec = -1;               // below 0: no watch
  bool m_joinWaitIsPrivate = false;
};
