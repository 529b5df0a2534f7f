// Messages: the message dialog, admin messages, the table-kill push, pop-up
// details, coupons, and addresses opened outside the app.
#include "Classes/app/Messages.h"

#include <algorithm>
#include <cctype>

#include "Classes/app/AppRecords.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Application.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"

namespace {

constexpr const char* kDailyReward = "daily_reward";
// The app store's own scheme: store pages may open outside the app.
constexpr const char* kStoreScheme = "market://";

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // std::tolower is undefined for negative values, which a signed char holds for non-ASCII
    // bytes; hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

// ---------------------------------------------------------------- the message dialog

void Messages::showDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                          plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks) {
  TIVOKA_MAIN_THREAD_ONLY();
  // An empty text also leaves a dialog that is already up as it is.
  if (text.empty()) return;
  LoadingDialog* shown = ScreenHelpers::getMessageDialog();
  // A call with none of these four changes the text of the dialog already shown instead of
  // stacking a second one. Any of them asks for a dialog of its own and goes on to the choice
  // below.
  if (shown && !firstFlag && !thirdFlag && !sequence && callbacks.empty()) {
    hub::setDialogMessage(shown, text);
    return;
  }
  LoadingDialog* made = nullptr;
  const std::weak_ptr<UiHub> kit = hub::kitOf(host_.lobbyPorts());
  // The first matching branch wins, so the order ranks the arguments: callbacks with firstFlag,
  // then a sequence, then leaveFlag, then firstFlag alone, then thirdFlag. For example, leaveFlag
  // and firstFlag together, without a sequence or callbacks, give the leave form. Of the
  // callbacks, just whether the front one is null is passed on.
  if (!callbacks.empty() && firstFlag) {
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kFlag, callbacks.front() != nullptr);
  } else if (sequence && (leaveFlag || firstFlag)) {
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kSequence, false, sequence);
  } else if (leaveFlag) {
    // The answer comes later, so it captures the lobby ports by value and this object weakly. The
    // lobby scene is run even if this object is gone by then; leaving the table needs it alive.
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kLeave, false, nullptr,
                                  [self = handle(), ports = host_.lobbyPorts()] {
                                    hub::runScene(MainScene::createScene(ports));
                                    std::shared_ptr<Messages> live = self.lock();
                                    // Without a game there is no table to leave. The table id is
                                    // read when the answer comes, not when the dialog was made.
                                    if (live && live->host_.getGame()) live->host_.leaveTable(live->host_.getTableId());
                                  });
  } else if (firstFlag) {
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kSequence, false, nullptr);
  } else if (thirdFlag) {
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kFlag, true);
  } else if (!sequence && callbacks.empty()) {
    made = hub::makeMessageDialog(kit, text, hub::DialogForm::kPlain);
  }
  hub::tagMessageDialog(made, hubnames::kMessageDialogTag);
}

// ---------------------------------------------------------------- admin messages

void Messages::takeAdminMessage(const CPPAdminMessage& message) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A loyalty bonus that lists days is not shown here; one with an empty list is treated like a
  // message without a bonus.
  if (message.loyaltyBonus && !message.loyaltyBonus->days.empty()) return;
  if (message.type == kDailyReward) {
    hub::showAdminDialog(message.heading, message.subheading, message.message, message.positiveButton,
                         message.negativeButton, [self = handle()](bool positive) {
                           std::shared_ptr<Messages> live = self.lock();
                           if (positive && live) live->host_.showShopScreen();
                         });
    return;
  }
  const std::string title = message.heading.empty() ? "Admin Message" : message.heading;
  // Copied because the answer comes after this call, when the message reference may no longer be
  // valid.
  const std::string link = message.actionUrl;
  hub::showAdminDialog(title, message.subheading, message.message, message.positiveButton,
                       message.negativeButton, [self = handle(), link](bool positive) {
                         std::shared_ptr<Messages> live = self.lock();
                         if (!positive || link.empty() || !live) return;
                         // A deep link goes to the internal web view as it came; other addresses
                         // are decoded and formatted first.
                         if (GameHelper::getInstance()->isDeepLinkUrl(link)) {
                           live->host_.openInternalWebviewWithUrlAndTitle(link, hubnames::kProductTitle);
                           return;
                         }
                         std::string address = UrlDecodeStringWithoutEncodingSpaceAsPlus(link);
                         zorva::DeviceHelper::getInstance()->formatUrl(address);
                         openOutside(address);
                       });
}

