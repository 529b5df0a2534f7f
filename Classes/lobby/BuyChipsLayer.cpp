/*
 * Shows the chip shop: a backdrop, a header with the player's balance and a scrolling list with
 * two product boxes per row. The list is filled through setList before the layer enters the scene,
 * since onEnter works out the row count and loads the table. The table then calls back into this
 * class for row size, row count and cells. A product's position in the list becomes the tag of its
 * buy button, and a finished tap turns that tag back into a product id for the shop port.
 */
#include "Classes/lobby/BuyChipsLayer.h"

#include "Classes/lobby/LobbyHub.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "platform/Check.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kOuterPicture = "tvka_shop_outerbg.png";
constexpr const char* kInnerPicture = "tvka_shop_innerbg.png";
constexpr const char* kCrossPicture = "tvka_bonus_cross.png";
constexpr const char* kCloseFace = "transparentbg_new.png";
constexpr const char* kAmountPicture = "tvka_shop_amountbg.png";
constexpr const char* kCoinIcon = "tvka_icon_rupee.png";
constexpr const char* kBoxPicture = "tvka_shop_skubox.png";
constexpr const char* kRibbonPicture = "tvka_shop_tag1.png";
constexpr const char* kBuyPicture = "tvka_shop_greenbtn.png";
constexpr float kRowHeight = 0.32f;  // of the visible height

// Gives null when the picture is not found; callers test for it and go on without that piece.
plat::Scale9Sprite* picture9(const std::string& key, const Size& size, const Vec2& at) {
  plat::Scale9Sprite* sprite = Scale9SpriteBase::scale9SpriteWithKey(key);
  if (!sprite) return nullptr;
  sprite->setContentSize(size);
  sprite->setPosition(at);
  return sprite;
}

}  // namespace

BuyChipsLayer* BuyChipsLayer::createBuyChipsLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  BuyChipsLayer* shop = create();
  if (shop) shop->setTag(kTag);
  return shop;
}

BuyChipsLayer* BuyChipsLayer::createBuyChipsLayer(std::weak_ptr<ShopPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  BuyChipsLayer* shop = plat::createNode<BuyChipsLayer>(std::move(port));
  if (shop) shop->setTag(kTag);
  return shop;
}

std::string BuyChipsLayer::coinPicture(size_t index) { return kCoinPicturePrefix + std::to_string(index) + ".png"; }

// Copies the products, so the catalogue need not outlive the call. A null catalogue keeps the
// present list, while one without products empties it. Null entries are skipped, so an index here
// is a position in products_ and may differ from the one in the catalogue.
void BuyChipsLayer::setList(const ProductAndOfferInfoStruct* catalogue) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!catalogue) return;
  products_.clear();
  for (const auto& product : catalogue->products)
    if (product) products_.push_back(*product);
}

bool BuyChipsLayer::init() {
  if (!plat::Layer::init()) return false;
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  // Stays 0 for an empty product list, and the table then has no rows.
  rowCount_ = 0;
  const float W = visibleSize_.width, H = visibleSize_.height;
  if (auto* outer = picture9(kOuterPicture, Size(W, H), Vec2(0.5f * W, 0.5f * H))) addChild(outer);
  if (auto* inner = picture9(kInnerPicture, Size(0.98f * W, 0.97f * H), Vec2(0.5f * W, 0.5f * H))) addChild(inner);
  return true;
}

// The order matters for drawing: buyChipsView adds a backdrop as large as the screen, so the
// header has to come after it or it would be covered.
void BuyChipsLayer::onEnter() {
  plat::Layer::onEnter();
  acceptTouchesOnPopUp();
  showBackButton();
  buyChipsView();
  createHeader();
}

void BuyChipsLayer::acceptTouchesOnPopUp() {
  uikit::acceptPopupInput(this, nullptr,
                          [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void BuyChipsLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Comes before the key test, so keys other than back are stopped here as well.
  event->stopPropagation();
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  // Keeps the layer alive to the end of the method, as removal may release the last other
  // reference.
  plat::RefPtr<BuyChipsLayer> keep(this);
  removeFromParentAndCleanup(true);
}

// Puts the cross on a button with a transparent face that is twice the cross's size, which gives a
// touch area larger than the picture.
void BuyChipsLayer::showBackButton() {
  SpriteBase* cross = SpriteBase::spriteWithKey(kCrossPicture);
  plat::Button* button = plat::Button::create(kCloseFace, "", "", plat::Widget::TextureResType::PLIST);
  button->setScale9Enabled(true);
  Size size(0, 0);
  if (cross) {
    // Scaled before measuring, because the bounding box includes the scale: a 40 wide cross
    // measures 60 and the button becomes 120 wide. Without the picture the size stays 0.
    cross->setScale(1.5f);
    size = Size(2 * cross->getBoundingBox().size.width, 2 * cross->getBoundingBox().size.height);
  }
  // Makes the button keep the size set next instead of taking that of its face picture.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  if (cross) {
    cross->setPosition(Vec2(size.width / 2, size.height / 2));
    button->addChild(cross);
  }
  button->setTouchEnabled(true);
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { backButtonPressed(sender, type); });
  const Size box = button->getBoundingBox().size;
  button->setPosition(Vec2(visibleSize_.width - 0.8f * box.width, visibleSize_.height - 0.6f * box.height));
  button->setTag(kCloseButtonTag);
  addChild(button, kCloseButtonTag);
  // Closed by the back key alone.
  button->setVisible(false);
}

