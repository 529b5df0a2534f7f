/*
 * Shows a panel of table controls at the left edge of a transparent, screen-sized layer. Entering
 * the scene builds the panel: texts from the view controller are split into rows, and the table
 * view then calls back for row counts, sizes and cells. Action rows come first, then one row per
 * text. Measuring an action row also sets buttonSize_, which the cell builders read, so measuring
 * has to come before building. Touches and key releases that reach the layer stop there, and
 * close() slides it away and gives the table layer its back button again.
 */
#include "Classes/table/SlidingMenu.h"

#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/StandUpToggle.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kLogTag = "SLIDINGMENU";
constexpr const char* kPlainFont = "helvetica.ttf";
constexpr const char* kBoldFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kButtonPicture = "tvka_ingame_backmenu.png";
constexpr const char* kPanelPicture = "tvka_ingame_backmenu_bg.png";
constexpr const char* kSeparatorPicture = "tvka_ingame_backmenu_seprator.png";
constexpr plat::Color3B kValueColour{0, 238, 237};
constexpr plat::Color3B kKeyColour{240, 255, 0};
// The cross the table layer shows in place of its back button.
constexpr int kCrossMenuTag = 10000000;

bool effectsOn() { return plat::UserDefault::getInstance()->getBoolForKey(SlidingMenu::kEffectsKey); }

// Turning effects off only changes a stored setting, so sounds that are already playing are
// stopped separately.
void stopTurnAndCurrentSound() {
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->stopPlayerTurnSound();
  sounds->stopCurrentSound();
}

plat::Label* plainLabel(const std::string& text, float size) {
  return plat::Label::createWithTTF(text, kPlainFont, size);
}

plat::Button* menuButton(const plat::Size& size) {
  plat::Button* button = plat::Button::create(kButtonPicture);
  if (!button) return nullptr;
  button->setScale9Enabled(true);
  // The button must stop adapting to its picture before it is given a size, or the requested size
  // would not hold.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  return button;
}

}  // namespace

// A null view is allowed and gives the menu an empty port, which leaves it with its action rows
// only.
SlidingMenu* SlidingMenu::createLayer(MainView* view) {
  TIVOKA_MAIN_THREAD_ONLY();
  return createLayer(view, view ? view->port() : TablePortRef());
}

