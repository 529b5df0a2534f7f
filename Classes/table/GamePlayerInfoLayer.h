// The in-table player profile: a modal popup over an online table showing
// one seated player (avatar, name, chips) with Block or Unblock and Message.
// Opened by a seat tap (tag and z-order 1320 on the table layer); closed by
// a tap outside its panel, the back key or Message.
//
// Why-notes:
// - It works on the seat's own record of the player, so a flag set here is
//   what the seat (and the profile opened again) shows. A seat update may
//   replace that record while the popup is open: the popup keeps the
//   player's id and finds the seat's current record by it each time, and
//   does without one when the player has left.
// - Block and Unblock set the player's flag at once and send the request;
//   the buttons change when the answer arrives.
// Main thread only.
#pragma once

#include <string>

#include "Classes/table/TablePort.h"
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

  // Null for no player or when initialisation fails. The player is the
  // seat's record, not owned.
  static GamePlayerInfoLayer* createPlayerInfoLayer(Player* player, MainView* view);
  static GamePlayerInfoLayer* createPlayerInfoLayer(Player* player, MainView* view, TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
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
  // The server's answer to a block or unblock.
  void onGameChatSetAction(const GameChatActionStruct* answer);

  // The seat's current record of the player shown; null once the player has
  // left the table.
  Player* getPlayer();
  bool isMyProfile() const { return m_isMyProfile; }

  // The level bar's and filler's widths for a maximum and a level given as
  // texts (a text that is not a number counts as 0).
  static float levelBarWidth(const std::string& maxLevels, float visibleWidth);
  static float levelFillerWidth(const std::string& maxLevels, const std::string& level, float visibleWidth);

 protected:
  GamePlayerInfoLayer() = default;

 private:
  void showBlocked(bool blocked);
  void sendChatAction(const char* action, bool blocked);

  plat::Size m_visibleSize;
  Player* m_player = nullptr;     // the seat's record, not owned; see getPlayer
  plat::Node* m_popupBg = nullptr;  // a child
  MainView* m_mainView = nullptr;   // not owned
  bool m_isMyProfile = false;
  std::string playerId_;
  TablePortRef port_;
};
