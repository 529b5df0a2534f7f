/*
 * Turns touches into item callbacks. The listener built in Menu::initWithArray asks itemForTouch
 * which item lies under the finger, moves the selected state from item to item, and on release
 * calls activate, which runs the callback. Items show their pictures as children with the lower
 * left corner at (0, 0) and take their content size from them, and that size is the box a touch is
 * tested against. tracking_ and selectedItem_ carry one touch from its start to its end, so code
 * that takes items or the menu away must keep them in step.
 */
#include "platform/engine/Menu.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

namespace plat {

// --- MenuItem

MenuItem* MenuItem::create(Callback callback) {
  MenuItem* item = createNode<MenuItem>();
  item->setCallback(std::move(callback));
  return item;
}

// The middle anchor makes an item's position its centre, which the align methods count on.
// Cascading lets a fade or tint on the item reach its pictures, which are children.
bool MenuItem::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

void MenuItem::activate() {
  if (!enabled_) return;
  RefPtr<MenuItem> keep(this);  // the callback may remove the item
  if (callback_) {
    // Runs a copy, because the callback may call setCallback on this item and so replace the
    // function while it is running.
    Callback cb = callback_;
    cb(this);
  }
}

// --- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
  auto* item = createNode<MenuItemLabel>();
  item->setCallback(std::move(callback));
  item->setLabel(label);
  return item;
}

void MenuItemLabel::setLabel(Node* label) {
  if (label_) removeChild(label_, true);
  label_ = label;
  if (!label) return;
  label->setAnchorPoint(Vec2::ZERO);
  label->setPosition(Vec2::ZERO);
  addChild(label);
  // The touch box is measured here, once. A label whose text changes later needs setString on the
  // item, which measures again.
  setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
  if (auto* label = dynamic_cast<Label*>(label_)) {
    label->setString(text);
    setContentSize(label->getContentSize());
  }
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Compared before the base class changes enabled_. Without the test, disabling twice would save
  // the disabled colour as enabledColor_ and the label would never get its own colour back.
  if (enabled_ != enabled && label_) {
    if (!enabled) {
      enabledColor_ = label_->getColor();
      label_->setColor(disabledColor_);
    } else {
      label_->setColor(enabledColor_);
    }
  }
  MenuItem::setEnabled(enabled);
}

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
  return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
  auto* item = new MenuItemSprite();
  if (item->initWithImages(normal, selected, disabled, std::move(callback))) {
    // Handed to the autorelease pool only after a successful init, so the delete below never meets
    // a pending release.
    item->autorelease();
    return item;
  }
  delete item;
  return nullptr;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
  if (!normal || !MenuItem::init()) return false;
  setCallback(std::move(callback));
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replace(Node*& slot, Node* image, int z) {
  // Setting the same picture again must stop here: removing it first could free the very node
  // about to be added.
  if (slot == image) return;
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    image->setAnchorPoint(Vec2::ZERO);
    image->setPosition(Vec2::ZERO);
    addChild(image, z);
  }
  updateShown();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replace(normal_, image, 0);
  // Only the normal picture sets the item's size; the selected and disabled ones leave the touch
  // box as it is.
  if (image) setContentSize(image->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replace(selectedImage_, image, 0); }
void MenuItemSprite::setDisabledImage(Node* image) { replace(disabled_, image, 0); }

// Leaves one picture visible. A missing picture falls back to the normal one: an item disabled
// while selected, with no disabled picture, shows normal_, since the selected picture also needs
// enabled_.
void MenuItemSprite::updateShown() {
  Node* shown = normal_;
  if (!enabled_ && disabled_) shown = disabled_;
  if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
  for (Node* n : {normal_, selectedImage_, disabled_})
    if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
  // The base class goes first because updateShown reads the flag it sets; unselected and
  // setEnabled keep the same order.
  MenuItem::selected();
  updateShown();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateShown();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateShown();
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
  return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
  Sprite* normal = Sprite::create(normalFile);
  if (!normal) return nullptr;
  // A selected or disabled picture that fails to load is passed on as null, and the item then
  // shows its normal picture in that state.
  Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
  Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
  auto* item = new MenuItemImage();
  if (item->initWithImages(normal, selected, disabled, std::move(callback))) {
    item->autorelease();
    return item;
  }
  delete item;
  return nullptr;
}

// --- MenuItemToggle

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
  auto* toggle = createNode<MenuItemToggle>();
  toggle->setCallback(std::move(callback));
  for (MenuItem* item : items)
    if (item) toggle->addSubItem(item);
  toggle->setSelectedIndex(0);
  return toggle;
}