bool Messages::openOutside(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!startsWithNoCase(url, "https://") && !startsWithNoCase(url, kStoreScheme)) {
    // The address may carry a token: only that it was dropped is logged.
    hub::logDebug("APPCONTROLLER", "a link that is neither https nor the store's was not opened");
    return false;
  }
  GameHelper::getInstance()->openUrl(url);
  return true;
}

// ---------------------------------------------------------------- table kill, pop-up details

void Messages::tableKilled() {
  TIVOKA_MAIN_THREAD_ONLY();
  MainView* view = host_.getGameViewController();
  if (!view || view->getTableType().empty()) return;
  // view is only borrowed from the hub, so it is read before the hub's members are cleared and not
  // after.
  host_.clearAllMembers();
  hub::stopSounds(false);
  hub::runScene(MainScene::createScene(host_.lobbyPorts()));
}

void Messages::popUpDetailsArrived() {
  TIVOKA_MAIN_THREAD_ONLY();
  // schedule repeats every second; popUpDelayEnded makes it a single delay by removing the timer
  // on the first tick, under the same key.
  host_.schedule(
      kPopUpDelayKey,
      [self = handle()](float) {
        if (std::shared_ptr<Messages> live = self.lock()) live->popUpDelayEnded();
      },
      1.0f);
}

void Messages::popUpDelayEnded() {
  TIVOKA_MAIN_THREAD_ONLY();
  host_.unschedule(kPopUpDelayKey);
}

// Nothing calls it: the pushed details are not kept, so the caller hands
// them over.
void Messages::showPopUpDetail(const PopUpMsgAndButton& details) {
  TIVOKA_MAIN_THREAD_ONLY();
  PopUpDialog::createAndShowPopUpDialog(hubnames::kProductTitle, details.message, hubnames::kStartText, "",
                                        [ports = host_.lobbyPorts()](POPUP_CALLBACK_TYPE answer) {
                                          if (answer != POPUP_CALLBACK_POSITIVE) return;
                                          FriendListLayer* friends = handedPort(FriendListLayer::create(), ports);
                                          GamePlayLayer* table = hub::shownTableLayer();
                                          if (table && friends) table->addFriendListLayer(friends);
                                        },
                                        hubnames::kNoticeTag);
}

// ---------------------------------------------------------------- coupons

void Messages::redeemCoupon(const std::string& code) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The code itself never reaches a log line.
  hub::logDebug("APPCONTROLLER", "REDEEM COUPON CODE");
  // The game service answers coupons, as it does the other lobby requests.
  const std::string service = host_.gameServiceAddress();
  // The second function starts the task, the first takes its answer. Address and code are captured
  // by value because the closure may run after this call has returned.
  host_.startRequest(protocol::requestClosure<RedeemCouponTask>(
      [self = handle()](bool ok, std::unique_ptr<std::string> text) {
        std::shared_ptr<Messages> live = self.lock();
        if (!live) return;
        if (ok)
          live->couponRedeemed();
        else
          live->couponRefused(text ? *text : std::string());
      },
      [service, code](RedeemCouponTask& task) { task.redeemCouponCode(service, code); }));
}

// A refusal without text arrives here as an empty string, since redeemCoupon replaces a null text
// with one, and then no notice is shown.
void Messages::couponRefused(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!text.empty()) hub::showNotice(hubnames::kProductTitle, text);
}
