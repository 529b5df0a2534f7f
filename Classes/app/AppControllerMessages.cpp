// The hub's message dialog and the server's messages: the hub's message
// members, each handed to its messages service, and the top notices.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/Messages.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"

// Shows dialogs and passes server messages, popup events and coupon results to m_messages, which
// must be set. The shorter showMessageDialog() forms fill in defaults and end in the longest one,
// so a change to dialog behaviour belongs there. Top notices go around m_messages, straight to
// GameHelper.
void AppController::showMessageDialog(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  showMessageDialog(text, false, false, false, nullptr, {});
}

// Has no guard of its own; the overload it calls has one.
void AppController::showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) {
  showMessageDialog(text, firstFlag, leaveFlag, thirdFlag, nullptr, {});
}

void AppController::showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag,
                                      plat::Sequence* sequence, const std::vector<plat::CallFunc*>& callbacks) {
                                        TIVOKA_MAIN_THREAD_ONLY();
                                        m_messages->showDialog(text, firstFlag, leaveFlag, thirdFlag, sequence, callbacks);
                                      }

void AppController::OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The message is passed by reference and freed when this member returns, so whatever must last
  // longer has to be copied. A null message is dropped.
  if (message) m_messages->takeAdminMessage(*message);
}

bool AppController::openUrlOutside(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  return Messages::openOutside(url);
}

// The text that comes with the event is unnamed and unused: only the fact that it arrived is
// passed on, and the string is freed on return.
void AppController::onTableKillReceived(std::unique_ptr<std::string>) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->tableKilled();
}

void AppController::onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->popUpDetailsArrived();
}

// The elapsed time is ignored; the call itself is the signal that the delay is over.
void AppController::showPopUpWithDelay(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->popUpDelayEnded();
}

// Nothing calls it: the pushed details are not kept, so the caller hands
// them over.
void AppController::showPopUpWithPopUpDetail(const PopUpMsgAndButton& details) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->showPopUpDetail(details);
}

void AppController::redeemCouponCode(const std::string& code) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->redeemCoupon(code);
}

// The success text is not used, unlike the error text below.
void AppController::OnRedeemCouponCodeSuccess(std::unique_ptr<std::string>) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_messages->couponRedeemed();
}

void AppController::OnRedeemCouponCodeError(std::unique_ptr<std::string> text) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A missing text becomes an empty string, so couponRefused() can be called without a pointer
  // test but may receive nothing to show.
  m_messages->couponRefused(text ? *text : std::string());
}

// ---------------------------------------------------------------- top notices

void AppController::showTopAnimatedNotificationWithMessage(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  GameHelper::getInstance()->showTopAnimatedNotificationWithMessage(text);
}

// The wording is fixed here, so the caller supplies no text.
void AppController::FacebookInvitationSent() {
  TIVOKA_MAIN_THREAD_ONLY();
  showTopAnimatedNotificationWithMessage("Request sent successfully.");
}