MenuItemToggle::~MenuItemToggle() {
  // Gives back the references taken in addSubItem. The shown item's second reference, held as a
  // child, is dropped by Node's destructor afterwards.
  for (MenuItem* item : items_) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
  // Only the shown sub-item is a child, so the others live by this reference alone.
  item->retain();
  items_.push_back(item);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= items_.size()) return;
  if (MenuItem* current = getSelectedItem())
    if (current->getParent() == this) removeChild(current, false);
  index_ = index;
  MenuItem* item = items_[index];
  item->setAnchorPoint(Vec2::ZERO);
  item->setPosition(Vec2::ZERO);
  addChild(item);
  setContentSize(item->getContentSize());
}

MenuItem* MenuItemToggle::getSelectedItem() const {
  return index_ < items_.size() ? items_[index_] : nullptr;
}

void MenuItemToggle::activate() {
  if (!enabled_) return;
  // Moves on before calling back, so the callback reads the new index. With three items, index 2
  // goes to (2 + 1) % 3 = 0. The empty test also keeps the modulo from dividing by zero. The
  // sub-items' own callbacks are not run.
  if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Reaches the hidden sub-items too, so one shown later has the right state.
  for (MenuItem* item : items_) item->setEnabled(enabled);
}

// --- Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  if (menu->initWithArray(items)) {
    menu->autorelease();
    return menu;
  }
  delete menu;
  return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  // Like the engine's menu: its lower left corner at the middle of the
  // visible area, so items at (0, 0) show in the middle of the screen.
  Size size = Director::getInstance()->getVisibleSize();
  setPosition(Vec2(size.width / 2, size.height / 2));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  // Later items get a higher z, so they draw on top and itemForTouch meets them first. Skipped
  // nulls use no number: A, null, B get 0 and 1.
  int z = 0;
  for (MenuItem* item : items)
    if (item) addChild(item, z++);

  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* touch, Event*) {
    // While one finger is tracked a second is declined, so selectedItem_ belongs to a single
    // touch.
    if (!enabled_ || tracking_ || !isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
  };
  listener_->onTouchMoved = [this](Touch* touch, Event*) {
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    // May become null when the finger slides off. The touch stays claimed, and sliding back
    // selects the item again.
    selectedItem_ = item;
    if (item) item->selected();
  };
  listener_->onTouchEnded = [this](Touch*, Event*) {
    tracking_ = false;
    // The callback may remove the menu, and this reference keeps it alive until the handler
    // returns.
    RefPtr<Menu> keep(this);
    if (MenuItem* item = selectedItem_) {
      // Cleared, and the item unselected, before activate, so whatever the callback does finds no
      // selection left over.
      selectedItem_ = nullptr;
      item->unselected();
      item->activate();
    }
  };
  listener_->onTouchCancelled = [this](Touch*, Event*) {
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
  };
  // Paused until the menu enters the running scene.
  EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

void Menu::setSwallowTouches(bool swallow) {
  if (listener_) listener_->setSwallowTouches(swallow);
}

Menu::~Menu() {
  if (listener_) listener_->release();
}

void Menu::onExit() {
  // A touch cut off by leaving the scene must not leave tracking_ set, or onTouchBegan would
  // refuse touches once the menu is back.
  tracking_ = false;
  selectedItem_ = nullptr;
  Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
  // selectedItem_ holds no reference, so it is dropped before the child can be freed; the end of
  // the touch then activates nothing.
  if (child == selectedItem_) selectedItem_ = nullptr;
  Layer::removeChild(child, cleanup);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
  const auto& children = getChildren();
  // From the last child back, because the list is sorted by z and the last is drawn on top. An
  // empty list skips the loop.
  for (size_t i = children.size(); i-- > 0;) {
    auto* item = dynamic_cast<MenuItem*>(children[i]);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // Testing in the item's own space takes in scale and rotation: a 100 by 40 item at scale 2
    // answers over 200 by 80.
    Vec2 local = item->convertToNodeSpace(touch->getLocation());
    const Size& s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

}  // namespace plat

namespace plat {

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  // Starts one padding short, since the loop adds one per child but there is one gap fewer. Widths
  // 40 and 60 with padding 5 give 105, so x starts at -52.5 and the centres fall at -32.5 and
  // 22.5.
  float width = -padding;
  for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
  float x = -width / 2.0f;
  for (Node* child : getChildren()) {
    float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(x + w / 2.0f, 0);
    x += w + padding;
  }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  float height = -padding;
  for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
  // Works down from the top, so the first child is the highest. Heights 30 and 50 with padding 10
  // give 90, and centres at 30 and -20.
  float y = height / 2.0f;
  for (Node* child : getChildren()) {
    float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(0, y - h / 2.0f);
    y -= h + padding;
  }
}

}  // namespace plat
