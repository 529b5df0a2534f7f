// The "About Game" popup the settings list opens over itself: the game's
// icon, a line naming the product and its maker, the app's version and the
// player's account id (the bare address he is signed in under). The back
// key or a touch released outside its box closes it.
#pragma once

#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"

namespace plat {
class Label;
class Scale9Sprite;
}  // namespace plat

class AboutGameLayer : public plat::Layer, public LobbyScreen<SettingsPort> {
 public:
  // From this length on the address starts on a line of its own.
  static constexpr size_t kLongAddress = 26;
  static constexpr const char* kProductLine = "Zorva Tivoka by Zorva Games";

  static AboutGameLayer* createAboutLayer();
  static AboutGameLayer* create();
  static AboutGameLayer* createAboutLayer(std::weak_ptr<SettingsPort> port);
  AboutGameLayer() = default;
  explicit AboutGameLayer(std::weak_ptr<SettingsPort> port) : LobbyScreen(std::move(port)) {}

  bool init() override;
  void onEnter() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void acceptTouchesOnPopUp();
  void backButton(plat::Ref* sender);

  // "Your account id" + ": " (": \n" for a long address) + the address.
  static std::string accountLine(const std::string& address);

  plat::Scale9Sprite* getBox() const { return box_; }
  plat::Label* getAccountLabel() const { return account_; }
  plat::Label* getVersionLabel() const { return version_; }

 private:
  plat::Size visible_;
  plat::Scale9Sprite* box_ = nullptr;  // a child
  plat::Label* account_ = nullptr;
  plat::Label* version_ = nullptr;
};
