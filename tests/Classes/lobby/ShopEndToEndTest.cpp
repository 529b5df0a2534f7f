// The chips shop end to end over the loopback game server and the billing
// plug-in's fake: sign-in, the catalogue and its store details, the shop,
// a buy button, the paid purchase kept in the purchases table, its receipt
// at the server, the store's consume with what was sent, the row gone. A
// catalogue without store details opens a shop whose buttons start nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/BuyChipsLayer.h"
#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"
#include "Classes/ui/LoadingDialog.h"
#include "GameLib/services/purchases/PurchaseStore.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/plugin/FakeBilling.h"
#include "platform/plugin/PluginBridge.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using plat::plugin::FakeBillingPlugin;
using testsupport::EngineDriver;

const char kCatalogue[] =
    R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}, {"id": "chips_2", "value": "5000"}],
                     "payment": "result"}})";

class ShopEndToEndTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    billing = std::make_unique<FakeBillingPlugin>();
    billing->addProduct({{"productId", "chips_1"}, {"title", "1,000 Chips"}, {"price", "$0.99"}, {"type", "inapp"}});
    billing->addProduct({{"productId", "chips_2"}, {"title", "5,000 Chips"}, {"price", "$3.99"}, {"type", "inapp"}});
  }
  void TearDown() override {
    endHub();
    billing.reset();
    plat::plugin::PluginManager::getInstance()->reset();
  }
  void signInWithCatalogue() {
    startServer(kCatalogue);
    launchToLobby();
    signInAsGuest();
    ASSERT_TRUE(pumpUntil([&] { return hub->shop().m_productList != nullptr; })) << "no catalogue";
  }
  BuyChipsLayer* shop() { return dynamic_cast<BuyChipsLayer*>(engine->findByTag(BuyChipsLayer::kTag)); }
  // The buy button of the product at a position.
  plat::Button* buyButton(int index) {
    for (plat::Node* node : engine->findAll([](plat::Node* n) { return dynamic_cast<plat::Button*>(n) != nullptr; }))
      if (node->getTag() == index && node->getParent() && node->getParent()->getTag() == index)
        return static_cast<plat::Button*>(node);
    return nullptr;
  }

  std::unique_ptr<FakeBillingPlugin> billing;
  zorva::PurchaseStore rows;
};

TEST_F(ShopEndToEndTest, FromTheCatalogueToTheConsumedPurchase) {
  signInWithCatalogue();
  hub->showShopScreen();
  engine->frame();
  ASSERT_NE(shop(), nullptr);
  ASSERT_EQ(shop()->getProducts().size(), 2u);
  EXPECT_EQ(shop()->getProducts()[1].title, "5,000 Chips");
  EXPECT_NE(engine->findLabel("$3.99"), nullptr);

  plat::Button* buy = buyButton(1);
  ASSERT_NE(buy, nullptr);
  engine->tapNode(buy);
  billing->waitIdle();
  ASSERT_EQ(billing->calls("payForProduct").size(), 1u);
  EXPECT_EQ(std::get<std::string>(billing->calls("payForProduct")[0].params.at(0)), "chips_2");

  // The receipt reaches the server, the store consumes what was sent, and
  // the row goes.
  ASSERT_TRUE(pumpUntil([&] { return !server->events("payment").empty(); }));
  const std::string sent = server->events("payment")[0].str("purchase_data");
  EXPECT_NE(sent.find("chips_2"), std::string::npos) << sent;
  ASSERT_TRUE(pumpUntil([&] {
    billing->waitIdle();
    return !billing->calls("consumeProduct").empty();
  }));
  EXPECT_EQ(std::get<std::string>(billing->calls("consumeProduct")[0].params.at(0)), sent);
  ASSERT_TRUE(pumpUntil([&] { return rows.all().empty(); }));
  // "Purchasing..." went with the paid purchase; the shop stays.
  EXPECT_EQ(AppController::getMessageDialog(), nullptr);
  EXPECT_NE(shop(), nullptr);
}

TEST_F(ShopEndToEndTest, WithoutStoreDetailsTheShopOpensAndNoPurchaseStarts) {
  billing->refuseDetails(true);
  signInWithCatalogue();
  // The failure comes without a text: the shop opens, without titles or
  // prices, and its buttons start nothing.
  EXPECT_TRUE(hub->shop().m_productList->errorText.empty());
  hub->showShopScreen();
  engine->frame();
  ASSERT_NE(shop(), nullptr);
  engine->tapNode(buyButton(0));
  billing->waitIdle();
  EXPECT_TRUE(billing->calls("payForProduct").empty());
  EXPECT_EQ(AppController::getMessageDialog(), nullptr);
}

// The bonus popup's buy picture: the popup goes first, then the shop opens
// in its place.
TEST_F(ShopEndToEndTest, TheBonusPopupsBuyPictureOpensTheShopInItsPlace) {
  signInWithCatalogue();
  hub->createAndShowClaimHourlyBonusSuccessLayer("You got 100 chips!", "");
  engine->frame();
  auto* bonus = dynamic_cast<ClaimHourlyBonusSuccessLayer*>(engine->findByTag(AppController::kBonusClaimedTag));
  ASSERT_NE(bonus, nullptr);
  auto menus = EngineDriver::findAll(bonus, [](plat::Node* n) { return dynamic_cast<plat::Menu*>(n) != nullptr; });
  ASSERT_EQ(menus.size(), 1u);
  engine->tapNode(menus[0]->getChildren().front());
  engine->frame();
  EXPECT_EQ(engine->findByTag(AppController::kBonusClaimedTag), nullptr);
  EXPECT_NE(shop(), nullptr);
}

}  // namespace
