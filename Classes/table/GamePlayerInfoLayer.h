// The in-table player profile: a modal popup over an online table showing
// one seated player (avatar, name, chips) with Block or Unblock and Message.
// Opened by a seat tap (tag and z-order 1320 on the table layer); closed by
// a tap outside its panel, the back key or Message.
//
// Why-notes:
// - It keeps its own copy of the player: a seat update replaces the seat's
//   record while the popup is open.
// - Block and Unblock follow the server: the flag and the buttons change when
//   the success answer arrives; an error answer leaves both and shows its
//   notice.
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

struct GameChatActionStruct;
class MainView;
class Player;

namespace plat {
class Sprite;
}

class GamePlayerInfoLayer : public plat::Layer {
 public:
  static constexpr int kTag = 1320;
  static constexpr int kPanelTag = 2000;
  static constexpr int kAvatarFrameTag = 2001;
  static constexpr int kLevelBarTag = 2002;
  static constexpr int kNameTag = 2003;
  static constexpr int kLevelBadgeTag = 2004;
  static constexpr int kLevelTextTag = 4008;
  static constexpr int kChipsBarTag = 607;
  static constexpr int kBlockTag = 10117;
  static constexpr int kUnblockTag = 10118;
  static constexpr int kMessageTag = 10119;
  static constexpr const char* kTitle = "Zorva Tivoka";
  static constexpr const char* kBlockedText = "Now this player will not be able to send message to you.";
  static constexpr const char* kUnblockedText = "Now this player will  be able to send message to you.";

  // Null when initialisation fails. The player is copied.
  static GamePlayerInfoLayer* createPlayerInfoLayer(const Player* player, MainView* view);
  ~GamePlayerInfoLayer() override;

  void onEnter() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void createGamePlayerInfoView();
  void acceptTouchesOnPopUp();
  void removeGamePlayerInfoLayer();
  void backButton(plat::Ref* sender);
  void onBlockButtonTouch(plat::Ref* sender, plat::Widget::TouchEventType type);
  void onUnblockButtonTouch(plat::Ref* sender, plat::Widget::TouchEventType type);
  void onMessageButtonTouch(plat::Ref* sender, plat::Widget::TouchEventType type);
  // The server's answers to a block or unblock.
  void onGameChatSetAction(const GameChatActionStruct* answer);
  void onGameChatSetActionError(const GameChatActionStruct* answer);

  const Player* getPlayer() const { return player_.get(); }
  bool isMyProfile() const { return myProfile_; }

  // The level bar's and filler's widths for a maximum and a level given as
  // texts (a text that is not a number counts as 0).
  static float levelBarWidth(const std::string& maxLevels, float visibleWidth);
  static float levelFillerWidth(const std::string& maxLevels, const std::string& level, float visibleWidth);

 protected:
  GamePlayerInfoLayer() = default;

 private:
  void showBlocked(bool blocked);

  plat::Size visibleSize_;
  std::unique_ptr<Player> player_;
  plat::Node* popupBg_ = nullptr;  // a child
  bool myProfile_ = false;
};
