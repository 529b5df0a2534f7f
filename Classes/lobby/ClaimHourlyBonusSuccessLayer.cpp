/*
 * Builds a full-window shade with a centred popup as the layer enters the scene, and takes the
 * whole layer away again when the player is done with it. Creation only stores the texts and sizes
 * the shade; onEnter() measures the texts, picks the font sizes and adds the children, so the
 * label and panel getters give null before that. An outside tap, the back key, the picture button
 * and HandleAdCallback() all end in close(), which detaches the layer from its parent.
 */
#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"

#include <new>
#include <utility>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "Classes/ui/UiHub.h"
#include "platform/Check.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBackgroundPicture = "inviteinfobg.png";
constexpr const char* kFramePicture = "transparentbg_new.png";
constexpr const char* kBuyPicture = "tvka_bonus_buychips.png";
// Alpha 239 of 255 is about 94 %, so the scene beneath shows through only faintly.
const plat::Color4B kShade(19, 44, 96, 239);
const plat::Color4B kYellow(255, 255, 0, 255);

// The width is fixed and the height left at 0, so the label grows with its wrapped lines. Its
// content height is then the real text height, which the fitting loop in onEnter() adds up.
plat::Label* wrapped(const std::string& text, float size, float width) {
  plat::Label* label = plat::Label::createWithTTF(text, kFont, size);
  label->setDimensions(width, 0);
  label->setAlignment(plat::TextHAlignment::CENTER, plat::TextVAlignment::CENTER);
  return label;
}

}  // namespace

ClaimHourlyBonusSuccessLayer::ClaimHourlyBonusSuccessLayer(const std::string& text, const std::string& text2)
    : text_(text), text2_(text2) {
  // Read before init(), which sizes the shade from it. onEnter() lays out from the same stored
  // value, so a later change of the visible size is not followed.
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
}

ClaimHourlyBonusSuccessLayer* ClaimHourlyBonusSuccessLayer::createClaimHourlyBonusSuccessLayer(
    const std::string& text, const std::string& text2) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* layer = new (std::nothrow) ClaimHourlyBonusSuccessLayer(text, text2);
  if (!layer || !layer->init()) {
    delete layer;
    return nullptr;
  }
  // The caller gets an autoreleased layer and must add it to a parent or retain it to keep it.
  layer->autorelease();
  return layer;
}

bool ClaimHourlyBonusSuccessLayer::init() {
  return initWithColor(kShade, visibleSize_.width, visibleSize_.height);
}

void ClaimHourlyBonusSuccessLayer::onEnter() {
  plat::LayerColor::onEnter();
  const float W = visibleSize_.width, H = visibleSize_.height;
  const Size P(0.9f * W, 0.55f * H);
  background_ = Scale9SpriteBase::scale9SpriteWithKey(kBackgroundPicture);
  if (!background_) return;
  background_->setContentSize(P);
  background_->setPosition(Vec2(0.5f * W, 0.5f * H));
  addChild(background_);
  plat::Scale9Sprite* frame = Scale9SpriteBase::scale9SpriteWithKey(kFramePicture);
  if (!frame) return;
  frame->setContentSize(P);
  // Child positions count from the parent's lower left corner, so half the size centres the frame
  // on the background.
  frame->setPosition(Vec2(P.width / 2, P.height / 2));
  background_->addChild(frame);
  const float I = frame->getContentSize().width;

  // The first pair of sizes whose texts fit the popup, else the last.
  const std::pair<float, float> tries[] = {
      {ScreenHelpers::GET_FONT_SIZE_LARGE(), ScreenHelpers::GET_FONT_SIZE_REGULAR()},
      {ScreenHelpers::GET_FONT_SIZE_REGULAR(), ScreenHelpers::GET_FONT_SIZE_SMALL()},
      {ScreenHelpers::GET_FONT_SIZE_SMALL(), ScreenHelpers::GET_FONT_SIZE_SMALLER()},
  };
  // Made only to learn the picture's height; the one shown is created again below. A missing
  // picture counts as height 0.
  SpriteBase* measure = SpriteBase::spriteWithKey(kBuyPicture);
  const float pictureHeight = measure ? measure->getContentSize().height : 0;
  float T = 0;
  for (const auto& sizes : tries) {
    title_ = wrapped(kTitle, sizes.first, 0.9f * I);
    message_ = wrapped(text_, sizes.second, 0.9f * I);
    // Margins of 10 above and below, a gap of 20 under the title and 30 above the picture. With a
    // title of 40, a message of 60 and a picture of 50 this is 10+40+20+60+30+50+10 = 220. If even
    // the last pair is too tall, T stays above P.height and the panel is taller than the frame.
    T = 10 + title_->getContentSize().height + 20 + message_->getContentSize().height + 30 + pictureHeight + 10;
    if (T <= P.height) break;
  }

  plat::Scale9Sprite* panel = Scale9SpriteBase::scale9SpriteWithKey(kFramePicture);
  if (!panel) return;
  panel->setContentSize(Size(I, T));
  panel->setPosition(Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
  frame->addChild(panel);
  panel_ = panel;

  // Anchored at the top centre, so the positions below name the upper edges. Their 10 and 20 are
  // the same margins as in T; change both places together.
  title_->setAnchorPoint(Vec2(0.5f, 1));
  title_->setPosition(Vec2(0.5f * I, T - 10));
  title_->setTextColor(kYellow);
  panel->addChild(title_);
  message_->setAnchorPoint(Vec2(0.5f, 1));
  message_->setPosition(Vec2(0.5f * I, T - 10 - title_->getContentSize().height - 20));
  message_->setTextColor(plat::Color4B::BLACK);
  panel->addChild(message_);

  if (SpriteBase* picture = SpriteBase::spriteWithKey(kBuyPicture)) {
    auto* item = plat::MenuItemSprite::create(picture, nullptr, [this](plat::Ref* sender) { buyChipsPressed(sender); });
    item->setAnchorPoint(Vec2(0.5f, 0));
    // The menu holds one item, so its position is where the item's bottom centre lands, 5 % of the
    // panel height above the lower edge.
    plat::Menu* menu = plat::Menu::create(item);
    menu->alignItemsHorizontallyWithPadding(10);
    menu->setPosition(Vec2(0.5f * I, 0.05f * T));
    panel->addChild(menu);
  }

  uikit::acceptPopupInput(
      this,
      [this](plat::Touch* touch) {
        // The bounding box is in this layer's coordinates, so the touch is converted to them
        // first.
        if (background_ && !background_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
          close();
      },
      [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void ClaimHourlyBonusSuccessLayer::onExit() {
  unscheduleAllCallbacks();
  plat::LayerColor::onExit();
}

void ClaimHourlyBonusSuccessLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stopped for each key, not just the back key, so that listeners further down do not react while
  // the popup is up.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close();
}

void ClaimHourlyBonusSuccessLayer::close() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Leaving the parent can drop the last reference; this one keeps the object alive until the
  // method returns. A layer that has no parent is left as it is.
  plat::RefPtr<ClaimHourlyBonusSuccessLayer> keep(this);
  if (getParent()) removeFromParentAndCleanup(true);
}

void ClaimHourlyBonusSuccessLayer::buyChipsPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  close();
  std::shared_ptr<UiHub> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->showShopScreen();
}

void ClaimHourlyBonusSuccessLayer::HandleAdCallback(const std::string& text) {
  // Compares the contents, so an empty text closes the popup too.
  if (text != kNotClickable) close();
}
