// The hub's message dialog and the server's messages: the hub's message
// members, each handed to its messages service, and the top notices.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/Messages.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/Scheduler.h"

void AppController::showMessageDialog(const std::string& text) {
  showMessageDialog(text, false, false, false, nullptr, {});
}

void AppController::showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                                      plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks) {
  m_messages->showDialog(text, firstFlag, leaveFlag, thirdFlag, sequence, callbacks);
}

void AppController::OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) {
  if (message) m_messages->takeAdminMessage(*message);
}

bool AppController::openUrlOutside(const std::string& url) { return Messages::openOutside(url); }

void AppController::onTableKillReceived(std::unique_ptr<std::string>) { m_messages->tableKilled(); }

void AppController::onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) { m_messages->popUpDetailsArrived(); }

void AppController::showPopUpWithDelay(float) { m_messages->popUpDelayEnded(); }

// Nothing calls it: the pushed details are not kept, so the caller hands
// them over.
void AppController::showPopUpWithPopUpDetail(const PopUpMsgAndButton& details) {
  m_messages->showPopUpDetail(details);
}

void AppController::redeemCouponCode(const std::string& code) { m_messages->redeemCoupon(code); }

void AppController::OnRedeemCouponCodeSuccess(std::unique_ptr<std::string>) { m_messages->couponRedeemed(); }

void AppController::OnRedeemCouponCodeError(std::unique_ptr<std::string> text) {
  m_messages->couponRefused(text ? *text : std::string());
}

// ---------------------------------------------------------------- top notices

void AppController::showTopAnimatedNotificationWithMessage(const std::string& text) {
  GameHelper::getInstance()->showTopAnimatedNotificationWithMessage(text);
}

void AppController::FacebookInvitationSent() { showTopAnimatedNotificationWithMessage("Request sent successfully."); }
