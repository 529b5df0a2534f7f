/*
 * Decides when to ask for a rating, shows the question and records the outcome in the user-default
 * store. A launch is counted first, then a changed app version clears the rated flag, and only
 * then is the prompt considered. A tap on the rate button skips those tests and goes straight to
 * the dialog. Showing the dialog moves the stored times on and restarts the launch count, whatever
 * the answer.
 */
#include "Classes/lobby/ApplicationRatingManager.h"

#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"

ApplicationRatingManager* ApplicationRatingManager::getInstance() {
  static ApplicationRatingManager* manager = new ApplicationRatingManager();
  return manager;
}

std::string ApplicationRatingManager::storeLink() {
  return "market://details?id=" + plat::UserDefault::getInstance()->getStringForKey(kPackageIdKey, kDefaultPackageId);
}

double ApplicationRatingManager::timeOrNow(const char* key) {
  const double value = plat::UserDefault::getInstance()->getDoubleForKey(key, 0);
  return value > 0 ? value : ScreenHelpers::GetUTCTimeIntervalSince1970();
}

void ApplicationRatingManager::userTapOnRateButton() { openRatingDialog(); }

void ApplicationRatingManager::openRatingDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string link = storeLink();
  // Outside the lobby nothing is shown and nothing is written, so the launch count and times stay
  // as they were.
  if (!dynamic_cast<MainScene*>(ScreenHelpers::getMainLayer())) return;
  PopUpDialog::createAndShowPopUpDialog(
      kTitle, kMessage, "Rate Now", "Rate Later",
      [link](POPUP_CALLBACK_TYPE answer) {
        if (answer != POPUP_CALLBACK_POSITIVE) return;
        plat::UserDefault* store = plat::UserDefault::getInstance();
        // Written first: a store that fails to open still counts as rated.
        store->setBoolForKey(kRatedKey, true);
        store->flush();
        GameHelper::getInstance()->openUrl(link);
      },
      kDialogTag);
  incrementAndUpdateValues();
}

void ApplicationRatingManager::incrementAndUpdateValues() {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // Counts from the stored prompt time, or from now if there is none: a stored 1000000 becomes the
  // last time and 1432000 the next.
  const double base = timeOrNow(kNextPromptKey);
  store->setDoubleForKey(kLastPromptKey, base);
  store->setDoubleForKey(kNextPromptKey, base + kRepromptSec);
  store->setIntegerForKey(kLaunchesKey, 0);
  store->flush();
}

void ApplicationRatingManager::applicationLaunched() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setIntegerForKey(kLaunchesKey, store->getIntegerForKey(kLaunchesKey, 0) + 1);
  const std::string version = zorva::DeviceHelper::getInstance()->getAppVersion();
  const std::string rated = store->getStringForKey(kVersionKey);
  // Covers both the first launch, with no version stored, and an update, so a rating holds for one
  // version only.
  if (rated.empty() || rated != version) {
    store->setStringForKey(kVersionKey, version);
    store->setBoolForKey(kRatedKey, false);
  }
  store->flush();
  performCalculations();
}

void ApplicationRatingManager::performCalculations() {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // The first run only sets the starting values and does not prompt; it also resets the launch
  // just counted to 0.
  if (!store->getBoolForKey(kConfiguredKey, false)) {
    store->setDoubleForKey(kNextPromptKey, ScreenHelpers::GetUTCTimeIntervalSince1970());
    store->setIntegerForKey(kLaunchesKey, 0);
    store->setBoolForKey(kConfiguredKey, true);
    store->flush();
    return;
  }
  if (canRate()) openRatingDialog();
}

bool ApplicationRatingManager::canRate() {
  // A rated version blocks both rules below.
  if (plat::UserDefault::getInstance()->getBoolForKey(kRatedKey, false)) return false;
  return canRateOnTheBasisOfTime() || canRateOnTheBasisOfNumberOfLaunches();
}

bool ApplicationRatingManager::canRateOnTheBasisOfTime() {
  return timeOrNow(kNextPromptKey) - timeOrNow(kLastPromptKey) <= 0;
}

bool ApplicationRatingManager::canRateOnTheBasisOfNumberOfLaunches() {
  // Strictly greater: 9 launches are not enough, the tenth is.
  return plat::UserDefault::getInstance()->getIntegerForKey(kLaunchesKey, 0) > kLaunchThreshold;
}
