// The own profile popup over the lobby: the circular avatar in its ring,
// the name, the chips bar and the level text, read from the hub once while
// the popup is built. Closed by the back key or a touch that ends outside
// the panel.
//
// The level bar, its fill and the two level badges are built hidden with
// the sizes and places the layout gives them; only the bar's place is used
// (the name hangs below it).
#pragma once

#include <memory>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"

namespace plat {
class Scale9Sprite;
}

class PlayerInfoLayer : public plat::Layer, public LobbyScreen<FriendsPort> {
 public:
  static constexpr int kLobbyTag = 114;
  static constexpr int kLobbyDepth = 114;
  static constexpr int kPanelTag = 2000;
  static constexpr int kRingTag = 2001;
  static constexpr int kLevelBarTag = 2002;
  static constexpr int kNameTag = 2003;
  static constexpr int kLevelBadgeTag = 2004;
  static constexpr int kChipsBarTag = 607;
  static constexpr int kLevelTextTag = 4008;
  static constexpr int kCloseMenuTag = 2010;
  static constexpr int kNameCharacters = 16;

  static PlayerInfoLayer* createPlayerInfoLayer();
  static PlayerInfoLayer* createPlayerInfoLayer(std::weak_ptr<FriendsPort> port);
  PlayerInfoLayer() = default;
  explicit PlayerInfoLayer(std::weak_ptr<FriendsPort> port) : LobbyScreen<FriendsPort>(std::move(port)) {}
  ~PlayerInfoLayer() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void createPlayerInfoView();
  void backButton(plat::Ref* sender);
  void removePlayerInfoLayer();
  void acceptTouchesOnPopUp();

  plat::Scale9Sprite* getPanel() const { return panel_; }

 private:
  void createBg();
  void playerPopUpBg();
  void addCrossButton();
  void addPlayerAvatar();
  void addPlayerLevelLayer();
  void addPlayerNameLabel();
  void addPlayerMoneyLabel();
  void runAnimation();

  plat::Size visible_;
  plat::Scale9Sprite* panel_ = nullptr;  // a child
};
