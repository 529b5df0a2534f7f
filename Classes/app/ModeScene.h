// The online/offline choice: "Play Online" (the sign-in screen) and "Play
// Offline" (a fresh offline table). On every entering it asks for the terms
// of service until the player has accepted them once; refusing closes the
// app. The back key here ends the app.
#pragma once

#include "Classes/app/LoginScene.h"

class ModeScene : public LoginScene {
 public:
  static constexpr const char* kTermsMessage =
      "Please accept our Terms of Service, which describe the rules and conditions that apply to you when you "
      "play the game. Please also check out our Privacy Policy. We value being transparent about how we "
      "collect and use your personal data. Thanks!";
  static constexpr const char* kAcceptText = "I Accept";
  static constexpr const char* kDenyText = "I Deny";

  static plat::Scene* createScene();
  static plat::Scene* createScene(std::weak_ptr<StartPort> port);
  PLAT_CREATE_FUNC(ModeScene)
  ModeScene() = default;
  explicit ModeScene(std::weak_ptr<StartPort> port) : LoginScene(std::move(port)) {}
  bool init() override;
  // Builds its own content; the sign-in screen's entering does not run.
  void onEnter() override;
  void onExit() override;

  void onlineButtonSelector(plat::Ref* sender);
  void offlineButtonSelector(plat::Ref* sender);
  // The first-launch terms dialog (nothing once they are accepted).
  void onAppLaunch();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) override;
};
