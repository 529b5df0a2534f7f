// The controller's chips-purchase operations: each hands its work to the
// purchases service of the layer above, which holds the catalogue, the
// purchases table and the store front.
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"

namespace {
// Looked up anew on each call and possibly null, so every caller tests it. Without a service the
// operations below do nothing and, returning void, give their caller no sign of it.
buzz::SessionPurchases* purchases() { return buzz::SessionServices::purchases(); }
}  // namespace

void CJabber::PurchaseProduct(const std::string& productId) {
  if (buzz::SessionPurchases* p = purchases()) p->purchaseProduct(*this, productId);
}

// The list is owned from the call on: the service receives it by move, and if there is no service
// it is freed when this method returns.
void CJabber::GetProductsDetails(std::unique_ptr<ProductAndOfferInfoStruct> list) {
  if (buzz::SessionPurchases* p = purchases()) p->takeProductList(*this, std::move(list));
}

void CJabber::initDataStore() {
  if (buzz::SessionPurchases* p = purchases()) p->initDataStore(*this);
}

void CJabber::insertPurchaseDataInDataStore(const std::string& productId,
                                            const std::string& purchaseData,
                                            const std::string& signature) {
  if (buzz::SessionPurchases* p = purchases()) p->insertPurchase(*this, productId, purchaseData, signature);
}

// The details are only lent to the service for the call; the vector stays the caller's.
void CJabber::OnGetProductsSuccess(const std::vector<ProductInfoStruct>& details) {
  if (buzz::SessionPurchases* p = purchases()) p->productsDetails(*this, details);
}

void CJabber::OnGetProductsError(const std::string& error) {
  if (buzz::SessionPurchases* p = purchases()) p->productsDetailsFailed(*this, error);
}

// The purchase data and its signature are passed on unchanged and unchecked here; any check of one
// against the other is left to the service.
void CJabber::OnPurchaseSuccess(const std::string& purchaseData, const std::string& signature) {
  if (buzz::SessionPurchases* p = purchases()) p->purchased(*this, purchaseData, signature);
}

void CJabber::OnPurchaseError(const std::string& error) {
  if (buzz::SessionPurchases* p = purchases()) p->purchaseFailed(*this, error);
}

void CJabber::OnPaymentError(std::string&, void*, bool) { PostToMain([] {}); }

void CJabber::OnPaymentSuccess(std::string&, void*, bool) { PostToMain([] {}); }