SlidingMenu* SlidingMenu::createLayer(MainView*, TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* menu = new (std::nothrow) SlidingMenu();
  // The port is stored before the menu can enter a scene, because onEnter reads the table's texts
  // through it.
  if (menu) menu->port_ = std::move(port);
  if (!menu || !menu->init()) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

SlidingMenu::~SlidingMenu() = default;

// The layer has zero alpha, so it covers the whole screen without hiding the table.
bool SlidingMenu::init() {
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  return plat::LayerColor::initWithColor(plat::Color4B(255, 255, 255, 0), visible.width, visible.height);
}

void SlidingMenu::onEnter() {
  // The panel, row and label measurements all derive from visibleSize_, so it is read before
  // constructBackMenu runs.
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  plat::LayerColor::onEnter();
  constructBackMenu();

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claiming each touch that gets this far keeps the table beneath from reacting while the menu is
  // up.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    // Only the point where the touch ends is tested. The panel's bounding box is in this layer's
    // coordinates, hence the conversion by the layer and not by the panel.
    if (panel_ && !panel_->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) close();
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

// ---------------------------------------------------------------- building

void SlidingMenu::constructBackMenu() {
  // The count starts at the action rows and grows by one per text, so it stays equal to
  // kActionRows plus the size of rows_. Cell indexes are turned into rows_ indexes on that basis.
  rowCount_ = kActionRows;
  rows_.clear();
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  texts_ = view ? view->getTableBasicInfo() : std::vector<std::string>();
  for (const std::string& text : texts_) {
    ++rowCount_;
    auto row = std::make_unique<cellInfoTypeStruct>();
    // The first colon divides key from value, and later ones stay in the value: "Time:10:30" gives
    // "Time" and "10:30". A text without a colon becomes a key with an empty value, which is then
    // measured as a single line.
    const size_t colon = text.find(':');
    row->key = text.substr(0, colon);
    if (colon != std::string::npos) row->value = text.substr(colon + 1);
    rows_.push_back(std::move(row));
  }

  // Building again replaces the old panel, and its table view goes with it, so panels do not pile
  // up.
  if (panel_) panel_->removeFromParentAndCleanup(true);
  // On a 1000 by 600 screen the panel is 250 by 420. Its top is placed at 0.85 of the height, 510,
  // so its bottom is at 90.
  panelSize_ = plat::Size(0.25f * visibleSize_.width, 0.7f * visibleSize_.height);
  panel_ = plat::LayerColor::create(plat::Color4B(255, 255, 255, 0), panelSize_.width, panelSize_.height);
  // A colour layer ignores its anchor by default. With that turned off, the (0, 1) anchor makes
  // the position mean the top left corner.
  panel_->setIgnoreAnchorPointForPosition(false);
  panel_->setAnchorPoint(plat::Vec2(0, 1));
  // The table view uses this object as its data source, so rowCount_, rows_ and panelSize_ have to
  // be ready before it is created.
  tableView_ = plat::TableView::create(this, panelSize_);
  tableView_->setDirection(plat::TableView::Direction::VERTICAL);
  tableView_->setIgnoreAnchorPointForPosition(false);
  tableView_->setAnchorPoint(plat::Vec2(0, 1));
  tableView_->setPosition(0, panelSize_.height);
  tableView_->setDelegate(this);
  tableView_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  // The tag also serves as the z-order. The background is added later at the default order, so the
  // rows stay in front of it as long as this value is above 0.
  panel_->addChild(tableView_, kTableViewTag, kTableViewTag);
  panel_->setPosition(0, 0.85f * visibleSize_.height);
  addChild(panel_);

  if (plat::Scale9Sprite* background = plat::Scale9Sprite::create(kPanelPicture)) {
    background->setContentSize(panelSize_);
    background->setAnchorPoint(plat::Vec2(0, 1));
    background->setPosition(0, panelSize_.height);
    panel_->addChild(background);
  }
  panel_->setTag(kPanelTag);
  refreshMenuLayer();
}

// Rows are measured and built again from rows_. The texts themselves are not fetched again; only
// constructBackMenu does that.
void SlidingMenu::refreshMenuLayer() {
  if (tableView_) tableView_->reloadData();
}

// Gives the row's height and, for an action row, sets buttonSize_ as well. With a screen 1000 wide
// and a picture 50 high, the button is 200 by 60 and the row 60 + 20 = 80 high.
float SlidingMenu::getRowHeightForContentAtIndex(int index) {
  const float w = visibleSize_.width;
  if (index < kActionRows) {
    plat::Sprite* button = plat::Sprite::create(kButtonPicture);
    buttonSize_ = plat::Size(0.2f * w, 1.2f * (button ? button->getContentSize().height : 0.0f));
    return buttonSize_.height + 0.02f * w;
  }
  const size_t info = static_cast<size_t>(index - kActionRows);
  // An index past the last text takes no space.
  if (info >= rows_.size()) return 0;
  // A throwaway label is made just to measure one line of the font. With a line of 20 and a screen
  // 1000 wide, a row with a value is 40 + 15 = 55 high and one without is 35.
  const float keyHeight =
      plainLabel(rows_[info]->key, ScreenHelpers::GET_FONT_SIZE_SMALLER())->getContentSize().height;
  return (rows_[info]->value.empty() ? keyHeight : 2 * keyHeight) + 0.015f * w;
}

ssize_t SlidingMenu::numberOfCellsInTableView(plat::TableView*) { return rowCount_; }

plat::Size SlidingMenu::tableCellSizeForIndex(plat::TableView*, ssize_t idx) {
  return plat::Size(panelSize_.width, getRowHeightForContentAtIndex(static_cast<int>(idx)));
}

// Touching a row does nothing but log its index, or -1 for no cell; the controls inside the rows
// have their own handlers.
void SlidingMenu::tableCellTouched(plat::TableView*, plat::TableViewCell* cell) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kLogTag, "cell touched at index: %ld",
                                      static_cast<long>(cell ? cell->getIdx() : -1));
}

plat::Node* SlidingMenu::separator(const plat::Size& cell) const {
  plat::Scale9Sprite* line = plat::Scale9Sprite::create(kSeparatorPicture);
  if (!line) return nullptr;
  line->setContentSize(plat::Size(0.7f * panelSize_.width, line->getContentSize().height));
  // Half the line's own height puts its lower edge on the bottom of the cell.
  line->setPosition(cell.width / 2, line->getContentSize().height / 2);
  return line;
}

