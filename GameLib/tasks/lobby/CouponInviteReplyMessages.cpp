/*
 * Sends a coupon code or the reply to a private table invitation, and reduces each answer to one
 * string or none. Null differs in meaning between the two readers: for a coupon it marks success,
 * for an invitation reply it marks a good answer that lacks its query. Error texts come from the
 * server's error element where one is found and from fixed wording here otherwise, except that a
 * failure with neither query nor error gives an empty string.
 */
#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;

namespace {

const std::string kNsCoupon = "mcg:iq:redeemcoupon";
const QName QN_COUPON_QUERY = name(kNsCoupon, "query");
const QName QN_COUPON_CODE = name(kNsCoupon, "couponcode");
const QName QN_COUPON_ERROR = name(kNsCoupon, "error");

const std::string kNsReply = "mcg:iq:invitereply";
const QName QN_REPLY_QUERY = name(kNsReply, "query");
const QName QN_REPLY_ACCEPT = name(kNsReply, "accept");
const QName QN_REPLY_DENY = name(kNsReply, "deny");
const QName QN_REPLY_ERROR = name(kNsReply, "error");

}  // namespace

namespace protocol {

std::unique_ptr<std::string> readCouponAnswer(bool ok, const XmlElement* iq) {
  if (ok) return nullptr;
  // The error may sit directly under the iq or inside the query; the outer one is tried first and
  // wins if both are there.
  if (const XmlElement* error = child(iq, QN_COUPON_ERROR))
    return std::make_unique<std::string>(error->BodyText());
  const XmlElement* query = child(iq, QN_COUPON_QUERY);
  if (!query) return std::make_unique<std::string>();
  if (const XmlElement* error = child(query, QN_COUPON_ERROR))
    return std::make_unique<std::string>(error->BodyText());
  // Reached only when the query is there but neither place held an error.
  return std::make_unique<std::string>(
      "Sorry!\n\nError occured while verifying coupon code. Please try again.");
}

std::unique_ptr<std::string> readInviteReplyAnswer(bool ok, const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_REPLY_QUERY);
  if (ok) return query ? std::make_unique<std::string>(bareFrom(iq)) : nullptr;
  if (!query) return std::make_unique<std::string>();
  // For this message the error is looked up inside the query only, not beside it as for a coupon.
  if (const XmlElement* error = child(query, QN_REPLY_ERROR))
    return std::make_unique<std::string>(error->BodyText());
  return std::make_unique<std::string>("Error occured while syncing game");
}

}  // namespace protocol

void RedeemCouponTask::redeemCouponCode(const std::string& toJid, const std::string& code) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(toJid));
  XmlElement* query = new XmlElement(QN_COUPON_QUERY, true);
  query->AddElement(protocol::valueElement(QN_COUPON_CODE, code));
  iq->AddElement(query);
}

void ReplyInviteToPrivateTableTask::ReplyInvite(const std::string& toJid, bool accept) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(toJid));
  XmlElement* query = new XmlElement(QN_REPLY_QUERY, true);
  // The choice is carried by the element's name, accept or deny; its body stays empty.
  query->AddElement(new XmlElement(accept ? QN_REPLY_ACCEPT : QN_REPLY_DENY, true));
  iq->AddElement(query);
}
