// Administrative messages pushed by the game service: notices, offers and
// the daily reward with its loyalty bonus table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

struct AdminMessageInfo {
  std::string type;
  std::string heading;
  std::string subheading;
  std::string positiveButton;
  std::string negativeButton;
  std::string message;
  std::string offer;
  std::string actionUrl;
  int32_t today = 0;
  int32_t timeLeft = 0;
  std::map<int32_t, int32_t> loyaltyBonus;  // day to amount
  bool spareFlag = false;
  std::string spareText;
};

namespace protocol {
std::unique_ptr<AdminMessageInfo> readAdminMessage(const buzz::XmlElement* iq);
}  // namespace protocol

namespace talk_common {

// "zorva:game:adminmessage"
class GameAdminMessageListenerTask : public buzz::XmppListenerTask<AdminMessageInfo> {
 public:
  explicit GameAdminMessageListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<AdminMessageInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readAdminMessage(iq);
  }
};

}  // namespace talk_common
