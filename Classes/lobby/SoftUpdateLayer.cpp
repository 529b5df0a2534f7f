/*
 * Puts up a full-screen update prompt and takes it down again on a cross press, a touch outside
 * the banner or the back key. createLayer passes a new layer to made, whose init checks the texts
 * and joins the host picked in setUp; entering the scene then builds the pictures, buttons and
 * listeners. The update button calls the hub through port() and leaves the prompt up. The cross
 * hangs on the prompt itself, while the glow, banner and title hang on the dim layer.
 */
#include "Classes/lobby/SoftUpdateLayer.h"

#include <new>
#include <utility>

#include "Classes/lobby/LobbyHub.h"
#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
// The button's text in the dark olive the code popup gives the same light
// button picture.
constexpr plat::Color3B kUpdateTextColour{81, 114, 6};

}  // namespace

SoftUpdateLayer::SoftUpdateLayer() { setUp(); }

void SoftUpdateLayer::setUp() {
  plat::Layer::init();
  visible_ = plat::Director::getInstance()->getVisibleSize();
  dimLayer_ = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239), visible_.width, visible_.height);
  // Held by hand because create returns an autoreleased node and the layer becomes a child only
  // later, in init. The destructor's release pairs with this one, also when init refuses the texts
  // and the prompt is deleted.
  dimLayer_->retain();
  // The running screen, or the table layer while a table is shown.
  parent_ = ScreenHelpers::getDialogHostLayer();
}

SoftUpdateLayer::SoftUpdateLayer(std::weak_ptr<SettingsPort> port) : LobbyScreen(std::move(port)) { setUp(); }

SoftUpdateLayer::~SoftUpdateLayer() { dimLayer_->release(); }

SoftUpdateLayer* SoftUpdateLayer::createLayer(std::vector<std::string> texts) {
  TIVOKA_MAIN_THREAD_ONLY();
  return made(new (std::nothrow) SoftUpdateLayer(), std::move(texts));
}

SoftUpdateLayer* SoftUpdateLayer::createLayer(std::weak_ptr<SettingsPort> port, std::vector<std::string> texts) {
  TIVOKA_MAIN_THREAD_ONLY();
  return made(new (std::nothrow) SoftUpdateLayer(std::move(port)), std::move(texts));
}

// Takes ownership of a freshly constructed layer, which may be null after the nothrow new. On
// success the autorelease pool takes over that first reference, so a host that added the layer in
// init is left as its owner.
SoftUpdateLayer* SoftUpdateLayer::made(SoftUpdateLayer* layer, std::vector<std::string> texts) {
  if (layer && layer->init(std::move(texts))) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool SoftUpdateLayer::init(std::vector<std::string> texts) {
  // The first text is only stored for getFirstText, the second is the banner picture's address,
  // and further texts are ignored.
  if (texts.size() < 2) return false;
  firstText_ = texts[0];
  bannerAddress_ = texts[1];
  setTag(kTag);
  addChild(dimLayer_);
  setLocalZOrder(kDepth);
  // Attaching comes last because a host already on screen can run onEnter inside addChild, and
  // onEnter needs the address and the dim layer in place. If the host already has a child with
  // this tag, or there is no host, init still succeeds: the caller gets a layer that is not shown
  // and that the pool frees unless something retains it.
  if (parent_ && !parent_->getChildByTag(kTag)) parent_->addChild(this, kDepth, kTag);
  return true;
}

void SoftUpdateLayer::onEnter() {
  plat::Layer::onEnter();
  // The banner does not exist yet at this point, so the callback looks it up by tag when a touch
  // arrives. Without a banner a touch closes nothing.
  uikit::swallowPopupTouches(dimLayer_, [this](plat::Touch* touch) {
    auto* banner = dynamic_cast<plat::Sprite*>(dimLayer_->getChildByTag(kBannerTag));
    if (banner && popupkit::endsOutside(banner, touch)) {
      // Removal can drop the last reference while this callback is still running, so the local
      // pointer holds the layer until the block ends. The back key and the cross do the same.
      plat::RefPtr<SoftUpdateLayer> keep(this);
      removeFromParentAndCleanup(true);
    }
  });
  addCrossButton();
  // Glow, banner and title share one depth inside the dim layer, so the order of these calls is
  // the drawing order: the glow has to come before the banner.
  addBackGlow();
  addBanner();
  addTitle();
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void SoftUpdateLayer::onExit() { plat::Layer::onExit(); }

void SoftUpdateLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) {
    plat::RefPtr<SoftUpdateLayer> keep(this);
    removeFromParentAndCleanup(true);
  }
}

