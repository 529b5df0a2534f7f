// The chips shop over the lobby: rows of two boxes by position, tags, coin
// pictures, the balance at opening, closing by the back key only, touches
// kept from the lobby, a catalogue replaced while the shop is open; its
// picture with five products.
#include "Classes/lobby/BuyChipsLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/jni/Java.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Builds a product list that the calling test owns. Titles and prices start again after six, so a
// seventh product repeats the first pair. The ids run downwards, chips_50 to chips_10 for five
// products, so a shop that used ids in place of positions for its tags or coins would fail.
std::unique_ptr<ProductAndOfferInfoStruct> catalogue(size_t count) {
  auto list = std::make_unique<ProductAndOfferInfoStruct>();
  const char* titles[] = {"1,000 Chips", "5,500 Chips", "12,000 Chips", "30,000 Chips", "75,000 Chips", "200,000 Chips"};
  const char* prices[] = {"$0.99", "$4.99", "$9.99", "$19.99", "$49.99", "$99.99"};
  for (size_t i = 0; i < count; ++i) {
    auto p = std::make_unique<ProductInfoStruct>();
    p->productId = "chips_" + std::to_string(10 * (count - i));  // ids say nothing of the position
    p->title = titles[i % 6];
    p->price = prices[i % 6];
    p->isListed = true;
    list->products.push_back(std::move(p));
  }
  return list;
}

// The tests give the shop catalogues of their own and read back what its table has laid out,
// through the boxes() helper.
class ShopTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    launchToLobby();
    // The device's short chips format: thousands as "K".
    plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
        "org/appshell/cpp/NumberFormatter", "getNumInLakhOrCrore", "(Ljava/lang/String;Z)Ljava/lang/String;",
        [](const std::vector<plat::jni::Value>& args) {
          // Gives thousands with one decimal, cut and not rounded: 12500 becomes 12 and 500 / 100
          // = 5, so "12.5K", and 99 becomes "0.0K". The text must be a whole number, as std::stoll
          // throws on anything that does not start with one.
          const long long amount = std::stoll(std::get<std::string>(args.at(0)));
          return plat::jni::Value(std::to_string(amount / 1000) + "." + std::to_string(amount % 1000 / 100) + "K");
        });
  }
  // Puts the shop on the main layer with its list already set and runs a frame before returning
  // it. The caller keeps ownership of the list.
  BuyChipsLayer* open(const ProductAndOfferInfoStruct* list) {
    BuyChipsLayer* shop = BuyChipsLayer::createBuyChipsLayer();
    shop->setList(list);
    engine->mainLayer()->addChild(shop);
    engine->frame();
    return shop;
  }
  bool isOpen() { return engine->findByTag(BuyChipsLayer::kTag) != nullptr; }
  // The product boxes on screen by tag: their row and their x in the row.
  struct Box {
    int tag;
    ssize_t row;
    float x;
    std::string coin, amount, price;
  };
  // Walks the table row by row and gathers what each box shows, so the result is in position
  // order. Parts that are not found stay as empty strings.
  std::vector<Box> boxes(BuyChipsLayer* shop) {
    std::vector<Box> found;
    for (ssize_t row = 0; row < shop->getRowCount(); ++row) {
      plat::TableViewCell* cell = shop->getTable()->cellAtIndex(row);
      // A row without a cell at present is skipped, so a caller that wants the last rows must
      // scroll to them first.
      if (!cell) continue;
      for (plat::Node* box : cell->getChildren()) {
        Box b{box->getTag(), row, box->getPositionX(), "", "", ""};
        for (plat::Node* child : box->getChildren()) {
          // Searching with rfind from position 0 is a test for the prefix: it matches only at the
          // start of the name.
          if (child->getName().rfind(BuyChipsLayer::kCoinPicturePrefix, 0) == 0) b.coin = child->getName();
          if (auto* button = dynamic_cast<plat::Button*>(child)) {
            // The button carries the same tag as its box, so a tap on it can be traced to the
            // product's position.
            EXPECT_EQ(button->getTag(), box->getTag());
            for (plat::Node* n : button->getChildren())
              if (auto* l = dynamic_cast<plat::Label*>(n)) b.price = l->getString();
          }
          // A label inside a child that is not a button is the amount; the label inside the button
          // was taken as the price above.
          for (plat::Node* n : child->getChildren())
            if (auto* l = dynamic_cast<plat::Label*>(n); l && !dynamic_cast<plat::Button*>(child)) b.amount = l->getString();
        }
        found.push_back(b);
      }
    }
    return found;
  }
};

