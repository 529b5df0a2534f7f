// The hub's calls into the UI kit: the message dialog, notices, sounds and
// the in-app web view.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/WebViewLayer.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/talk/base/urlencode.h"
#include "platform/MainThread.h"
#include "platform/engine/Node.h"

namespace hub {

// Wraps the sound manager, popups and dialogs in free functions, so that hub code can use them
// without including the kit's headers. Dialogs are made first and then given a weak handle to the
// kit. The AppController members at the end reach the shared dialog through ScreenHelpers, put a
// web view on the shown screen and let m_links judge page links.
void stopSounds(bool turnSound) {
  GameSoundManager* sounds = GameSoundManager::getInstance();
  // The turn sound gets its own stop call only on request; the two stops below run in either case.
  if (turnSound) sounds->stopPlayerTurnSound();
  sounds->stopCurrentSound();
  sounds->stopAllEffects();
}

void stopTurnSound() { GameSoundManager::getInstance()->stopPlayerTurnSound(); }
void writeSoundDefaults() { GameSoundManager::getInstance()->updateApplicationSounds(); }
void playButtonTapSound() { GameSoundManager::getInstance()->playButtonTapSound(); }

void showNotice(const std::string& message) {
  // Both showNotice() forms and showAdminDialog() use this one tag, so a lookup by tag cannot tell
  // them apart.
  PopUpDialog::createAndShowPopUpDialog(message, AppController::kNoticeTag);
}

void showNotice(const std::string& title, const std::string& message) {
  PopUpDialog::createAndShowPopUpDialog(title, message, AppController::kNoticeTag);
}

void showErrorNotice(const std::string& message) { NotifierErrorPopUp::createNotifierErrorPopUp(message); }

// Locks the lobby just long enough to ask for its kit handle. If the lobby is gone the result is
// an empty weak pointer, and a live result does not keep the kit alive either.
std::weak_ptr<UiHub> kitOf(const std::weak_ptr<LobbyHub>& ports) {
  std::shared_ptr<LobbyHub> lobby = ports.lock();
  return lobby ? lobby->kitHandle() : std::weak_ptr<UiHub>();
}

// The form decides which arguments count: flag is used for kFlag, sequence for kSequence and leave
// for kLeave. Arguments that do not belong to the chosen form are ignored.
LoadingDialog* makeMessageDialog(std::weak_ptr<UiHub> kit, const std::string& text, DialogForm form, bool flag,
                                 plat::Sequence* sequence, std::function<void()> leave) {
  // Stays null if create() gives nothing or the form matches no case, so callers must accept a
  // null result. setDialogMessage() and tagMessageDialog() do.
  LoadingDialog* made = nullptr;
  switch (form) {
    case DialogForm::kPlain:
      made = LoadingDialog::create(text);
      break;
    case DialogForm::kFlag:
      made = LoadingDialog::create(text, flag);
      break;
    case DialogForm::kSequence:
      // The flag is fixed to false here, whatever the caller passed.
      made = LoadingDialog::create(text, false, sequence);
      break;
    case DialogForm::kLeave:
      made = LoadingDialog::create(text, std::move(leave), "Leave");
      break;
  }
  if (made) made->handPort(std::move(kit));
  return made;
}

void setDialogMessage(LoadingDialog* dialog, const std::string& text) {
  if (dialog) dialog->setMessage(text);
}

void tagMessageDialog(LoadingDialog* dialog, int tag) {
  if (dialog) dialog->setTag(tag);
}

void showAdminDialog(const std::string& title, const std::string& subText, const std::string& message,
                     const std::string& positive, const std::string& negative,
                     std::function<void(bool positive)> answered) {
  // The answer can come after this function has returned, so the lambda holds its own copy of the
  // callback.
  PopUpDialog::createAndShowPopUpDialog(
      title, subText, message, positive, negative,
      [answered](POPUP_CALLBACK_TYPE type) {
        // Calling an empty std::function throws, hence the test. Any type other than
        // POPUP_CALLBACK_POSITIVE is reported as false, so the callback cannot tell a negative
        // button from another outcome.
        if (answered) answered(type == POPUP_CALLBACK_POSITIVE);
      },
      AppController::kNoticeTag);
}

}  // namespace hub

LoadingDialog* AppController::getMessageDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  return ScreenHelpers::getMessageDialog();
}
void AppController::removeMessageDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  ScreenHelpers::removeMessageDialog();
}
void AppController::removePopUpDialogifAny() {
  TIVOKA_MAIN_THREAD_ONLY();
  ScreenHelpers::removePopUpDialogifAny();
}

void AppController::openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* main = screens::shownScreen();
  // With no screen to hold it, the web view is not made at all.
  if (!main) return;
  WebViewLayer* web = WebViewLayer::createWebView();
  if (!web) return;
  web->handPort(uiHubHandle());
  main->addChild(web, kWebViewTag, kWebViewTag);
  // The address is expected in URL-encoded form: "a%20b" is loaded as "a b". An address that must
  // keep a percent escape has to be encoded once more by the caller.
  web->setURLToWebView(UrlDecodeString(url));
  web->setTitleToWebView(title);
}

bool AppController::isDeepLinkOrFinishUrlString(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.takePageLink(url);
}