void BuyChipsLayer::backButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Presses, moves and cancelled touches also arrive here; only a finished tap closes the shop.
  if (type != plat::Widget::TouchEventType::ENDED) return;
  GameSoundManager::getInstance()->playButtonClickSound();
  plat::RefPtr<BuyChipsLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void BuyChipsLayer::buyChipsView() {
  const float W = visibleSize_.width, H = visibleSize_.height;
  if (auto* outer = picture9(kOuterPicture, Size(W, H), Vec2(0.5f * W, 0.5f * H))) addChild(outer);
  // Reaches from 0.05 to 0.85 of the height, which leaves the strip above it for the header,
  // centred at 0.92.
  if (auto* inner = picture9(kInnerPicture, Size(0.95f * W, 0.8f * H), Vec2(0.5f * W, 0.45f * H))) addChild(inner);
  // Rounds up to whole rows: 4 products take 2 rows, 5 take 3. It must be set before the table is
  // loaded, since the table asks for it.
  if (!products_.empty()) rowCount_ = static_cast<int>((products_.size() + 1) / 2);
  const Size viewSize(0.95f * W, 0.8f * H);
  // The layer is both data source and delegate, so the table's questions about size, count and
  // cells come back to the methods below.
  table_ = plat::TableView::create(this, viewSize);
  table_->setDirection(plat::TableView::Direction::VERTICAL);
  table_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  table_->setDelegate(this);
  // Its middle at (0.5 W, 0.45 H): a table places its lower left corner.
  table_->setPosition(Vec2(0.5f * W - viewSize.width / 2, 0.45f * H - viewSize.height / 2));
  table_->reloadData();
  addChild(table_);
}

void BuyChipsLayer::createHeader() {
  const float W = visibleSize_.width, H = visibleSize_.height;
  std::shared_ptr<ShopPort> hub = port();
  plat::Label* title = plat::Label::createWithSystemFont("SHOP", kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGER());
  title->setPosition(Vec2(0.5f * W, 0.92f * H));
  addChild(title);

  plat::Scale9Sprite* box = Scale9SpriteBase::scale9SpriteWithKey(kAmountPicture);
  // Without the plate there is nothing to hold the balance, so the header is the title alone.
  if (!box) return;
  box->setAnchorPoint(Vec2(0, 0.5f));
  box->setContentSize(Size(0.25f * W, 0.08f * H));
  box->setPosition(Vec2(0.04f * W, 0.92f * H));
  addChild(box);
  const Size boxSize = box->getContentSize();
  float iconWidth = 0;
  if (plat::Scale9Sprite* icon = Scale9SpriteBase::scale9SpriteWithKey(kCoinIcon)) {
    icon->setScale(1.4f);
    icon->setPosition(Vec2(0, boxSize.height / 2));
    // Measured after scaling. The icon is centred on the plate's left edge, so one 40 wide covers
    // -20 to 20 and the text starts at 40, clear of it.
    iconWidth = icon->getBoundingBox().size.width;
    box->addChild(icon);
  }
  // Read once when the header is built; the label does not follow later changes of the balance.
  // Without a port it is empty.
  const std::string balance = hub ? hub->getMoneyInShortFormat(hub->getMoney()) : "";
  plat::Label* money = plat::Label::createWithSystemFont(balance, kTitleFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  money->setAnchorPoint(Vec2(0, 0.5f));
  money->setPosition(Vec2(iconWidth, boxSize.height / 2));
  box->addChild(money);
}

// The argument is not used, which lets buyChipsButton pass null to get the row's measures for its
// box.
Size BuyChipsLayer::cellSizeForTable(plat::TableView*) {
  return Size(visibleSize_.width, kRowHeight * visibleSize_.height);
}

ssize_t BuyChipsLayer::numberOfCellsInTableView(plat::TableView*) { return rowCount_; }

plat::TableViewCell* BuyChipsLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  // Spacing unit for the row. At a width of 1000 it is 6.6: the left box starts at 19.8 and is 440
  // wide, the right one starts at 492.8 and ends at 932.8, inside the 950 wide table.
  const float u = 0.0066f * visibleSize_.width;
  // Row 0 shows products 0 and 1, row 2 shows 4 and 5.
  const size_t first = 2 * static_cast<size_t>(idx);
  plat::Node* left = first < products_.size() ? buyChipsButton(first) : nullptr;
  // Null here means an index past the end or a missing box picture; the table still gets a cell,
  // just an empty one.
  if (!left) return cell;
  left->setPosition(Vec2(3 * u, 0));
  cell->addChild(left);
  // An odd count leaves the last row with one box.
  if (first + 1 < products_.size())
    if (plat::Node* right = buyChipsButton(first + 1)) {
      right->setPosition(Vec2(8 * u + left->getBoundingBox().size.width, 0));
      cell->addChild(right);
    }
  return cell;
}

