// The full-screen chips shop: a "SHOP" header with the balance as it was
// when the shop opened, and a table of product boxes, two per row, each with
// the store's title as the amount, a coin picture by position and a buy
// button labelled with the store's price. A buy button asks the hub to start
// the purchase; the shop stays open. The back key closes it.
//
// Why-note: the shop keeps copies of the products it shows. The hub replaces
// its catalogue at every login, and an open shop must not point into the
// one it freed.
#pragma once

#include <string>
#include <vector>

#include "GameLib/tasks/lobby/ProductRecords.h"
#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Widget.h"

class BuyChipsLayer : public plat::Layer,
                      public plat::TableViewDataSource,
                      public plat::TableViewDelegate,
                      public LobbyScreen<ShopPort> {
 public:
  static constexpr int kTag = 4000;
  static constexpr int kCloseButtonTag = 1305;
  static constexpr const char* kCoinPicturePrefix = "tvka_shop_coin";

  // Null when the layer cannot be made; tagged 4000.
  static BuyChipsLayer* createBuyChipsLayer();
  static BuyChipsLayer* createBuyChipsLayer(std::weak_ptr<ShopPort> port);
  PLAT_CREATE_FUNC(BuyChipsLayer)
  BuyChipsLayer() = default;
  explicit BuyChipsLayer(std::weak_ptr<ShopPort> port) : LobbyScreen(std::move(port)) {}

  // Copies the catalogue's products (null is ignored). Before the shop
  // enters the scene: the table is built then.
  void setList(const ProductAndOfferInfoStruct* catalogue);
  const std::vector<ProductInfoStruct>& getProducts() const { return products_; }
  int getRowCount() const { return rowCount_; }
  plat::TableView* getTable() const { return table_; }

  bool init() override;
  void onEnter() override;

  plat::Size cellSizeForTable(plat::TableView* table) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  void tableCellTouched(plat::TableView*, plat::TableViewCell*) override {}

  void addEvents(plat::Ref* sender, plat::Widget::TouchEventType type);
  void backButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // The coin picture of a list position: "tvka_shop_coin" + index + ".png".
  static std::string coinPicture(size_t index);

 private:
  void acceptTouchesOnPopUp();
  void showBackButton();
  void buyChipsView();
  void createHeader();
  plat::Node* buyChipsButton(size_t index);

  plat::Size visibleSize_;
  int rowCount_ = 0;
  std::vector<ProductInfoStruct> products_;
  plat::TableView* table_ = nullptr;  // a child once entered
};