TEST_F(ShopTest, FiveProductsGiveThreeRowsTaggedByPositionWithTheirCoins) {
  auto list = catalogue(5);
  BuyChipsLayer* shop = open(list.get());
  EXPECT_EQ(shop->getTag(), BuyChipsLayer::kTag);
  EXPECT_EQ(shop->getRowCount(), 3);
  // The view shows two rows and a half; scroll to the end for the third.
  shop->getTable()->setContentOffset(plat::Vec2(0, 0));
  engine->frame();
  // The unit is 0.0066 of the 960 width, 6.336 points. Left boxes start at 3 units, 19.008, and
  // right boxes at 8 units plus 0.44 of the width, 50.688 + 422.4 = 473.088.
  const float u = 0.0066f * 960;
  const float second = 8 * u + 0.44f * 960;
  const std::vector<Box> found = boxes(shop);
  ASSERT_EQ(found.size(), 5u);
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].tag, static_cast<int>(i));
    // Two boxes share a row, so position 3 has tag 3, lies in row 1 and, being odd, uses the
    // right-hand x.
    EXPECT_EQ(found[i].row, static_cast<ssize_t>(i / 2));
    EXPECT_NEAR(found[i].x, i % 2 ? second : 3 * u, 0.01);
    EXPECT_EQ(found[i].coin, "tvka_shop_coin" + std::to_string(i) + ".png");
    EXPECT_EQ(found[i].amount, list->products[i]->title);
    EXPECT_EQ(found[i].price, list->products[i]->price);
  }
  EXPECT_EQ(shop->cellSizeForTable(shop->getTable()).height, 0.32f * 640);
}

TEST_F(ShopTest, EdgeCountsAndAMissingCoinPicture) {
  struct Case {
    size_t products;
    // An odd count is rounded up to a row with a single box, so 7 products need 4 rows, and an
    // empty catalogue gives none.
    int rows;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {7, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    auto list = catalogue(c.products);
    BuyChipsLayer* shop = open(list.get());
    EXPECT_EQ(shop->getRowCount(), c.rows);
    shop->getTable()->setContentOffset(plat::Vec2(0, 0));
    engine->frame();
    if (c.products == 7) {
      // There are coins for six positions: the seventh box has none.
      const std::vector<Box> found = boxes(shop);
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found.back().tag, 6);
      EXPECT_EQ(found.back().coin, "");
    }
    // Takes this shop away before the next case opens another with the same tag.
    shop->removeFromParent();
  }
  // A null catalogue is ignored.
  BuyChipsLayer* shop = BuyChipsLayer::createBuyChipsLayer();
  shop->setList(nullptr);
  EXPECT_TRUE(shop->getProducts().empty());
}

TEST_F(ShopTest, TheBalanceIsTheOneAtOpening) {
  hub->setMoney("12500");
  auto list = catalogue(2);
  open(list.get());
  EXPECT_NE(engine->findLabel("12.5K"), nullptr);
  // A shop that followed the hub would now show "0.0K"; the label keeps the amount it was built
  // with.
  hub->setMoney("99");
  engine->frame();
  EXPECT_NE(engine->findLabel("12.5K"), nullptr);
}

TEST_F(ShopTest, OnlyTheBackKeyClosesAndNothingBelowHearsTouchesOrKeys) {
  int touchesBelow = 0, keysBelow = 0;
  auto* touches = plat::EventListenerTouchOneByOne::create();
  // Counts the touch and returns true, so this listener would claim any touch that got past the
  // shop.
  touches->onTouchBegan = [&](plat::Touch*, plat::Event*) { return ++touchesBelow > 0; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, engine->mainLayer());
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [&](plat::EventKeyboard::KeyCode, plat::Event*) { ++keysBelow; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, engine->mainLayer());

  auto list = catalogue(3);
  BuyChipsLayer* shop = open(list.get());
  plat::Node* close = shop->getChildByTag(BuyChipsLayer::kCloseButtonTag);
  ASSERT_NE(close, nullptr);
  // The close button is in the tree but hidden, and the tap on its position below must not close
  // the shop.
  EXPECT_FALSE(close->isVisible());
  EXPECT_EQ(close->getLocalZOrder(), BuyChipsLayer::kCloseButtonTag);
  engine->tap(close->getPosition());  // the hidden close button
  engine->tap({480, 600});            // the header, outside the table
  engine->key(plat::EventKeyboard::KeyCode::KEY_ENTER);
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(touchesBelow, 0);
  engine->backKey();
  EXPECT_FALSE(isOpen());
  // Checked after both keys, so it covers the ignored Enter as well as the back key that closed
  // the shop.
  EXPECT_EQ(keysBelow, 0);
}

// The shop shows copies: the hub dropping its catalogue leaves it whole.
TEST_F(ShopTest, ACatalogueReplacedWhileTheShopIsOpenLeavesItsRowsAlone) {
  auto list = catalogue(4);
  BuyChipsLayer* shop = open(list.get());
  list.reset();
  // Makes the table ask for its cells again now that the catalogue is destroyed. Without the
  // reload the cells already drawn could keep their text and hide a shop that still reads the old
  // list.
  shop->getTable()->reloadData();
  engine->frame();
  const std::vector<Box> found = boxes(shop);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].amount, "1,000 Chips");
}

TEST_F(ShopTest, PictureWithFiveProducts) {
  hub->setMoney("12500");
  auto list = catalogue(5);
  BuyChipsLayer* shop = open(list.get());
  EXPECT_TRUE(testsupport::matchesSnapshot("shop_five_products", shop));
  // The last row lies below the view at opening, so a second picture is taken at the end of the
  // list.
  shop->getTable()->setContentOffset(plat::Vec2(0, 0));
  engine->frame();
  EXPECT_TRUE(testsupport::matchesSnapshot("shop_five_products_end", shop));
}

}  // namespace
