// The player's analytics settings, pushed by the game server at every login:
// level, chips, the paid-user and first-login marks as the server writes
// them, and the addresses of the two analytics configuration files.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

// Every field is the server's text; a child the push lacks stays empty.
struct AnalyticsParameter {
  std::string level;
  std::string chips;
  std::string is_paid_user;
  std::string is_first_time_login;
  std::string keys_ini_url;
  std::string events_ini_url;
};

namespace protocol {
// Always a record: without `query` (or its children) the fields stay empty.
std::unique_ptr<AnalyticsParameter> readAnalyticsParameter(const buzz::XmlElement* iq);
}  // namespace protocol

namespace talk_common {

// "game:iq:analyticsparameters"
class AnalyticsParameterTask : public buzz::XmppListenerTask<AnalyticsParameter> {
 public:
  explicit AnalyticsParameterTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<AnalyticsParameter> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readAnalyticsParameter(iq);
  }
};

}  // namespace talk_common
