// The shop relay: the hub's shop members, each handed to its shop.
#include "Classes/app/AppController.h"

void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct& list) { m_shop.takeCatalogue(list); }

std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string& id) {
  return m_shop.product(id);
}

void AppController::PurchaseProduct(const std::string& id) { m_shop.purchase(id); }

void AppController::OnPurchaseSuccess(const ProductInfoStruct&) { m_shop.purchaseDone(); }

void AppController::OnPurchaseError(const std::string& text) { m_shop.purchaseFailed(text); }

void AppController::showShopScreen() { m_shop.open(); }

const ProductAndOfferInfoStruct* AppController::getProductList() const { return m_shop.catalogue.get(); }

Shop& AppController::shop() { return m_shop; }
