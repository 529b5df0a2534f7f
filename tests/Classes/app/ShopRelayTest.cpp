// The shop relay: the catalogue of the session's purchases service reaching
// the hub, the product look-up, purchases through the billing plug-in's fake
// with the "Purchasing..." box until the store's outcome, and the chips shop
// opening only over a usable catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/BuyChipsLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/SystemLog.h"
#include "platform/engine/Label.h"
#include "platform/plugin/FakeBilling.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

using plat::plugin::FakeBillingPlugin;
using testsupport::EngineDriver;

// The price is the same for every product; the title is a parameter because an empty one is a case
// of its own in the catalogue test below.
std::unique_ptr<ProductInfoStruct> product(const std::string& id, const std::string& title) {
  auto p = std::make_unique<ProductInfoStruct>();
  p->productId = id;
  p->title = title;
  p->price = "$0.99";
  return p;
}

class ShopRelayTest : public apptest::HubFixture {
 protected:
  // Goes to the lobby without a sign-in, so the only catalogue the hub gets is the one a test
  // hands it.
  void toLobby() {
    hub->StartGameScene();
    engine->frame();
    ASSERT_NE(screen<MainScene>(), nullptr);
  }
  // Null means either no main layer or no shop on it; the tests read both as "the shop is not
  // open".
  BuyChipsLayer* shop() const {
    plat::Node* main = engine->mainLayer();
    return main ? dynamic_cast<BuyChipsLayer*>(main->getChildByTag(BuyChipsLayer::kTag)) : nullptr;
  }
  // Gives an empty text when no box is up, so a comparison with "Purchasing..." fails cleanly and
  // does not follow a null pointer.
  std::string dialogText() const {
    LoadingDialog* dialog = ScreenHelpers::getMessageDialog();
    return dialog ? dialog->getMessageLabel()->getString() : std::string();
  }
  plat::Node* notice() const {
    plat::Node* host = ScreenHelpers::getDialogHostLayer();
    return host ? host->getChildByTag(AppController::kNoticeTag) : nullptr;
  }
};

TEST_F(ShopRelayTest, ACatalogueFromTheServerBuysThroughTheStore) {
  FakeBillingPlugin billing;
  // The plug-in's products are filled in before the server starts. The server's catalogue below
  // carries ids only, so the title "5,000 Chips" and the price "$3.99" checked later come from
  // here.
  billing.addProduct({{"productId", "chips_1"}, {"title", "1,000 Chips"}, {"price", "$0.99"}, {"type", "inapp"}});
  billing.addProduct({{"productId", "chips_2"}, {"title", "5,000 Chips"}, {"price", "$3.99"}, {"type", "inapp"}});
  startServer("{\"purchases\": {\"products\": [\"chips_1\", \"chips_2\"]}}");
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  // The list pointer is tested before its contents, because it may still be null while the sign-in
  // is under way.
  ASSERT_TRUE(framesUntil([&] { return hub->shop().m_productList && !hub->shop().m_productList->products.empty(); }));
  ASSERT_EQ(hub->shop().m_productList->products.size(), 2u);
  EXPECT_EQ(hub->shop().m_productList->products[1]->title, "5,000 Chips");

  // The look-up hands out copies.
  std::unique_ptr<ProductInfoStruct> found = hub->getProductSkuForSkuId("chips_2");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->price, "$3.99");
  EXPECT_NE(found.get(), hub->shop().m_productList->products[1].get());
  EXPECT_EQ(hub->getProductSkuForSkuId("chips_9"), nullptr);

  hub->showShopScreen();
  ASSERT_NE(shop(), nullptr);
  EXPECT_EQ(shop()->getProducts().size(), 2u);
  EXPECT_EQ(shop()->getProducts()[0].productId, "chips_1");

  // A paid purchase: the box stays until the store says so.
  hub->removeMessageDialog();
  // The earlier box is cleared and a frame passes before buying, so the text read next belongs to
  // the purchase.
  engine->frame();
  hub->PurchaseProduct("chips_1");
  EXPECT_EQ(dialogText(), "Purchasing...");
  // This wait would end at once if no box had ever appeared; the text check just before it rules
  // that out.
  ASSERT_TRUE(framesUntil([&] { return ScreenHelpers::getMessageDialog() == nullptr; }));
  ASSERT_EQ(billing.calls(plat::plugin::ProtocolIAP::kPayForProduct).size(), 1u);
  EXPECT_EQ(notice(), nullptr);

  // A refused one: the box goes and the store's text is shown.
  FakeBillingPlugin::Purchase refused;
  // The first purchase went through without a script; this one is scripted before the call so that
  // the store turns it down.
  refused.outcome = FakeBillingPlugin::Outcome::kRefused;
  refused.message = "Card declined";
  billing.scriptPurchase(refused);
  hub->PurchaseProduct("chips_2");
  EXPECT_EQ(dialogText(), "Purchasing...");
  // Waits for the notice itself, which was null after the paid purchase, so it can only come from
  // this refusal.
  ASSERT_TRUE(framesUntil([&] { return notice() != nullptr; }));
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_NE(EngineDriver::findLabel(notice(), "Purchase Failed!"), nullptr);
  EXPECT_NE(EngineDriver::findLabel(notice(), "Card declined"), nullptr);

  // An id that is not in the catalogue buys nothing.
  const size_t asked = billing.calls(plat::plugin::ProtocolIAP::kPayForProduct).size();
  // The number of payment requests is compared before and after, so the check does not depend on
  // how many purchases came earlier.
  hub->PurchaseProduct("chips_9");
  engine->frame();
  EXPECT_EQ(billing.calls(plat::plugin::ProtocolIAP::kPayForProduct).size(), asked);
}

