// Money, levels and the hourly bonus: the money push stored and its notices
// shown a second later, the bonus claim, and the private-table levels.
#include <cctype>
#include <memory>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/Wallet.h"
#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/StringHelper.h"
#include "GameLib/tasks/lobby/BonusPlayerInfoMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"

namespace {

// Takes the server's money push into m_wallet, refreshes the lobby's chips and schedules the
// notices that follow from it. The notice callbacks carry no text; they read it from the wallet
// when they fire, so it must be stored there first. A bonus claim sends a request whose visible
// result comes back as another money push. The remaining members give access to the wallet's
// values as text.
constexpr const char* kMoneyNoticeKey = "dispatchEvent";
constexpr const char* kBonusNoticeKey = "showHourlyBonusClaimSuccessDialog";
constexpr float kNoticeDelaySec = 1.0f;
constexpr const char* kBonusClaimedText = "You have successfully claimed the Bonus";

}  // namespace

void AppController::OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!record) return;
  // A balance no screen can show is refused with the rest of its push: the
  // last balance stays.
  if (tablelimits::Verdict refusal = Wallet::refusalOf(record->money, "money")) {
    // The return comes before anything is stored, so the bonus time, notices, links and update
    // details of a refused push are dropped too.
    tablelimits::logRefusal("mcg:iq:updatemoney", *refusal);
    return;
  }
  m_wallet.m_nextBonusTime = record->endTime;
  // take() is also told whether the user's own info is present; its result decides whether a money
  // notice is scheduled.
  const bool notice = m_wallet.take(*record, getMineInfo() != nullptr);

  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  if (notice) {
    scheduler->schedule(
        this, kMoneyNoticeKey,
        [](float dt) {
          // The hub is looked up again when the timer fires, not captured, so a hub that is gone
          // by then is skipped.
          if (AppController* hub = AppController::getInstance()) hub->dispatchEvent(dt);
        },
        kNoticeDelaySec);
  }

  // Must follow take(), so that the lobby redraws from the new balance.
  updateChips();

  // A bonus claim is recognised by this sentence anywhere in the message, so the constant must
  // match the server's wording exactly, capitals included.
  if (record->message.find(kBonusClaimedText) != std::string::npos) {
    std::string text = record->message;
    // Puts a line break after an exclamation mark: "Done! Enjoy" becomes "Done!\n Enjoy", with the
    // space kept. The record's own message is not changed.
    StringHelper::replace(text, "!", "!\n", false);
    // Stored because the timer callback receives only the elapsed time. A second claim within the
    // delay overwrites this text.
    m_wallet.m_bonusText = text;
    scheduler->schedule(
        this, kBonusNoticeKey,
        [](float dt) {
          if (AppController* hub = AppController::getInstance()) hub->showHourlyBonusClaimSuccessDialog(dt);
        },
        kNoticeDelaySec);
  }

  // An empty address means the push brought none, and the one already set is kept.
  if (!record->webTutorial.empty()) m_links.setUrl("web_tutorial", record->webTutorial);

  if (record->softUpdateInfo) m_links.takeSoftUpdate(*record->softUpdateInfo);
}

void AppController::dispatchEvent(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Removes the timer under the same key it was scheduled with, so the notice is shown once rather
  // than at each interval.
  plat::Scheduler::getInstance()->unschedule(this, kMoneyNoticeKey);
  if (MoneyUpdatePopUp* popup = MoneyUpdatePopUp::createPopUp(m_wallet.m_moneyMessage, kMoneyNoticeTag))
    popup->handPort(uiHubHandle());
}

void AppController::updateChips() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Does nothing unless the lobby is the shown screen.
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->updateChips();
}

void AppController::ClaimNotifier() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The button is disabled before the request goes out, so a second tap does not start another
  // claim while this one is under way.
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->disableClaimBonusButton();
  // Read now and captured by value, so the request does not depend on the hub still being there
  // when it runs.
  const std::string service = gameServiceAddress();
  startRequest([service] {
    auto* task = new ClaimBonusNotifierTask();
    // The result reaches the user as a money update.
    task->callback = [](bool, std::unique_ptr<std::string>) {};
    // The callback and the address are both set before Start().
    task->SetClaimed(buzz::Jid(service));
    task->Start();
  });
}

void AppController::showHourlyBonusClaimSuccessDialog(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Scheduler::getInstance()->unschedule(this, kBonusNoticeKey);
  // In the background the popup is skipped, yet the texts are still cleared below, so the notice
  // is not shown later on return.
  if (!IsApplicationRunningInBackground())
    createAndShowClaimHourlyBonusSuccessLayer(m_wallet.m_bonusText, m_wallet.m_bonusText2);
  // Cleared only after the popup call, which receives these strings by reference.
  m_wallet.m_bonusText.clear();
  m_wallet.m_bonusText2.clear();
}

void AppController::createAndShowClaimHourlyBonusSuccessLayer(const std::string& text, const std::string& text2) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* layer = screens::shownScreen();
  // With no shown screen the popup is not created, and the caller is not told.
  if (!layer) return;
  if (ClaimHourlyBonusSuccessLayer* popup =
          ClaimHourlyBonusSuccessLayer::createClaimHourlyBonusSuccessLayer(text, text2)) {
    popup->handPort(uiHubHandle());
    popup->setTag(kBonusClaimedTag);
    layer->addChild(popup, kBonusClaimedTag);
  }
}

// The record is passed by reference and freed on return, so the wallet has to copy the levels it
// keeps.
void AppController::OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!record) return;
  m_wallet.takeLevels(*record);
}

// Works on its argument alone and touches no hub state, so it has no thread guard.
std::string AppController::convertStringToUpperCase(const std::string& text) {
  return ScreenHelpers::convertStringToUpperCase(text);
}

// ---------------------------------------------------------------- the wallet's texts

std::string AppController::getMoney() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_money.text();
}

std::string AppController::getLevel() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_level;
}

std::string AppController::getMoneyAfterDeduction() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_moneyAfterDeduction.text();
}

// Null when the wallet holds no levels, so test it before looping. The wallet keeps ownership.
const std::vector<std::unique_ptr<LevelChipsInfo>>* AppController::getTivokaLevelArray() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_levelArray.get();
}

std::string AppController::getMAxPointsForPt() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_maxPointsForPt;
}

std::string AppController::getMaxLevels() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_maxLevels;
}

std::string AppController::getMyInitialMoney() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet.m_myInitialMoney.text();
}

// Changes the stored balance only; call updateChips() as well if the lobby should show it. The
// text is turned into Wallet::Chips, and getMoney() returns that object's text.
void AppController::setMoney(const std::string& money) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_wallet.m_money = Wallet::Chips(money);
}

void AppController::setLevel(const std::string& level) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_wallet.m_level = level;
}

// Kept apart from the current balance: setting one does not change the other.
void AppController::setMyInitialMoney(const std::string& money) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_wallet.m_myInitialMoney = Wallet::Chips(money);
}

void AppController::setMoneyAfterDeduction(const std::string& money) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_wallet.m_moneyAfterDeduction = Wallet::Chips(money);
}

// Gives direct access to the wallet. Changes made through it bypass the refusal check and the
// lobby refresh of the money push.
Wallet& AppController::wallet() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_wallet;
}
