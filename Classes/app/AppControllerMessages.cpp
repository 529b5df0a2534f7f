// The hub's message dialog and the server's messages: admin messages, the
// table-kill push, server pop-up details, coupons and the top notices.
#include <algorithm>
#include <cctype>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Application.h"
#include "platform/Scheduler.h"

namespace {

constexpr const char* kPopUpDelayKey = "showPopUpWithDelay";
constexpr const char* kDailyReward = "daily_reward";
// The app store's own scheme: store pages may open outside the app.
constexpr const char* kStoreScheme = "market://";

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

// ---------------------------------------------------------------- the message dialog

void AppController::showMessageDialog(const std::string& text) {
  showMessageDialog(text, false, false, false, nullptr, {});
}

void AppController::showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                                      plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks) {
  if (text.empty()) return;
  LoadingDialog* shown = getMessageDialog();
  if (shown && !firstFlag && !thirdFlag && !sequence && callbacks.empty()) {
    hub::setDialogMessage(shown, text);
    return;
  }
  LoadingDialog* made = nullptr;
  if (!callbacks.empty() && firstFlag) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kFlag, callbacks.front() != nullptr);
  } else if (sequence && (leaveFlag || firstFlag)) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kSequence, false, sequence);
  } else if (leaveFlag) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kLeave, false, nullptr, [] {
      hub::runScene(MainScene::createScene());
      AppController* hub = getInstance();
      if (hub && hub->m_game) hub->leaveTable(hub->m_game->getTableId());
    });
  } else if (firstFlag) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kSequence, false, nullptr);
  } else if (thirdFlag) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kFlag, true);
  } else if (!sequence && callbacks.empty()) {
    made = hub::makeMessageDialog(text, hub::DialogForm::kPlain);
  }
  hub::tagMessageDialog(made, kMessageDialogTag);
}

// ---------------------------------------------------------------- admin messages

void AppController::OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) {
  if (!message) return;
  if (message->loyaltyBonus && !message->loyaltyBonus->days.empty()) return;
  if (message->type == kDailyReward) {
    hub::showAdminDialog(message->heading, message->subheading, message->message, message->positiveButton,
                         message->negativeButton, [](bool positive) {
                           AppController* hub = getInstance();
                           if (positive && hub) hub->showShopScreen();
                         });
    return;
  }
  const std::string title = message->heading.empty() ? "Admin Message" : message->heading;
  const std::string link = message->actionUrl;
  hub::showAdminDialog(title, message->subheading, message->message, message->positiveButton,
                       message->negativeButton, [link](bool positive) {
                         AppController* hub = getInstance();
                         if (!positive || link.empty() || !hub) return;
                         if (GameHelper::getInstance()->isDeepLinkUrl(link)) {
                           hub->openInternalWebviewWithUrlAndTitle(link, kProductTitle);
                           return;
                         }
                         std::string address = UrlDecodeStringWithoutEncodingSpaceAsPlus(link);
                         zorva::DeviceHelper::getInstance()->formatUrl(address);
                         openUrlOutside(address);
                       });
}

bool AppController::openUrlOutside(const std::string& url) {
  if (!startsWithNoCase(url, "https://") && !startsWithNoCase(url, kStoreScheme)) {
    // The address may carry a token: only that it was dropped is logged.
    hub::logDebug("APPCONTROLLER", "a link that is neither https nor the store's was not opened");
    return false;
  }
  GameHelper::getInstance()->openUrl(url);
  return true;
}

// ---------------------------------------------------------------- table kill, pop-up details

void AppController::onTableKillReceived(std::unique_ptr<std::string>) {
  if (!m_gameViewController || m_gameViewController->getTableType().empty()) return;
  clearAllMembers();
  stopAllSounds();
  hub::runScene(MainScene::createScene());
}

void AppController::onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) {
  plat::Scheduler::getInstance()->schedule(
      this, kPopUpDelayKey,
      [](float dt) {
        if (AppController* hub = getInstance()) hub->showPopUpWithDelay(dt);
      },
      1.0f);
}

void AppController::showPopUpWithDelay(float) { plat::Scheduler::getInstance()->unschedule(this, kPopUpDelayKey); }

// Nothing calls it: the pushed details are not kept, so the caller hands
// them over.
void AppController::showPopUpWithPopUpDetail(const PopUpMsgAndButton& details) {
  PopUpDialog::createAndShowPopUpDialog(kProductTitle, details.message, kStartText, "",
                                        [](POPUP_CALLBACK_TYPE answer) {
                                          if (answer != POPUP_CALLBACK_POSITIVE) return;
                                          FriendListLayer* friends = FriendListLayer::createFriendListLayer();
                                          GamePlayLayer* table = GameScene::runningTableLayer();
                                          if (table && friends) table->addFriendListLayer(friends);
                                        },
                                        kNoticeTag);
}

// ---------------------------------------------------------------- coupons

void AppController::redeemCouponCode(const std::string& code) {
  // The code itself never reaches a log line.
  hub::logDebug("APPCONTROLLER", "REDEEM COUPON CODE");
  // The game service answers coupons, as it does the other lobby requests.
  const std::string service = gameServiceAddress();
  startRequest(protocol::requestClosure<RedeemCouponTask>(
      [](bool ok, std::unique_ptr<std::string> text) {
        AppController* hub = getInstance();
        if (!hub) return;
        if (ok)
          hub->OnRedeemCouponCodeSuccess(std::move(text));
        else
          hub->OnRedeemCouponCodeError(std::move(text));
      },
      [service, code](RedeemCouponTask& task) { task.redeemCouponCode(service, code); }));
}

void AppController::OnRedeemCouponCodeSuccess(std::unique_ptr<std::string>) {}

void AppController::OnRedeemCouponCodeError(std::unique_ptr<std::string> text) {
  if (text && !text->empty()) hub::showNotice(kProductTitle, *text);
}

// ---------------------------------------------------------------- top notices

void AppController::showTopAnimatedNotificationWithMessage(const std::string& text) {
  GameHelper::getInstance()->showTopAnimatedNotificationWithMessage(text);
}

void AppController::FacebookInvitationSent() { showTopAnimatedNotificationWithMessage("Request sent successfully."); }
