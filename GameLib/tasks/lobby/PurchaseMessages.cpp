/*
 * Requests the shop catalogue, reports store purchases and reads both answers. readCatalogue
 * collects offers, then visible products, then subscriptions, marks the popular and best-buy ones,
 * and adds the hidden products last; that order decides which products can be marked.
 * SendPaymentReceipt keeps the purchase data and signature on the task and sends the data as
 * Base64, and readPaymentReceipt decodes it again. Both readers return a record on failure too,
 * with the reason in its error text where one was found.
 */
#include "GameLib/tasks/lobby/PurchaseMessages.h"

#include "GameLib/talk/base/base64.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;

namespace {

const std::string kNsCatalogue = "game:iq:productlist";
const QName QN_CATALOGUE_QUERY = name(kNsCatalogue, "query");
const QName QN_CATALOGUE_PLATFORM = name(kNsCatalogue, "platform");
const QName QN_CATALOGUE_OFFERWALL = name(kNsCatalogue, "offerwall");
const QName QN_CATALOGUE_OFFERVIDEO = name(kNsCatalogue, "offervideo");
const QName QN_CATALOGUE_PRODUCTID = name(kNsCatalogue, "productid");
const QName QN_CATALOGUE_SUBSCRIPTION = name(kNsCatalogue, "subscription");
const QName QN_CATALOGUE_POPULAR = name(kNsCatalogue, "popular");
const QName QN_CATALOGUE_BESTBUY = name(kNsCatalogue, "bestbuy");
const QName QN_CATALOGUE_HIDDEN = name(kNsCatalogue, "hproductid");
const QName QN_CATALOGUE_ERROR = name(kNsCatalogue, "error");
// The value attribute has no namespace, unlike the element names above it.
const QName QN_CATALOGUE_VALUE_ATTR(true, "", "value");

const std::string kNsPayment = "zorva:iq:payment";
const QName QN_PAYMENT_QUERY = name(kNsPayment, "query");
const QName QN_PAYMENT_DEVICEID = name(kNsPayment, "deviceid");
const QName QN_PAYMENT_DEVICEID_SECONDARY = name(kNsPayment, "deviceid_secondary");
const QName QN_PAYMENT_PLATFORM = name(kNsPayment, "platform");
const QName QN_PAYMENT_TOKEN = name(kNsPayment, "token");
const QName QN_PAYMENT_SIGNATURE = name(kNsPayment, "signature");
const QName QN_PAYMENT_INAPPVERSION = name(kNsPayment, "inappversion");

const char kCatalogueError[] = "Error occured while retreiving product list";
const char kInAppVersion[] = "v3";

// Appends one product for each matching child of the parent. The caller states whether they are
// listed or subscriptions, because the flags come from where an element stands and what it is
// called, not from its content. A repeated id gives a second product.
void addProducts(const XmlElement* parent, const QName& element, bool listed, bool subscription,
                 ProductAndOfferInfoStruct& record) {
  for (const XmlElement* e = parent->FirstNamed(element); e; e = e->NextNamed(element)) {
    auto product = std::make_unique<ProductInfoStruct>();
    product->productId = e->BodyText();
    product->value = e->Attr(QN_CATALOGUE_VALUE_ATTR);
    product->isListed = listed;
    product->isSubscription = subscription;
    record.products.push_back(std::move(product));
  }
}

// Marks the visible products named by each `element`; hidden ones are added
// later, so they are never marked.
void markProducts(const XmlElement* query, const QName& element, bool ProductInfoStruct::*flag,
                  ProductAndOfferInfoStruct& record) {
  for (const XmlElement* e = query->FirstNamed(element); e; e = e->NextNamed(element)) {
    const std::string& id = e->BodyText();
    // The search goes on after a match, so every product already in the record with this id is
    // marked. An id that matches none changes nothing.
    for (auto& product : record.products)
      if (product->productId == id) (*product).*flag = true;
  }
}

}  // namespace

