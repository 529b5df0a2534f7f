// The shop relay: the catalogue the session's purchases service publishes,
// purchases handed to the session controller, their outcome, and the chips
// shop.
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/BuyChipsLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/engine/Node.h"

void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct& list) {
  // The sender keeps its record: the hub holds a copy of its own.
  m_productList = std::make_unique<ProductAndOfferInfoStruct>(list);
  processDeepLinkURL(false);
}

std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string& id) {
  // No product before the store's details arrived (the first has no title).
  if (!m_productList || m_productList->products.empty() || m_productList->products.front()->title.empty())
    return nullptr;
  for (const auto& product : m_productList->products)
    if (product->productId == id) return std::make_unique<ProductInfoStruct>(*product);
  return nullptr;
}

void AppController::PurchaseProduct(const std::string& id) {
  const std::unique_ptr<ProductInfoStruct> product = getProductSkuForSkuId(id);
  if (!product || !CJabber::isJabberInitialised()) return;
  CJabber::getInstance()->PurchaseProduct(product->productId);
  // Up until the store reports the outcome, however long the player stays
  // in its payment screen.
  showMessageDialog("Purchasing...", false, false, false, nullptr, {});
}

void AppController::OnPurchaseSuccess(const ProductInfoStruct&) { removeMessageDialog(); }

void AppController::OnPurchaseError(const std::string& text) {
  removeMessageDialog();
  hub::showNotice("Purchase Failed!", text);
}

void AppController::showShopScreen() {
  removeMessageDialog();
  if (!m_productList) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "APPCONTROLLER", "product list null  ");
    return;
  }
  plat::Node* screen = ScreenHelpers::getMainLayer();
  if (!canOpenShop(*m_productList) || !screen) return;
  BuyChipsLayer* shop = BuyChipsLayer::createBuyChipsLayer();
  if (!shop) return;
  shop->setList(m_productList.get());
  screen->addChild(shop);
}