// The store reports the purchase of a product the catalogue does not list:
// the server credits it, and the box goes all the same, with no notice.
TEST_F(ShopRelayTest, APaidProductTheCatalogueDoesNotListStillEndsThePurchasingBox) {
  FakeBillingPlugin billing;
  billing.addProduct({{"productId", "chips_1"}, {"title", "1,000 Chips"}, {"price", "$0.99"}, {"type", "inapp"}});
  FakeBillingPlugin::Purchase other;
  // The hub asks for chips_1 but the store's record names chips_retired, an id absent from the
  // server's catalogue.
  other.purchaseData = FakeBillingPlugin::purchaseRecord("chips_retired", "", 1);
  other.signature = "c2ln";
  billing.scriptPurchase(other);
  startServer("{\"purchases\": {\"products\": [\"chips_1\"]}}");
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return hub->shop().m_productList && !hub->shop().m_productList->products.empty(); }));
  ASSERT_TRUE(tableCheckAnswered());
  hub->removeMessageDialog();
  engine->frame();

  hub->PurchaseProduct("chips_1");
  EXPECT_EQ(dialogText(), "Purchasing...");
  ASSERT_TRUE(framesUntil([&] { return ScreenHelpers::getMessageDialog() == nullptr; }));
  EXPECT_EQ(notice(), nullptr);
  // The credit shows up in the server's own log, which may lag behind the box closing, so it gets
  // a wait of its own.
  ASSERT_TRUE(framesUntil([&] { return server->events("credit").size() == 1; }));
}

TEST_F(ShopRelayTest, OnlyAUsableCatalogueOpensTheShopOrBuys) {
  launch();
  toLobby();
  // The recorder has to exist before the shop is asked for, or the line about the missing list
  // would not be captured.
  plat::RecordingSystemLog log;
  hub->showShopScreen();
  EXPECT_EQ(shop(), nullptr);
  bool logged = false;
  for (const plat::SystemLogLine& line : log.lines()) logged = logged || line.text.find("product list null  ") != std::string::npos;
  EXPECT_TRUE(logged);

  struct Case {
    // Opening and buying are separate outcomes: an error text blocks the shop but not the look-up,
    // while missing titles block the look-up but not the shop.
    const char* name;
    const char* error;
    int products;
    bool titled;
    bool opens, buys;
  };
  const Case cases[] = {
      {"usable", "", 2, true, true, true},
      {"with an error text", "Catalogue not available", 2, true, false, true},
      {"without products", "", 0, true, false, false},
      {"before the store's details", "", 2, false, true, false},
  };
  // The cases share one hub, so a shop left open by the case before is removed first; otherwise it
  // would pass for one opened by this case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::Node* old = shop();
    if (old) old->removeFromParentAndCleanup(true);
    {
      ProductAndOfferInfoStruct list;
      list.errorText = c.error;
      // Ids count from 0, so two products are chips_0 and chips_1, and the look-up of chips_1
      // below finds the second; with no products it finds nothing.
      for (int i = 0; i < c.products; ++i)
        list.products.push_back(product("chips_" + std::to_string(i), c.titled ? "Chips" : ""));
      // Each list replaces the one before: the case without products follows cases with two, and
      // chips_1 must no longer be found.
      hub->OnGetProductListSuccess(list);
    }  // the sender's record is gone: the hub holds its own copy
    hub->showShopScreen();
    EXPECT_EQ(shop() != nullptr, c.opens);
    if (shop()) {
      EXPECT_EQ(shop()->getProducts().size(), static_cast<size_t>(c.products));
    }
    EXPECT_EQ(hub->getProductSkuForSkuId("chips_1") != nullptr, c.buys);
  }
}

TEST_F(ShopRelayTest, OpeningTheShopTakesTheWaitBoxAwayAndPurchasesEndIt) {
  launch();
  toLobby();
  // Puts a wait box up first, so that its absence after the shop opens shows that opening took it
  // away.
  hub->showMessageDialog("Logging In...", false, false, false, nullptr, {});
  ProductAndOfferInfoStruct list;
  list.products.push_back(product("chips_1", "1,000 Chips"));
  hub->OnGetProductListSuccess(list);
  hub->showShopScreen();
  engine->frame();
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_NE(shop(), nullptr);

  // The outcomes, as the session reports them.
  hub->showMessageDialog("Purchasing...", false, false, false, nullptr, {});
  // The local list still owns its product after being handed to the hub, so the reference stays
  // valid here.
  hub->OnPurchaseSuccess(*list.products.front());
  engine->frame();
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_EQ(notice(), nullptr);
  hub->showMessageDialog("Purchasing...", false, false, false, nullptr, {});
  // Even an empty error text must bring up the notice, whereas the success above leaves none.
  hub->OnPurchaseError("");
  engine->frame();
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_NE(notice(), nullptr);
}

}  // namespace
