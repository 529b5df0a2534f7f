// The start-up screens, as far as the hub needs them so far: the splash that
// hands over to the hub's starting decision after 2.0 s, the online/offline
// choice that announces itself with "ShowLoginScene" when it enters, the
// social sign-in screen (only its type is looked at) and the guest sign-in
// screen that stores the guest's keys and asks the hub to sign in. Their
// content comes with the sign-in screens.
#pragma once

#include <string>

#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class ShowSplash : public plat::Layer {
 public:
  static constexpr float kHandOverSec = 2.0f;
  static constexpr const char* kPicture = "splashscreen.png";

  // A new splash scene (the caller makes it the running scene).
  static plat::Scene* showSplash();
  PLAT_CREATE_FUNC(ShowSplash)
  bool init() override;
  void onEnter() override;
};

class ModeScene : public plat::Layer {
 public:
  static constexpr const char* kEnteredEvent = "ShowLoginScene";
  static plat::Scene* createScene();
  PLAT_CREATE_FUNC(ModeScene)
  void onEnter() override;
};

class LoginScene : public plat::Layer {
 public:
  static plat::Scene* createScene();
  PLAT_CREATE_FUNC(LoginScene)
};

class GuestLoginScene : public plat::Layer {
 public:
  // `forOfflinePlay`: the profile is made for an offline table.
  static plat::Scene* createScene(bool forOfflinePlay);
  PLAT_CREATE_FUNC(GuestLoginScene)
  bool isForOfflinePlay() const { return offline_; }

  // The guest's choice: stores "GuestNickNameKey", "GuestAvatarImageKey" and
  // "GuestLoginKey" = "GUEST", then the hub signs in.
  void continueAsGuest(const std::string& nickname, const std::string& picturePath);

 private:
  bool offline_ = false;
};
