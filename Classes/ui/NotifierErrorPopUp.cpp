/*
 * Shows a brief text notice that removes itself. The constructor makes the veil and clears an
 * older notice, init() attaches the new one to the host layer, and the first onEnter() vibrates,
 * builds the box under the veil and starts the removal timer. The timer, the back key and a touch
 * outside the box all end in removal with clean-up, so whichever comes first wins.
 */
#include "Classes/ui/NotifierErrorPopUp.h"

#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;

namespace {
constexpr const char* kPanelPicture = "tvka_popup.png";
constexpr const char* kCloseBackground = "transparentbg_new.png";
constexpr const char* kClosePicture = "tvka_bonus_cross.png";
constexpr const char* kFont = "fonts/Gudea-Bold.ttf";
// Out of 255, so the white veil is about 39% opaque.
constexpr uint8_t kVeilAlpha = 100;

// One image of the close button: the cross on a clear panel twice as wide.
plat::Node* closeImage(float crossHeightFactor) {
  plat::Sprite* cross = plat::Sprite::create(kClosePicture);
  plat::Scale9Sprite* background = plat::Scale9Sprite::create(kCloseBackground);
  // A missing cross leaves the plain background at its own size; a missing background gives null,
  // which build() tests before making the button.
  if (!cross || !background) return background;
  const Size crossSize = cross->getContentSize();
  background->setPreferredSize(Size(crossSize.width * 2.0f, crossSize.height));
  // With a 40 by 40 cross the panel is 80 by 40 and the cross sits at x 40, its middle. A factor
  // of 0.7 puts it at y 28 and 0.5 at y 20, so the pressed image is 8 lower.
  cross->setPosition(crossSize.width, crossSize.height * crossHeightFactor);
  background->addChild(cross);
  return background;
}
}  // namespace

void NotifierErrorPopUp::createNotifierErrorPopUp(const std::string& message) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getDialogHostLayer();
  if (!host) return;
  auto* notice = new NotifierErrorPopUp(message, host);
  // init() itself attaches the notice to the host, whose reference then keeps it alive;
  // autorelease gives up the creator's own. If init() fails nothing else owns the notice, hence
  // the plain delete.
  if (notice->init()) {
    notice->autorelease();
  } else {
    delete notice;
  }
}

NotifierErrorPopUp::NotifierErrorPopUp(const std::string& message, plat::Node* host)
    : host_(host), message_(message) {
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  veil_ = plat::LayerColor::create(plat::Color4B(255, 255, 255, kVeilAlpha), visibleSize_.width,
                                   visibleSize_.height);
  // The veil joins the tree only in build(), so without this reference the autorelease pool could
  // free it before then. The destructor gives the reference back, which keeps veil_ valid for the
  // notice's whole life.
  veil_->retain();
  // Looked up by tag before the new notice is attached, so the search cannot find the new one.
  if (plat::Node* older = host_->getChildByTag(kTag)) older->removeFromParentAndCleanup(true);
}

NotifierErrorPopUp::~NotifierErrorPopUp() {
  if (veil_) veil_->release();
}

bool NotifierErrorPopUp::init() {
  if (!plat::Layer::init()) return false;
  host_->addChild(this, kDepth);
  setTag(kTag);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void NotifierErrorPopUp::onEnter() {
  plat::Layer::onEnter();
  // Entering the scene again must not add the veil twice, vibrate again or start a second timer.
  if (built_) return;
  built_ = true;
  GameSoundManager::getInstance()->playVibration();
  build();
  removeSelf();
}

void NotifierErrorPopUp::build() {
  addChild(veil_);

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claiming every touch, inside the box or not, is what swallows it and lets onTouchEnded run for
  // it.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    plat::Node* box = veil_->getChildByTag(kBoxTag);
    // The box is a child of the veil, so its bounding box is in veil coordinates and the touch
    // must be converted to them. If window and visible size are both 1000 by 600, the box spans x
    // 220 to 780 and y 168 to 492: a touch ending at (100, 300) closes the notice, one at (500,
    // 300) does not.
    if (box && !box->getBoundingBox().containsPoint(veil_->convertToNodeSpace(touch->getLocation())))
      close();
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, veil_);

  const Size window = plat::Director::getInstance()->getWinSize();
  const Size boxSize(window.width * 0.56f, window.height * 0.54f);
  box_ = plat::Scale9Sprite::create(kPanelPicture);
  // An empty sprite stands in when the picture cannot be loaded, so the text still has a parent.
  if (!box_) box_ = plat::Scale9Sprite::create();
  box_->setPreferredSize(boxSize);
  box_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  box_->setTag(kBoxTag);
  box_->setPosition(visibleSize_.width * 0.5f, visibleSize_.height * 0.55f);
  veil_->addChild(box_);

  // Built but never shown.
  plat::Node* normal = closeImage(0.7f);
  plat::Node* pressed = closeImage(0.5f);
  if (normal) {
    auto* item = plat::MenuItemSprite::create(normal, pressed, [this](plat::Ref* sender) { backButton(sender); });
    item->setPosition(boxSize.width * 0.95f, boxSize.height * 0.9f);
    plat::Menu* menu = plat::Menu::create(item);
    menu->setPosition(0, 0);
    menu->setVisible(false);
    box_->addChild(menu);
  }

  // The height of 0 leaves the label free to grow downwards as the message wraps at 85% of the box
  // width.
  plat::Label* text = plat::Label::createWithSystemFont(message_, kFont, ScreenHelpers::GET_FONT_SIZE_LARGE(),
                                                        Size(boxSize.width * 0.85f, 0),
                                                        plat::TextHAlignment::CENTER);
  text->setColor(plat::Color3B(255, 255, 255));
  text->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  text->setPosition(boxSize.width * 0.5f, boxSize.height * 0.5f);
  box_->addChild(text);
}

void NotifierErrorPopUp::removeSelf() {
  // With clean-up, so the notice's listeners and actions go with it.
  runAction(plat::Sequence::create(plat::DelayTime::create(kShownSec), plat::RemoveSelf::create(true)));
}

void NotifierErrorPopUp::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops every key, not only back, so listeners after this one do not react while the notice is
  // up.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close();
}

void NotifierErrorPopUp::backButton(plat::Ref*) { close(); }

void NotifierErrorPopUp::close() {
  TIVOKA_MAIN_THREAD_ONLY();
  // close() runs from lambdas held by the notice's own listeners and button, so the notice must
  // outlive its removal until the call returns.
  plat::RefPtr<NotifierErrorPopUp> keep(this);
  removeFromParentAndCleanup(true);
}

void NotifierErrorPopUp::onExit() {
  uikit::removeListenersOf(this);
  plat::Layer::onExit();
}
