// Messages: the hub's message dialog and what the server tells the user
// (admin messages, the table-kill push, pop-up details, coupon answers) and
// the addresses those may open outside the app. The hub's message members
// forward here.
//
// Main thread only. Dialog answers, the coupon's answer and the pop-up's
// delay hold a weak handle (handle()), so one that comes after the hub is
// gone is dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/ServicePorts.h"
#include "platform/MainThread.h"

struct CPPAdminMessage;
struct PopUpMsgAndButton;

namespace plat {
class CallFunc;
class Sequence;
}  // namespace plat

class Messages : public std::enable_shared_from_this<Messages> {
 public:
  // The pop-up details' delay, scheduled on the hub.
  static constexpr const char* kPopUpDelayKey = "showPopUpWithDelay";

  // What the messages ask of the hub.
  class Host : public RequestSender, public SceneSwitcher, public OpenTable, public HubTimers, public LobbyScreenPorts {
   public:
    virtual void showShopScreen() = 0;
    virtual void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) = 0;

   protected:
    ~Host() = default;
  };

  explicit Messages(Host& host) : host_(host) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  std::weak_ptr<Messages> handle() { return weak_from_this(); }

  void showDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag, plat::Sequence* sequence,
                  const std::vector<plat::CallFunc*>& callbacks);
  void takeAdminMessage(const CPPAdminMessage& message);
  void tableKilled();
  void popUpDetailsArrived();
  // The pop-up details' delay ended: nothing is shown (the details are not
  // kept).
  void popUpDelayEnded();
  void showPopUpDetail(const PopUpMsgAndButton& details);
  void redeemCoupon(const std::string& code);
  void couponRedeemed() { TIVOKA_MAIN_THREAD_ONLY(); }
  void couponRefused(const std::string& text);
  // https, or the app store's own scheme; anything else is logged and
  // dropped.
  static bool openOutside(const std::string& url);

 private:
  Host& host_;
};