plat::TableViewCell* SlidingMenu::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  // This call is needed for more than the size: for an action row it refreshes buttonSize_, which
  // the button code below depends on.
  const plat::Size size(panelSize_.width, getRowHeightForContentAtIndex(static_cast<int>(idx)));
  cell->setContentSize(size);
  const float smaller = ScreenHelpers::GET_FONT_SIZE_SMALLER();

  if (idx == 0 || idx == 1) {
    plat::Button* button = menuButton(buttonSize_);
    if (button) {
      button->setPosition(plat::Vec2(size.width / 2, size.height / 2));
      if (idx == 0) {
        // The caption and icon follow the stored setting each time the row is built, so a rebuilt
        // row shows the current state.
        const bool on = effectsOn();
        plat::Label* text = plainLabel(on ? kMusicOn : kMusicOff, smaller);
        text->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
        text->setPosition(0.3f * buttonSize_.width, 0.5f * buttonSize_.height);
        // soundButtonPressed finds the caption by this tag; without it a press would change
        // nothing.
        button->addChild(text, 0, kSoundLabelTag);
        // The icon is kept in a member so that a press can change its picture without searching
        // the button. It may be null, which both places allow for.
        soundIcon_ = plat::Sprite::create(on ? kSoundOnPicture : kSoundOffPicture);
        if (soundIcon_) {
          soundIcon_->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
          soundIcon_->setPosition(0.83f * buttonSize_.width, 0.5f * buttonSize_.height);
          soundIcon_->setScale(1.5f);
          button->addChild(soundIcon_.get());
        }
        button->addTouchEventListener(
            [this](plat::Ref* sender, plat::Widget::TouchEventType type) { soundButtonPressed(sender, type); });
      } else {
        plat::Label* text = plat::Label::createWithTTF(kBackToLobby, kBoldFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
        text->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
        text->setPosition(buttonSize_.width / 2, buttonSize_.height / 2);
        button->addChild(text);
        button->addTouchEventListener(
            [this](plat::Ref* sender, plat::Widget::TouchEventType type) { leaveButtonPressed(sender, type); });
      }
      cell->addChild(button);
    }
  } else if (idx == 2) {
    // createMenuItemButton anchors the menu at its centre, so half the cell's size centres it.
    plat::Menu* standUp = createMenuItemButton();
    standUp->setPosition(size.width / 2, size.height / 2);
    cell->addChild(standUp);
  } else if (static_cast<size_t>(idx - kActionRows) < rows_.size()) {
    const cellInfoTypeStruct& row = *rows_[static_cast<size_t>(idx - kActionRows)];
    plat::Label* value = plainLabel(row.value, smaller);
    plat::Label* key = plainLabel(row.key, smaller);
    value->setAnchorPoint(plat::Vec2(0, 0));
    key->setAnchorPoint(plat::Vec2(0, 0));
    value->setColor(kValueColour);
    key->setColor(kKeyColour);
    // Both labels are anchored bottom left and centred by hand. In a 55 high row with 20 high text
    // on a 1000 wide screen, the value starts at 2.2 and the key at 28, so the key stands above
    // its value.
    value->setPosition(size.width / 2 - value->getContentSize().width / 2, 0.04f * size.height);
    key->setPosition(size.width / 2 - key->getContentSize().width / 2,
                     key->getContentSize().height + 0.008f * visibleSize_.width);
    cell->addChild(value);
    cell->addChild(key);
  }
  if (plat::Node* line = separator(size)) cell->addChild(line);
  return cell;
}

