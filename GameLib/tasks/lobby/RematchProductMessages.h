// Two requests that nothing starts: a rematch at the last table and the older
// product list.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/lobby/ProductRecords.h"

namespace protocol {
// The success flag is not passed in; the text depends only on whether the rematch error child is
// present.
std::unique_ptr<std::string> readRematchAnswer(const buzz::XmlElement* iq);
// On failure the record carries errorText and no products; the result is never null.
std::unique_ptr<ProductAndOfferInfoStruct> readProductList(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:rematch"
class Rematch : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // toJid is the text form of the address and becomes the IQ's recipient.
  void getRematch(const std::string& toJid);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readRematchAnswer(iq);
  }
};

// "game:iq:productlist"
class ProductListTask : public buzz::XmppNotifierTask<ProductAndOfferInfoStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // Builds the IQ get with the platform as its one child value; it does not call Start().
  void GetProductListTask(const buzz::Jid& to, const std::string& platform);

 protected:
  std::unique_ptr<ProductAndOfferInfoStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readProductList(ok, iq);
  }
};
