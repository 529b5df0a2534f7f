/*
 * Passes each start screen call straight to the application hub and hands back its result, with no
 * check or state of its own. The hub is held by reference, so it has to outlive the adapter. Its
 * full header is needed here because the adapter's own header only names the class.
 */
#include "Classes/app/StartPortAdapter.h"

#include "Classes/app/AppController.h"

void StartPortAdapter::showStartingScene() { hub_.showStartingScene(); }
void StartPortAdapter::createModeScene() { hub_.createModeScene(); }
void StartPortAdapter::startGuestScene() { hub_.startGuestScene(); }
void StartPortAdapter::doFbLogin() { hub_.doFbLogin(); }
void StartPortAdapter::doGuestLogin() { hub_.doGuestLogin(); }
void StartPortAdapter::offlineButtonPressed() { hub_.offlineButtonPressed(); }
void StartPortAdapter::playOffline() { hub_.playOffline(); }
bool StartPortAdapter::isFirstLaunch() { return hub_.isFirstLaunch(); }
void StartPortAdapter::setFirstLaunchComplete() { hub_.setFirstLaunchComplete(); }
std::string StartPortAdapter::getPrivacyAndLegalUrl() { return hub_.getPrivacyAndLegalUrl(); }
std::string StartPortAdapter::getTermsAndConditionsUrl() { return hub_.getTermsAndConditionsUrl(); }
void StartPortAdapter::onBackbuttonForGameExit() { hub_.onBackbuttonForGameExit(); }