// Builds the stand-up control as a one-item menu with a tick box. buttonSize_ must already be set,
// which tableCellAtIndex sees to by measuring the row first.
plat::Menu* SlidingMenu::createMenuItemButton() {
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  // Without a view the box starts unticked.
  const bool standing = view && view->isStandUpPressed();
  plat::Scale9Sprite* pictures[2] = {};
  const int pictureTags[2] = {standup::kNormalTag, standup::kSelectedTag};
  const int checkTags[2] = {standup::kCheckTag, standup::kCheckSelectedTag};
  // The normal and pressed pictures each need their own caption and tick, since a node can have
  // only one parent. Both start in the same state and carry separate tags.
  for (int k = 0; k < 2; ++k) {
    plat::Scale9Sprite* picture = plat::Scale9Sprite::create(kButtonPicture);
    // An empty sprite stands in for a missing picture, so the item still has two sized images to
    // hold the caption and tick.
    if (!picture) picture = plat::Scale9Sprite::create();
    picture->setContentSize(buttonSize_);
    picture->setTag(pictureTags[k]);
    // The pressed picture is slightly smaller, so the button seems to sink under the finger.
    if (k == 1) picture->setScale(0.95f);
    plat::Label* text = plainLabel(kStandUpText, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
    // A height of 0 lets the caption wrap within half the button's width and grow as tall as it
    // needs.
    text->setDimensions(buttonSize_.width / 2, 0);
    text->setAnchorPoint(plat::Vec2(0, 0));
    text->setPosition(0.017f * visibleSize_.width, 0.013f * visibleSize_.width);
    picture->addChild(text);
    if (plat::Sprite* check = plat::Sprite::create(standing ? kChecked : kUnchecked)) {
      // On a 1000 wide screen the caption starts at 17 and is 100 wide, so the tick's centre is at
      // 17 + 100 + 50 = 167 of the button's 200.
      check->setPosition(text->getPositionX() + text->getContentSize().width + 0.05f * visibleSize_.width,
                         picture->getContentSize().height / 2);
      picture->addChild(check, 0, checkTags[k]);
    }
    pictures[k] = picture;
  }
  auto* item = plat::MenuItemSprite::create(pictures[0], pictures[1], [this](plat::Ref* sender) {
    standUpForNextRoundPressed(sender);
  });
  item->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  item->setPosition(buttonSize_.width / 2, buttonSize_.height / 2);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(buttonSize_);
  // As with the panel, the anchor counts only once this is turned off; the caller relies on it to
  // centre the menu.
  menu->setIgnoreAnchorPointForPosition(false);
  menu->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  return menu;
}

// ---------------------------------------------------------------- actions

void SlidingMenu::soundButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type) {
  // The button reports several stages of a touch. Acting only on the end of a press makes one tap
  // switch the setting once.
  if (type != plat::Widget::TouchEventType::ENDED) return;
  auto* button = dynamic_cast<plat::Node*>(sender);
  auto* text = button ? button->getChildByTag<plat::Label*>(kSoundLabelTag) : nullptr;
  // Leaving before the setting is touched keeps the caption and the stored value in step.
  if (!text) return;
  const bool wasOn = effectsOn();
  if (wasOn) {
    text->setString(kMusicOff);
    stopTurnAndCurrentSound();
  } else {
    text->setString(kMusicOn);
  }
  if (soundIcon_) soundIcon_->setTexture(wasOn ? kSoundOffPicture : kSoundOnPicture);
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setBoolForKey(kEffectsKey, !wasOn);
  // Flushing writes the choice out at once, so it does not depend on a later save.
  store->flush();
}

void SlidingMenu::leaveButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type != plat::Widget::TouchEventType::ENDED) return;
  GamePlayLayer::leaveTableForLobby(port_);
}

void SlidingMenu::standUpForNextRoundPressed(plat::Ref* sender) { standup::toggle(sender, kChecked, kUnchecked, port_); }

void SlidingMenu::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // Every key release is stopped, not just the back key, so listeners further down do not act on
  // keys while the menu is up.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close();
}

void SlidingMenu::close() {
  // Taps or back keys during the slide are ignored; a second sequence would run the closing steps
  // again.
  if (!panel_ || closing_) return;
  closing_ = true;
  // The whole layer moves, not just the panel. With a 250 wide panel it ends at x = -250, which
  // takes the panel just past the left edge.
  runAction(plat::Sequence::create(
      plat::MoveTo::create(kSlideSec, plat::Vec2(-panel_->getBoundingBox().size.width, 0)),
      plat::CallFunc::create([this] {
        // Removal may drop the last reference to the menu, so this one keeps it alive until the
        // callback is done.
        plat::RefPtr<SlidingMenu> keepAlive(this);
        // The table layer is reached through getParent(), so its back button, cross and open flag
        // must be put right before the menu is removed. Under another kind of parent these steps
        // are skipped and the menu is still removed.
        if (auto* table = dynamic_cast<GamePlayLayer*>(getParent())) {
          table->showBackButton();
          table->removeChildByTag(kCrossMenuTag, true);
          table->setSlidingMenuOpen(false);
        }
        removeFromParentAndCleanup(true);
      })));
}
