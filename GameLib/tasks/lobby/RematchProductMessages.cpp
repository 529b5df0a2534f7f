/*
 * Builds the rematch and product list requests and turns their answers into records. The two tasks
 * in the header pass each answer to readRematchAnswer or readProductList, which return an object
 * rather than null on every path, so a failure shows up as text in that object. Offers are read by
 * readOffers from the purchase messages into the same record as the products.
 */
#include "GameLib/tasks/lobby/RematchProductMessages.h"

#include "GameLib/tasks/lobby/PurchaseMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;

namespace {

const std::string kNsRematch = "mcg:iq:rematch";
const QName QN_REMATCH_QUERY = name(kNsRematch, "query");
const QName QN_REMATCH_ERROR = name(kNsRematch, "error");

const std::string kNsProducts = "game:iq:productlist";
const QName QN_PRODUCTS_QUERY = name(kNsProducts, "query");
const QName QN_PRODUCTS_PLATFORM = name(kNsProducts, "platform");
const QName QN_PRODUCTS_PRODUCTID = name(kNsProducts, "productid");
const QName QN_PRODUCTS_ERROR = name(kNsProducts, "error");
// Not built with kNsProducts, because a default XML namespace does not cover attributes.
const QName QN_PRODUCTS_NAME_ATTR(true, "", "name");

}  // namespace

namespace protocol {

std::unique_ptr<std::string> readRematchAnswer(const XmlElement* iq) {
  return std::make_unique<std::string>(child(iq, QN_REMATCH_ERROR) ? "Rematch Error"
                                                                   : "Connecting to previous table");
}

std::unique_ptr<ProductAndOfferInfoStruct> readProductList(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<ProductAndOfferInfoStruct>();
  // A refusal leaves products empty and puts the server's own error text, or the fixed sentence,
  // in errorText.
  if (!ok) {
    const XmlElement* error = child(iq, QN_PRODUCTS_ERROR);
    record->errorText = error ? error->BodyText() : "Error occured while retreiving product list";
    return record;
  }
  const XmlElement* query = child(iq, QN_PRODUCTS_QUERY);
  // An answer without a query gives an empty record and sets no errorText, so it does not count as
  // an error.
  if (!query) return record;
  readOffers(query, *record);
  for (const XmlElement* e = query->FirstNamed(QN_PRODUCTS_PRODUCTID); e;
       e = e->NextNamed(QN_PRODUCTS_PRODUCTID)) {
    auto product = std::make_unique<ProductInfoStruct>();
    // The id is the element's text and the name its attribute: text chips1 with name Small gives
    // productId chips1 and name Small.
    product->productId = e->BodyText();
    product->name = e->Attr(QN_PRODUCTS_NAME_ATTR);
    record->products.push_back(std::move(product));
  }
  return record;
}

}  // namespace protocol

void Rematch::getRematch(const std::string& toJid) {
  MakePacket(buzz::STR_SET, buzz::Jid(toJid))->AddElement(new XmlElement(QN_REMATCH_QUERY, true));
}

void ProductListTask::GetProductListTask(const buzz::Jid& to, const std::string& platform) {
  XmlElement* iq = MakePacket(buzz::STR_GET, to);
  XmlElement* query = new XmlElement(QN_PRODUCTS_QUERY, true);
  query->AddElement(protocol::valueElement(QN_PRODUCTS_PLATFORM, platform));
  iq->AddElement(query);
}
