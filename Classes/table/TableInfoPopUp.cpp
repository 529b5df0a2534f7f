/*
 * Shows a table's basic facts as rows over a dimmed screen until a tap outside the panel or the
 * back key removes it. Creation adds the popup to its host layer; entering the screen then takes
 * the view controller from the port and builds dim layer, panel, header and scroll list in that
 * order. Each text line from the view controller becomes one row, and its key decides the row's
 * colour and pictures.
 */
#include "Classes/table/TableInfoPopUp.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Classes/table/MainView.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/AssetManifest.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kGlowPicture = "tvka_glowbg.png";
constexpr const char* kBasePicture = "tvka_popup.png";
constexpr const char* kHeaderPicture = "tvka_popupheader.png";
constexpr const char* kRowPicture = "tvka_info_bg.png";
constexpr const char* kDeckCountKey = "Deck Count";
constexpr uint8_t kOverlayAlpha = 175;

// A key names a picture only when it is a plain name: letters, digits and
// spaces (no path, no dots), so a server's key cannot reach another file.
bool isPlainName(const std::string& key) {
  // all_of is true for an empty range, so without this an empty key would pass and ".png" would be
  // looked up.
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == ' '; });
}

// Gives a Scale9Sprite or null and nothing else, which is what lets callers turn the Node back
// with static_cast.
plat::Node* picture9(const std::string& key, const plat::Size& size) {
  plat::Scale9Sprite* sprite = Scale9SpriteBase::scale9SpriteWithKey(key);
  if (!sprite) sprite = plat::Scale9Sprite::create(key);
  if (sprite) sprite->setContentSize(size);
  return sprite;
}

}  // namespace

TableInfoPopUp* TableInfoPopUp::createPopUp() {
  TIVOKA_MAIN_THREAD_ONLY();
  return create();
}

