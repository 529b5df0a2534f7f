// STAND-IN BODIES of the hub's operations that are built later: the shop
// relay and the table's chat actions and cheat claims. Records handed in are
// dropped (freed). Each body goes from here to its own source file when its
// operation is built; the file goes with the last one.
#include "Classes/app/AppController.h"

void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct&) {}
std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string&) { return nullptr; }
void AppController::PurchaseProduct(const std::string&) {}
void AppController::OnPurchaseSuccess(const ProductInfoStruct&) {}
void AppController::OnPurchaseError(const std::string&) {}
void AppController::showShopScreen() {}
void AppController::performChatActionFor(const std::string&, const std::string&, const std::string&) {}
void AppController::cheatClaim(const std::string&, const std::string&) {}
void AppController::onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct>) {}
void AppController::onGameChatActionSetError(std::unique_ptr<GameChatActionStruct>) {}
