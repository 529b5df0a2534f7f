// Redeeming a coupon code, and answering an invitation to a private table.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

namespace protocol {
// The refusal text; no record for a success.
std::unique_ptr<std::string> readCouponAnswer(bool ok, const buzz::XmlElement* iq);
// The inviting table's bare address on success, the error text otherwise.
std::unique_ptr<std::string> readInviteReplyAnswer(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:redeemcoupon"
class RedeemCouponTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void redeemCouponCode(const std::string& toJid, const std::string& code);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readCouponAnswer(ok, iq);
  }
};

// "mcg:iq:invitereply"
class ReplyInviteToPrivateTableTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void ReplyInvite(const std::string& toJid, bool accept);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readInviteReplyAnswer(ok, iq);
  }
};
