// What the activity bridge needs of the application hub, which lives in a
// higher layer and installs itself at its construction. The bridge holds it
// weakly: a hub gone reads as none. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/PortHold.h"

namespace zorva {

class AppHub {
 public:
  virtual ~AppHub() = default;
  virtual bool IsApplicationRunningInBackground() = 0;
  virtual void leaveTable(const std::string& tableId) = 0;
  virtual void replyInvitation(const std::string& tableId, bool accept) = 0;
  virtual void saveDeepLinkReferralCodeString(const std::string& code) = 0;

  std::weak_ptr<AppHub> appHubHandle() const { return self_.handle(); }

 private:
  SelfHandle<AppHub> self_{this};
};

// Installing a hub hands it a referral code that arrived before it existed.
void setAppHub(AppHub* hub);
std::shared_ptr<AppHub> appHub(const char* caller = __builtin_FUNCTION());
// Keeps the code for the hub when there is none yet (the latest code wins).
void saveReferralCodeWhenHubExists(const std::string& code);

}  // namespace zorva
