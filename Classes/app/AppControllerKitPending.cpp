// STAND-IN BODIES until the UI kit's dialogs, notices, sounds and web view
// are on this branch: the hub's calls into them do nothing yet. This file
// goes when they land.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"

namespace hub {
void stopSounds(bool) {}
void writeSoundDefaults() {}
void playButtonTapSound() {}
void showNotice(const std::string&) {}
void showNotice(const std::string&, const std::string&) {}
void showErrorNotice(const std::string&) {}
}  // namespace hub

LoadingDialog* AppController::getMessageDialog() { return nullptr; }
void AppController::removeMessageDialog() {}
void AppController::removePopUpDialogifAny() {}
void AppController::openInternalWebviewWithUrlAndTitle(const std::string&, const std::string&) {}
bool AppController::isDeepLinkOrFinishUrlString(const std::string&) { return false; }