namespace protocol {

void readOffers(const XmlElement* query, ProductAndOfferInfoStruct& record) {
  // This table fixes the order of the result: offer walls come before videos whatever the order in
  // the message. A video A followed by a wall B gives B with kind 0, then A with kind 1.
  const std::pair<const QName*, int32_t> kinds[] = {{&QN_CATALOGUE_OFFERWALL, OfferStruct::kOfferWall},
                                                    {&QN_CATALOGUE_OFFERVIDEO, OfferStruct::kOfferVideo}};
  for (const auto& [kind, code] : kinds) {
    for (const XmlElement* e = query->FirstNamed(*kind); e; e = e->NextNamed(*kind)) {
      auto offer = std::make_unique<OfferStruct>();
      // The message has one text per offer, which serves as both id and name.
      offer->offerId = offer->offerName = e->BodyText();
      offer->offerKind = code;
      record.offers.push_back(std::move(offer));
    }
  }
}

std::unique_ptr<ProductAndOfferInfoStruct> readCatalogue(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<ProductAndOfferInfoStruct>();
  if (!ok) {
    const XmlElement* error = child(iq, QN_CATALOGUE_ERROR);
    // If the error element is present but has no text, errorText stays empty. canOpenShop still
    // refuses such a record, because it holds no products.
    record->errorText = error ? error->BodyText() : kCatalogueError;
    return record;
  }
  const XmlElement* query = child(iq, QN_CATALOGUE_QUERY);
  // An answer without a query is an empty catalogue with no error text, which canOpenShop also
  // refuses.
  if (!query) return record;
  readOffers(query, *record);
  // Listed products go in before subscriptions and hidden ones. This matters to
  // purchasableProduct, which judges whether store details are present by the title of the first
  // product.
  addProducts(query, QN_CATALOGUE_PRODUCTID, true, false, *record);
  addProducts(query, QN_CATALOGUE_SUBSCRIPTION, true, true, *record);
  markProducts(query, QN_CATALOGUE_POPULAR, &ProductInfoStruct::isPopular, *record);
  markProducts(query, QN_CATALOGUE_BESTBUY, &ProductInfoStruct::isBestBuy, *record);
  // Hidden products use the same productid name as visible ones but are nested in this element, so
  // the earlier pass over the query's own children does not pick them up. Only the first such
  // element is read.
  if (const XmlElement* hidden = query->FirstNamed(QN_CATALOGUE_HIDDEN))
    addProducts(hidden, QN_CATALOGUE_PRODUCTID, false, false, *record);
  return record;
}

// Gives the purchase data and signature in the same plain form on both paths: copied from the sent
// values after an error, read from the answer after a success.
std::unique_ptr<PaymentReceiptResult> readPaymentReceipt(bool ok, const XmlElement* iq,
                                                         const std::string& sentPurchaseData,
                                                         const std::string& sentSignature) {
  auto record = std::make_unique<PaymentReceiptResult>();
  if (!ok) {
    // This is the general stanza error and not an element of the payment namespace; its code is an
    // attribute and stays text.
    const XmlElement* error = child(iq, buzz::QN_ERROR);
    // Without an error element the record keeps its defaults, and the sent values are not copied
    // into it.
    if (!error) return record;
    record->errorText = error->BodyText();
    record->errorCode = error->Attr(buzz::QN_CODE);
    record->purchaseData = sentPurchaseData;
    record->signature = sentSignature;
    return record;
  }
  const XmlElement* query = child(iq, QN_PAYMENT_QUERY);
  if (!query) return record;
  if (const XmlElement* token = query->FirstNamed(QN_PAYMENT_TOKEN)) {
    const std::string& text = token->BodyText();
    // The token travels as Base64, so it is decoded to match the sent purchase data. Lax mode
    // tolerates characters outside the Base64 alphabet.
    talk_base::Base64::DecodeFromArray(text.data(), text.size(), talk_base::Base64::DO_LAX,
                                       &record->purchaseData, nullptr);
  }
  // The signature is sent and read as it is, with no Base64 step of its own.
  record->signature = protocol::childText(query, QN_PAYMENT_SIGNATURE);
  return record;
}

}  // namespace protocol

namespace talk_common {

void GetProductListTask::GetProductList(const buzz::Jid& server, const std::string& platform) {
  XmlElement* query = new XmlElement(QN_CATALOGUE_QUERY, true);
  query->AddElement(protocol::valueElement(QN_CATALOGUE_PLATFORM, platform));
  // The packet takes ownership of the query and its children, so nothing is deleted here.
  MakePacket(buzz::STR_GET, server)->AddElement(query);
}

void PaymentRecieptTask::SendPaymentReceipt(const std::string& recipient, const std::string& deviceId,
                                            const std::string& purchaseData,
                                            const std::string& signature, const std::string& platform,
                                            const std::string& secondaryDeviceId) {
  // Both values are stored before encoding, as readPaymentReceipt expects the sent data in plain
  // form. Another call on the same task replaces them.
  purchaseData_ = purchaseData;
  signature_ = signature;
  std::string token;
  // Encoding lets any bytes of the purchase data travel as element text: the two characters {}
  // become e30= in the token.
  talk_base::Base64::EncodeFromArray(purchaseData.data(), purchaseData.size(), &token);
  XmlElement* query = new XmlElement(QN_PAYMENT_QUERY, true);
  query->AddElement(protocol::valueElement(QN_PAYMENT_DEVICEID, deviceId));
  query->AddElement(protocol::valueElement(QN_PAYMENT_DEVICEID_SECONDARY, secondaryDeviceId));
  query->AddElement(protocol::valueElement(QN_PAYMENT_PLATFORM, platform));
  query->AddElement(protocol::valueElement(QN_PAYMENT_TOKEN, token));
  query->AddElement(protocol::valueElement(QN_PAYMENT_SIGNATURE, signature));
  query->AddElement(protocol::valueElement(QN_PAYMENT_INAPPVERSION, kInAppVersion));
  // An empty recipient is replaced by the empty address constant instead of being parsed as an
  // address.
  MakePacket(buzz::STR_SET, recipient.empty() ? buzz::JID_EMPTY : buzz::Jid(recipient))->AddElement(query);
}

}  // namespace talk_common
