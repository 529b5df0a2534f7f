// The shop relay: the hub's shop members, each handed to its shop.
#include "Classes/app/AppController.h"
#include "platform/MainThread.h"

void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct& list) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_shop.takeCatalogue(list);
}

// The caller owns the returned record, unlike the list from getProductList, which stays the
// shop's.
std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string& id) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_shop.product(id);
}

void AppController::PurchaseProduct(const std::string& id) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_shop.purchase(id);
}

// The product is not passed on, so nothing in this call tells purchaseDone which one was bought.
void AppController::OnPurchaseSuccess(const ProductInfoStruct&) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_shop.purchaseDone();
}

void AppController::OnPurchaseError(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_shop.purchaseFailed(text);
}

void AppController::showShopScreen() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_shop.open();
}

// Lends the shop's own list, null while it holds none, so callers check before reading and never
// delete it.
const ProductAndOfferInfoStruct* AppController::getProductList() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_shop.m_productList.get();
}

Shop& AppController::shop() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_shop;
}
