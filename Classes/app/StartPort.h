// What the screens that open the app (the splash, the online/offline choice,
// the sign-in screen and the guest profile screen) ask of the hub. An
// adapter of the hub implements it and installs it; a screen made without a
// port takes the installed one.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Classes/ui/PortSlot.h"
#include "Classes/ui/UiHub.h"

class StartPort {
 public:
  virtual ~StartPort() = default;

  static void install(std::weak_ptr<StartPort> port);
  static std::shared_ptr<StartPort> installed(const char* caller = __builtin_FUNCTION());

  // The scene that follows the splash; the online/offline choice; the guest
  // profile screen.
  virtual void showStartingScene() = 0;
  virtual void createModeScene() = 0;
  virtual void startGuestScene() = 0;
  virtual void doFbLogin() = 0;
  virtual void doGuestLogin() = 0;
  // Offline play from the guest screen, and from the mode choice.
  virtual void offlineButtonPressed() = 0;
  virtual void playOffline() = 0;
  virtual bool isFirstLaunch() = 0;
  virtual void setFirstLaunchComplete() = 0;
  virtual std::string getPrivacyAndLegalUrl() = 0;
  virtual std::string getTermsAndConditionsUrl() = 0;
  virtual void onBackbuttonForGameExit() = 0;
  // The UI kit's hub, which the kit screens made here (the terms dialog)
  // are handed.
  virtual std::weak_ptr<UiHub> kitHandle() const = 0;
};

// A start screen's port: the one it was made with, or the installed one.
class StartScreen : public PortUser<StartPort> {
 protected:
  StartScreen() = default;
  explicit StartScreen(std::weak_ptr<StartPort> port) : PortUser(std::move(port)) {}
};
