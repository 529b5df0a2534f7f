/*
 * Shows the choice between playing online and offline, built on the sign-in screen's helpers and
 * its weak port to the hub. Entering lays the background, adds and animates the two buttons, and
 * then puts up the terms dialog if the hub still reports a first launch. The online button
 * replaces the scene with the sign-in screen and hands it the same port, while the offline button
 * and the back key call the hub. Accepting the terms completes the first launch, which keeps the
 * dialog from coming back on a later entry.
 */
#include "Classes/app/ModeScene.h"

#include "Classes/ui/ScreenParts.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"

namespace {

constexpr LoginScene::ChoiceButtonLook kOnlineLook{"Play Online", "tvka_splash_guest_icon.png",
                                                   "tvka_splash_guest_seprater.png", "tvka_splash_guest.png", 2,
                                                   0.1f};
constexpr LoginScene::ChoiceButtonLook kOfflineLook{"Play Offline", "tvka_splash_offline_icon.png",
                                                    "tvka_splash_offline_seprater.png", "tvka_splash_offline.png",
                                                    3, 0.05f};

void onTermsAnswered(const std::weak_ptr<StartPort>& port, POPUP_CALLBACK_TYPE answer) {
  if (answer != POPUP_CALLBACK_POSITIVE) {
    // Nothing is stored, so the terms come again at the next launch.
    GameHelper::getInstance()->closeApplication();
    return;
  }
  if (CJabber::isJabberInitialised()) CJabber::getInstance()->InstallNotify();
  if (std::shared_ptr<StartPort> hub = port.lock()) hub->setFirstLaunchComplete();
  // Flushed last, so that any default set above is written out now and does not depend on an
  // orderly exit.
  plat::UserDefault::getInstance()->flush();
}

}  // namespace

plat::Scene* ModeScene::createScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The choice is a sign-in screen too: the hub finds it as one.
  return screens::sceneWith<LoginScene>(ModeScene::create());
}

plat::Scene* ModeScene::createScene(std::weak_ptr<StartPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::sceneWith<LoginScene>(plat::createNode<ModeScene>(std::move(port)));
}

bool ModeScene::init() { return LoginScene::init(); }

void ModeScene::onEnter() {
  plat::Layer::onEnter();
  addBackground();
  plat::Button* online =
      addChoiceButton(kOnlineLook, false, [this](plat::Ref* sender) { onlineButtonSelector(sender); });
  plat::Button* offline =
      addChoiceButton(kOfflineLook, true, [this](plat::Ref* sender) { offlineButtonSelector(sender); });
  runEntryAnimation(online, offline);
  announceAndListen();
  onAppLaunch();
}

void ModeScene::onExit() { LoginScene::onExit(); }

void ModeScene::onlineButtonSelector(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Director::getInstance()->replaceScene(LoginScene::createScene(portHandle()));
}

void ModeScene::offlineButtonSelector(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->playOffline();
}

void ModeScene::onAppLaunch() {
  std::shared_ptr<StartPort> hub = port();
  // If the hub is gone the port locks to null, and no dialog is shown.
  if (!hub || !hub->isFirstLaunch()) return;
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialogWithLinks(
      kNoticeTitle, kTermsMessage, kAcceptText, kDenyText,
      [port = portHandle()](POPUP_CALLBACK_TYPE answer) { onTermsAnswered(port, answer); },
      hub->getPrivacyAndLegalUrl(), hub->getTermsAndConditionsUrl(), kNoticeTag);
  if (!dialog) return;
  dialog->handPort(hub->kitHandle());
  // Together these three settings keep the player from getting past the terms by touching outside,
  // pressing back or using a cross button.
  dialog->setCancelableOnTouchOutside(false);
  dialog->setCancelableOnBackButton(false);
  dialog->setShouldShowCrossButton(false);
}

void ModeScene::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event*) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->onBackbuttonForGameExit();
}