TableInfoPopUp* TableInfoPopUp::createPopUp(TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* popup = new (std::nothrow) TableInfoPopUp();
  if (!popup) return nullptr;
  // Set before it is placed: entering the screen reads the view through it.
  popup->port_ = std::move(port);
  // init() fails only before it adds the popup to a parent, so no parent holds it when it is
  // deleted here.
  if (!popup->init()) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

bool TableInfoPopUp::init() {
  if (!plat::Layer::init()) return false;
  setTag(kTag);
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  // The table layer while a table is shown, else the running screen.
  parent_ = ScreenHelpers::getDialogHostLayer();
  // A running parent calls onEnter from within addChild, so the visible size must be set by now.
  // Without a host layer init still succeeds and the popup stays unplaced.
  if (parent_) parent_->addChild(this, kDepth);
  return true;
}

void TableInfoPopUp::fillKeyColours() {
  keyColours_ = {
      {"Cheat Amount", plat::Color3B(255, 0, 0)},    {"Boot Value", plat::Color3B(0, 255, 118)},
      {"Pot Balance", plat::Color3B(0, 191, 255)},   {"First Winner", plat::Color3B(238, 221, 130)},
      {"Second Winner", plat::Color3B(190, 190, 190)}, {"Third Winner", plat::Color3B(160, 82, 45)},
      {"Deck Count", plat::Color3B(255, 235, 205)},  {"Loser", plat::Color3B(0, 255, 118)},
  };
}

// An unknown key is stored as black and stays so until fillKeyColours replaces the whole map. A
// line without a colon has the empty key and takes this path.
plat::Color3B TableInfoPopUp::colourOfKey(const std::string& key) {
  if (keyColours_.empty()) fillKeyColours();
  return keyColours_.try_emplace(key, plat::Color3B(0, 0, 0)).first->second;
}

void TableInfoPopUp::onEnter() {
  plat::Layer::onEnter();
  overlay_ = plat::LayerColor::create(plat::Color4B(0, 0, 0, kOverlayAlpha), visibleSize_.width, visibleSize_.height);
  overlay_->setIgnoreAnchorPointForPosition(false);
  overlay_->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  overlay_->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
  addChild(overlay_);
  std::shared_ptr<TablePort> hub = port_.get();
  // Needed before createPopUpBase, whose list reads its lines from the view; a null view gives an
  // empty list.
  view_ = hub ? hub->getGameViewController() : nullptr;
  fillKeyColours();
  createPopUpBase();

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claims every touch, and with swallowing on none reaches the layers below.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    // Both sides are in the popup's own space, since base_ is its direct child. Without a base_
    // any tap closes the popup.
    if (base_ && base_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) return;
    removeFromParentAndCleanup(true);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

void TableInfoPopUp::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // Stopped for every key, not just back, so that one press of back closes only this popup.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeFromParentAndCleanup(true);
}

void TableInfoPopUp::createPopUpBase() {
  const float w = visibleSize_.width;
  const float h = visibleSize_.height;
  if (plat::Sprite* glow = plat::Sprite::create(kGlowPicture)) {
    glow->setPosition(0.5f * w, 0.48f * h);
    addChild(glow);
  }
  base_ = static_cast<plat::Scale9Sprite*>(picture9(kBasePicture, plat::Size(0.75f * w, 0.57f * h)));
  // Without the base picture there is no header or list, only the dim layer and the glow.
  if (!base_) return;
  base_->setPosition(0.5f * w, 0.55f * h);
  addChild(base_);

  plat::Label* title = plat::Label::createWithTTF(kTitle, kFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  title->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  title->setColor(plat::Color3B::WHITE);
  const float m = 0.01f * w;
  const plat::Size titleSize = title->getContentSize();
  header_ = static_cast<plat::Scale9Sprite*>(
      picture9(kHeaderPicture, plat::Size(titleSize.width + 3 * m, titleSize.height + m)));
  if (header_) {
    header_->setPosition(base_->getContentSize().width / 2, base_->getContentSize().height);
    base_->addChild(header_);
    title->setPosition(header_->getContentSize().width / 2, header_->getContentSize().height / 2);
    header_->addChild(title);
  }
  // Comes last, because the list's height is the base's less the header's.
  createScrollView();
}

void TableInfoPopUp::createScrollView() {
  if (!base_) return;
  const float m = 0.01f * visibleSize_.width;
  const float headerHeight = header_ ? header_->getContentSize().height : 0.0f;
  scrollBox_ = plat::ScrollView::create();
  scrollBox_->setDirection(plat::ScrollView::Direction::VERTICAL);
  scrollBox_->setScrollBarEnabled(true);
  scrollBox_->setTag(kScrollBoxTag);
  scrollBox_->setAnchorPoint(plat::Vec2(0, 0));
  const plat::Size box(base_->getContentSize().width, base_->getContentSize().height - headerHeight - m);
  scrollBox_->setContentSize(box);
  scrollBox_->setPosition(0, 2 * m);
  base_->addChild(scrollBox_);

  const std::vector<std::string> lines = view_ ? view_->getTableBasicInfo() : std::vector<std::string>();
  const size_t keys = view_ ? view_->getKeyValueMap().size() : 0;
  if (lines.empty()) return;
  // This row is made only to be measured; its height comes from the font and the screen width, not
  // from the text, so it holds for all rows.
  const float rowHeight = createCell(lines.front())->getContentSize().height;
  // Sized for the keys, as the game sizes it, but never too short for the
  // rows placed in it: lines sharing a key would hang below its bottom.
  const float innerHeight =
      std::max((box.height + static_cast<float>(keys) * rowHeight) * 0.75f, static_cast<float>(lines.size()) * rowHeight);
  // With a box 300 high, rows of 40 and 8 keys the first figure is (300 + 320) * 0.75 = 465. Eight
  // lines need 320, so 465 stands; twenty lines sharing those keys need 800, which wins.
  scrollBox_->setInnerContainerSize(plat::Size(box.width, innerHeight));
  // Read back, since the scroll view may enlarge the size it was given; the rows hang from the
  // real top.
  const float innerTop = scrollBox_->getInnerContainerSize().height;
  for (size_t i = 1; i <= lines.size(); ++i) {
    plat::Node* row = createCell(lines[i - 1]);
    // A row's anchor is at its bottom, so the first row is placed one row height below the top.
    row->setPosition(box.width / 2, innerTop - static_cast<float>(i) * row->getContentSize().height);
    scrollBox_->addChild(row);
  }
}

plat::Node* TableInfoPopUp::createCell(const std::string& text) {
  const float d = 0.02f * visibleSize_.width;
  const float boxWidth = scrollBox_ ? scrollBox_->getContentSize().width : 0.75f * visibleSize_.width;
  // Only the first colon splits: "Time:10:30" gives "Time" and "10:30". Without a colon both parts
  // are empty, and the row still takes its place.
  const size_t colon = text.find(':');
  const std::string key = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string value = colon == std::string::npos ? std::string() : text.substr(colon + 1);

  plat::Label* keyLabel = plat::Label::createWithTTF(key, kFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  plat::Label* valueLabel = plat::Label::createWithTTF(value, kFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  keyLabel->setAnchorPoint(plat::Vec2(0, 0));
  valueLabel->setAnchorPoint(plat::Vec2(0, 0));
  // An empty label is as high as a line of text, so every row is.
  const float keyHeight = plat::Label::createWithTTF("Ag", kFont, ScreenHelpers::GET_FONT_SIZE_REGULAR())
                              ->getContentSize()
                              .height;

  auto* row = plat::LayerColor::create(plat::Color4B(255, 255, 255, 0), boxWidth - d, keyHeight + 2 * d);
  // A layer ignores its anchor by default; without this the row would not be centred on the x it
  // is given.
  row->setIgnoreAnchorPointForPosition(false);
  row->setAnchorPoint(plat::Vec2(0.5f, 0));
  const plat::Size rowSize = row->getContentSize();
  plat::Node* background = picture9(kRowPicture, plat::Size(boxWidth - 2 * d, keyHeight + d));
  if (background) {
    background->setPosition(rowSize.width / 2, rowSize.height / 2);
    row->addChild(background);
  }
  keyLabel->setPosition(0.23f * rowSize.width, d);
  keyLabel->setColor(colourOfKey(key));
  valueLabel->setPosition(0.75f * rowSize.width, d);
  valueLabel->setColor(plat::Color3B::WHITE);
  row->addChild(keyLabel);
  row->addChild(valueLabel);
  if (key != kDeckCountKey) {
    if (plat::Sprite* chips = plat::Sprite::create(kChipsPicture)) {
      chips->setAnchorPoint(plat::Vec2(0, 0));
      chips->setPosition(valueLabel->getPositionX() - 3 * d, valueLabel->getPositionY());
      // A chip taller than the text would reach into the next row.
      const float chipHeight = chips->getContentSize().height;
      if (chipHeight > keyHeight) chips->setScale(keyHeight / chipHeight);
      row->addChild(chips);
    }
  }
  const std::string keyPicture = key + ".png";
  // The name test comes first, so the manifest is asked only for plain names. A key without a
  // picture there simply gets no icon.
  if (isPlainName(key) && plat::AssetManifest::getInstance()->picture(keyPicture)) {
    if (plat::Sprite* icon = plat::Sprite::create(keyPicture)) {
      icon->setPosition(0.1f * rowSize.width, 0.5f * rowSize.height);
      const float iconHeight = icon->getContentSize().height;
      const float rowPictureHeight = background ? background->getContentSize().height : rowSize.height;
      // Fills 95 percent of the row picture's height: a 95 high icon on a 50 high picture is
      // scaled by 0.5. The test keeps a zero height out of the division.
      if (iconHeight > 0) icon->setScale(0.95f * rowPictureHeight / iconHeight);
      row->addChild(icon);
    }
  }
  return row;
}