// Builds one product's box, or null without the box picture. The index must be within products_,
// which tableCellAtIndex checks first. Ribbon, amount plate and coin are optional: each is left
// out if its picture is missing. Children are placed in the box's own space, from its lower left
// corner.
plat::Node* BuyChipsLayer::buyChipsButton(size_t index) {
  const ProductInfoStruct& product = products_[index];
  const Size row = cellSizeForTable(nullptr);
  const int tag = static_cast<int>(index);
  plat::Scale9Sprite* box = Scale9SpriteBase::scale9SpriteWithKey(kBoxPicture);
  if (!box) return nullptr;
  box->setContentSize(Size(0.44f * row.width, 0.8f * row.height));
  box->setAnchorPoint(Vec2(0, 0));
  box->setTag(tag);
  const Size B = box->getContentSize();

  if (SpriteBase* ribbon = SpriteBase::spriteWithKey(kRibbonPicture)) {
    ribbon->setAnchorPoint(Vec2(0, 1));
    ribbon->setPosition(Vec2(0, B.height));
    box->addChild(ribbon);
  }
  if (plat::Scale9Sprite* plate = Scale9SpriteBase::scale9SpriteWithKey(kAmountPicture)) {
    plate->setContentSize(Size(0.65f * B.width, 0.4f * B.height));
    plate->setAnchorPoint(Vec2(1, 1));
    plate->setPosition(Vec2(0.98f * B.width, 0.95f * B.height));
    plat::Label* amount = plat::Label::createWithSystemFont(product.title, kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
    amount->setPosition(Vec2(plate->getContentSize().width / 2, plate->getContentSize().height / 2));
    plate->addChild(amount);
    box->addChild(plate);
  }
  plat::Button* buy = plat::Button::create(kBuyPicture, "", "", plat::Widget::TextureResType::PLIST);
  if (buy) {
    // Stretchable, at the picture's own size.
    const Size natural = buy->getRendererNormal() ? buy->getRendererNormal()->getOriginalSize() : Size::ZERO;
    // The picture's size is read before stretching is switched on and then set again, so the
    // button keeps its natural proportions.
    buy->setScale9Enabled(true);
    buy->setContentSize(natural);
    buy->setScaleY(1.1f);
    buy->setTag(tag);
    buy->setTouchEnabled(true);
    buy->addTouchEventListener([this](plat::Ref* sender, plat::Widget::TouchEventType type) { addEvents(sender, type); });
    // Taken after the vertical stretch so that the position allows for it: a picture 50 high
    // counts as 55, and its centre sits 38.5 above the box's bottom.
    const Size b = buy->getBoundingBox().size;
    buy->setPosition(Vec2(B.width - 0.6f * b.width, 0.7f * b.height));
    plat::Label* price = plat::Label::createWithSystemFont(product.price, kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
    price->setTextColor(plat::Color4B::BLACK);
    // Uses the unstretched content size, because the label is a child of the button and is
    // stretched along with it.
    price->setPosition(Vec2(buy->getContentSize().width / 2, buy->getContentSize().height / 2));
    buy->addChild(price);
    box->addChild(buy);
  }
  // A missing coin picture leaves the box without one.
  const std::string coin = coinPicture(index);
  if (SpriteBase* picture = SpriteBase::spriteWithKey(coin)) {
    picture->setName(coin);
    picture->setAnchorPoint(Vec2(0.5f, 0));
    picture->setPosition(Vec2(0.25f * B.width, 0.05f * B.height));
    box->addChild(picture);
  }
  return box;
}

// Handles the touches of all buy buttons; the tag set in buyChipsButton tells which product was
// meant.
void BuyChipsLayer::addEvents(plat::Ref* sender, plat::Widget::TouchEventType type) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (type != plat::Widget::TouchEventType::ENDED) return;
  auto* node = dynamic_cast<plat::Node*>(sender);
  std::shared_ptr<ShopPort> hub = port();
  if (!node) return;
  TIVOKA_CHECK_OR_RETURN(hub);
  const int index = node->getTag();
  // setList may have put a shorter list in place since the button was made, so a tag past the end
  // is ignored. The negative test comes first because the cast would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= products_.size()) return;
  // Only the product id is handed over; the purchase is the port's work, and the shop stays open.
  hub->PurchaseProduct(products_[static_cast<size_t>(index)].productId);
}
