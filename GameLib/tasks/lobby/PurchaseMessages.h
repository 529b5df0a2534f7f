// The two server requests of a chips purchase: the catalogue asked for at
// every login, and the verification of a paid purchase's store receipt.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/lobby/ProductRecords.h"

// The answer to a receipt: for a verified one the texts the server returned,
// for an error answer the texts that were sent.
struct PaymentReceiptResult {
  std::string signature;
  std::string purchaseData;
  std::string errorText;
  std::string errorCode;
};

namespace protocol {
// Every "offerwall", then every "offervideo" child of the catalogue's query.
void readOffers(const buzz::XmlElement* query, ProductAndOfferInfoStruct& record);
std::unique_ptr<ProductAndOfferInfoStruct> readCatalogue(bool ok, const buzz::XmlElement* iq);
std::unique_ptr<PaymentReceiptResult> readPaymentReceipt(bool ok, const buzz::XmlElement* iq,
                                                         const std::string& sentPurchaseData,
                                                         const std::string& sentSignature);
}  // namespace protocol

namespace talk_common {

// "game:iq:productlist"
class GetProductListTask : public buzz::XmppNotifierTask<ProductAndOfferInfoStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetProductList(const buzz::Jid& server, const std::string& platform);

 protected:
  std::unique_ptr<ProductAndOfferInfoStruct> ExtractFromPacket(bool ok,
                                                               const buzz::XmlElement* iq) override {
    return protocol::readCatalogue(ok, iq);
  }
};

// "zorva:iq:payment"
class PaymentRecieptTask : public buzz::XmppNotifierTask<PaymentReceiptResult> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // An empty recipient sends the IQ to the session's own server.
  void SendPaymentReceipt(const std::string& recipient, const std::string& deviceId,
                          const std::string& purchaseData, const std::string& signature,
                          const std::string& platform, const std::string& secondaryDeviceId);

 protected:
  std::unique_ptr<PaymentReceiptResult> ExtractFromPacket(bool ok,
                                                          const buzz::XmlElement* iq) override {
    return protocol::readPaymentReceipt(ok, iq, purchaseData_, signature_);
  }

 private:
  std::string purchaseData_;
  std::string signature_;
};

}  // namespace talk_common
