// The shop: the catalogue, purchases and their outcome, the chips shop.
#include "Classes/app/Shop.h"

#include "Classes/app/HubInternal.h"
#include "Classes/lobby/BuyChipsLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/MainThread.h"
#include "platform/engine/Node.h"

void Shop::takeCatalogue(const ProductAndOfferInfoStruct& list) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_productList = std::make_unique<ProductAndOfferInfoStruct>(list);
  host_.processDeepLinkURL(false);
}

std::unique_ptr<ProductInfoStruct> Shop::product(const std::string& id) const {
  TIVOKA_MAIN_THREAD_ONLY();
  // No product before the store's details arrived (the first has no title).
  if (!m_productList || m_productList->products.empty() || m_productList->products.front()->title.empty()) return nullptr;
  for (const auto& entry : m_productList->products)
    if (entry->productId == id) return std::make_unique<ProductInfoStruct>(*entry);
  return nullptr;
}

void Shop::purchase(const std::string& id) {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::unique_ptr<ProductInfoStruct> found = product(id);
  if (!found || !CJabber::isJabberInitialised()) return;
  CJabber::getInstance()->PurchaseProduct(found->productId);
  // Up until the store reports the outcome, however long the player stays
  // in its payment screen.
  host_.showMessageDialog("Purchasing...");
}

void Shop::purchaseDone() {
  TIVOKA_MAIN_THREAD_ONLY();
  host_.removeMessageDialog();
}

void Shop::purchaseFailed(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  host_.removeMessageDialog();
  hub::showNotice("Purchase Failed!", text);
}

void Shop::open() {
  TIVOKA_MAIN_THREAD_ONLY();
  host_.removeMessageDialog();
  if (!m_productList) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "APPCONTROLLER", "product list null  ");
    return;
  }
  plat::Node* screen = screens::shownScreen();
  if (!canOpenShop(*m_productList) || !screen) return;
  BuyChipsLayer* shop = BuyChipsLayer::createBuyChipsLayer(host_.lobbyPorts());
  if (!shop) return;
  shop->setList(m_productList.get());
  screen->addChild(shop);
}
