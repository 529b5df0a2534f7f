// The start screens' port on the application hub: each call forwards to
// the hub's member of the same name. The hub owns it and installs it.
//
// Main thread only.
#pragma once

#include "Classes/app/StartPort.h"

class AppController;

class StartPortAdapter final : public StartPort {
 public:
  explicit StartPortAdapter(AppController& hub) : hub_(hub) {}
  void showStartingScene() override;
  void createModeScene() override;
  void startGuestScene() override;
  void doFbLogin() override;
  void doGuestLogin() override;
  void offlineButtonPressed() override;
  void playOffline() override;
  bool isFirstLaunch() override;
  void setFirstLaunchComplete() override;
  std::string getPrivacyAndLegalUrl() override;
  std::string getTermsAndConditionsUrl() override;
  void onBackbuttonForGameExit() override;

 private:
  AppController& hub_;
};
