// The guest sign-in prompt: shown to a guest who asks for something that
// needs a social account (the friends leaderboard, private tables). The own
// avatar in a circle, a line of text and "Login With Facebook". It attaches
// itself to the running screen (the table layer while a table runs) above
// everything there; a touch ending outside its box or the back key closes
// it.
//
// Without an own friend record, or without its avatar, the default avatar
// stands in: the prompt is shown all the same.
// Main thread only.
#pragma once

#include <memory>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class LayerColor;
class Scale9Sprite;
class Touch;
}  // namespace plat

class TivokaPopupLayer : public plat::Layer, public LobbyScreen<FriendsPort> {
 public:
  static constexpr int kBackdropTag = 10103;
  static constexpr int kBoxTag = 10102;
  static constexpr const char* kText = "You are logged in as guest.To view your friends please login with facebook";
  static constexpr const char* kButtonText = "Login With Facebook";

  // Built and attached to the running screen; null (nothing shown) without
  // a main layer.
  static TivokaPopupLayer* createAndShowPopUpDialog();
  static TivokaPopupLayer* createAndShowPopUpDialog(std::weak_ptr<FriendsPort> port);

  void onEnter() override;
  void createAndShowPopUp();
  void acceptTouchesOnPopUp();
  void runAnimation();
  void facebookLoginButtonSelector(plat::Ref* sender);
  bool onTouchBegan(plat::Touch* touch, plat::Event* event);
  void onTouchEnded(plat::Touch* touch, plat::Event* event);
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void showCrossButton();
  void crossPressed(plat::Ref* sender);
  void removeDialog();

  plat::Scale9Sprite* getBox() const { return box_; }

 protected:
  TivokaPopupLayer() = default;
  explicit TivokaPopupLayer(std::weak_ptr<FriendsPort> port) : LobbyScreen<FriendsPort>(std::move(port)) {}
  // Built and put on its host, or null (and deleted).
  static TivokaPopupLayer* shown(TivokaPopupLayer* popup);

 private:
  bool build();

  plat::Size visibleSize_;
  plat::LayerColor* backdrop_ = nullptr;  // a child
  plat::Scale9Sprite* box_ = nullptr;     // the backdrop's child
  plat::Node* parent_ = nullptr;          // not owned
};