void SoftUpdateLayer::addCrossButton() {
  plat::Sprite* cross = popupkit::sprite("tvka_bonus_cross.png");
  plat::Button* button = plat::Button::create("transparentbg_new.png", "transparentbg_new.png", "transparentbg_new.png");
  if (!button) button = plat::Button::create();
  button->setScale9Enabled(true);
  const Size crossSize = cross->getContentSize();
  // The button is half as large again as the picture, which widens the area a finger can hit: a 40
  // by 40 cross gets a 60 by 60 button with the cross in its centre.
  button->setContentSize(Size(1.5f * crossSize.width, 1.5f * crossSize.height));
  cross->setPosition(0.5f * button->getContentSize().width, 0.5f * button->getContentSize().height);
  button->addChild(cross);
  button->setPosition(Vec2(0.95f * visible_.width, 0.95f * visible_.height));
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { crossButtonPressed(sender, type); });
  addChild(button, 1, kCrossTag);
}

void SoftUpdateLayer::crossButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (type != plat::Widget::TouchEventType::ENDED) return;
  plat::RefPtr<SoftUpdateLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void SoftUpdateLayer::addBackGlow() {
  plat::Sprite* glow = popupkit::sprite("tvka_glowbg.png");
  glow->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
  const float height = glow->getContentSize().height;
  // Scales the glow so that its height equals the screen's width: a 500 high picture on a 1000
  // wide screen is doubled. The test avoids dividing by zero for an empty picture.
  if (height > 0) glow->setScale(visible_.width / height);
  dimLayer_->addChild(glow);
}

void SoftUpdateLayer::addBanner() {
  plat::Sprite* banner = popupkit::sprite("Soft_update_banner.png");
  banner->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
  dimLayer_->addChild(banner, 0, kBannerTag);
  popupkit::loadPictureInto(port(), banner, bannerAddress_, bannerAddress_, 0);

  const float p = 0.007f * visible_.width;
  const float large = ScreenHelpers::GET_FONT_SIZE_LARGE();
  plat::Label* label = popupkit::label(kUpdateText, kTitleFont, large, kUpdateTextColour);
  const Size labelSize = label->getContentSize();
  plat::Scale9Sprite* normal = popupkit::scale9("tvka_invite_submitcode.png");
  normal->setContentSize(Size(labelSize.width + 3 * p, labelSize.height + 4 * p));
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setPosition(0.5f * normal->getContentSize().width, 0.5f * normal->getContentSize().height);
  normal->addChild(label);
  plat::Scale9Sprite* pressed = popupkit::scale9("tvka_invite_submitcode.png");
  // The pressed picture has one unit of p less padding each way, so the button seems to sink. Its
  // text shrinks by the ratio of the widths: with p 7 and a 200 wide label, 214 / 221 gives about
  // 97 percent of the font size.
  pressed->setContentSize(Size(labelSize.width + 2 * p, labelSize.height + 3 * p));
  plat::Label* pressedLabel = popupkit::label(
      kUpdateText, kTitleFont, large * pressed->getContentSize().width / normal->getContentSize().width,
      kUpdateTextColour);
  pressedLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  pressedLabel->setPosition(0.5f * pressed->getContentSize().width, 0.5f * pressed->getContentSize().height);
  pressed->addChild(pressedLabel);

  const Size menuSize = normal->getContentSize();
  auto* item = plat::MenuItemSprite::create(normal, pressed, [this](plat::Ref* sender) { updateButtonpressed(sender); });
  item->setPosition(0.5f * menuSize.width, 0.5f * menuSize.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(menuSize);
  menu->setIgnoreAnchorPointForPosition(false);
  menu->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The menu is placed by its centre, three quarters along the banner and p above its lower edge,
  // so a button taller than 2p hangs partly below the picture.
  menu->setPosition(0.75f * banner->getContentSize().width, p);
  banner->addChild(menu, 0, kUpdateMenuTag);
}

void SoftUpdateLayer::addTitle() {
  plat::Label* title = popupkit::label(kTitle, kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setPosition(0.5f * visible_.width, 0.93f * visible_.height);
  dimLayer_->addChild(title);
}

void SoftUpdateLayer::updateButtonpressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "SoftUpdateLayer", "UPDATE BUTTON PRESSED");
  // The local shared pointer keeps the hub alive for the length of the call. When the hub is
  // already gone the press does nothing more.
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->softUpdate();
}
