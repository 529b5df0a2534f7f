// STAND-IN BODIES of the shop relay until the chips purchases are on this
// branch. This file goes when it is built.
#include "Classes/app/AppController.h"

void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct&) {}
std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string&) { return nullptr; }
void AppController::PurchaseProduct(const std::string&) {}
void AppController::OnPurchaseSuccess(const ProductInfoStruct&) {}
void AppController::OnPurchaseError(const std::string&) {}
void AppController::showShopScreen() {}
