/*
 * Builds and shows a dialog with the user's picture, a text and a Facebook login button.
 * createAndShowPopUpDialog passes a new popup to shown, which has build assemble the whole tree
 * and then adds it to the host layer. Entering the scene raises the popup and plays a short
 * bounce. The login button goes to the hub, while a touch that ends outside the box or the back
 * key leads to removeDialog.
 */
#include "Classes/lobby/TivokaPopupLayer.h"

#include <climits>

#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kPlainFont = "helvetica.ttf";
constexpr const char* kBoldFont = "fonts/Gudea-Bold.ttf";

}  // namespace

TivokaPopupLayer* TivokaPopupLayer::createAndShowPopUpDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  return shown(new (std::nothrow) TivokaPopupLayer());
}

TivokaPopupLayer* TivokaPopupLayer::createAndShowPopUpDialog(std::weak_ptr<FriendsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return shown(new (std::nothrow) TivokaPopupLayer(std::move(port)));
}

// Owns the popup until it is built: a failed build is deleted here and the caller gets null. After
// a good build the pool takes the first reference and the host's addChild adds its own, which
// keeps the popup alive while it is shown.
TivokaPopupLayer* TivokaPopupLayer::shown(TivokaPopupLayer* popup) {
  if (!popup || !popup->build()) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  popup->parent_->addChild(popup);
  return popup;
}

bool TivokaPopupLayer::build() {
  if (!plat::Layer::init()) return false;
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  backdrop_ = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239), visibleSize_.width, visibleSize_.height);
  backdrop_->setTag(kBackdropTag);
  // The running screen, or the table layer while a table is shown.
  parent_ = ScreenHelpers::getDialogHostLayer();
  // Leaving here or at the box test is harmless to the backdrop: it is not a child yet and belongs
  // to the autorelease pool.
  if (!parent_) return false;
  box_ = plat::Scale9Sprite::create("inviteinfobg.png");
  if (!box_) return false;
  box_->setContentSize(plat::Size(0.75f * visibleSize_.width, 0.7f * visibleSize_.height));
  box_->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  box_->setTag(kBoxTag);
  box_->setPosition(0.5f * visibleSize_.width, 0.55f * visibleSize_.height);
  backdrop_->addChild(box_);
  // The backdrop becomes this layer's child inside this call, and the touch listener registered
  // next is bound to the backdrop, so the two calls stay in this order.
  createAndShowPopUp();
  acceptTouchesOnPopUp();
  return true;
}

void TivokaPopupLayer::createAndShowPopUp() {
  const plat::Size box = box_->getContentSize();
  std::shared_ptr<FriendsPort> hub = port();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  plat::Sprite* avatar = hub ? hub->getSpriteForId(mine ? mine->GetJid().BareJid().Str() : std::string()) : nullptr;
  // Covers both a missing hub and a hub that returns no sprite. The default picture can fail to
  // load as well, which is why the code below still tests for null.
  if (!avatar) avatar = plat::Sprite::create(LobbyHub::kDefaultAvatar);

  if (plat::Sprite* frame = plat::Sprite::create("Blue_thumb.png")) {
    // The radius comes from the frame's width: a 100 wide frame gives 60. The cast drops any
    // fraction for the mask only, so 66.6 becomes a mask of 66 while the avatar is still scaled
    // from 66.6.
    const float r = 0.6f * frame->getBoundingBox().size.width;
    plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(r)));
    if (avatar) {
      avatar->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
      const plat::Size size = avatar->getBoundingBox().size;
      // Width and height are scaled separately, so any picture becomes a square slightly wider
      // than the circle and leaves no gap at its edge. With a radius of 60, a 200 wide picture is
      // scaled by 120 / 190 to about 126. An empty picture is left unscaled to avoid dividing by
      // zero.
      if (size.width > 0 && size.height > 0) avatar->setScale(2 * r / (0.95f * size.width), 2 * r / (0.95f * size.height));
      avatar->setPosition(0, 0);
      mask->addChild(avatar);
    }
    mask->setPosition(frame->getBoundingBox().size.width / 2, frame->getBoundingBox().size.height / 2);
    frame->addChild(mask);
    frame->setPosition(0.5f * box.width, 0.7f * box.height);
    box_->addChild(frame);
    plat::DrawNode* disc = plat::DrawNode::create();
    // Measured after the avatar was scaled, so a 126 wide avatar gives a radius of about 68. That
    // is more than the mask's 60, and the disc, drawn behind the frame, forms a white rim. Without
    // an avatar the frame's radius is used instead.
    const float discRadius = 0.54f * (avatar ? avatar->getBoundingBox().size.width : r);
    disc->drawSolidCircle(plat::Vec2(0.5f * box.width, 0.7f * box.height), discRadius, 0, 100, 1, 1,
                          plat::Color4F(1, 1, 1, 1));
    box_->addChild(disc, -1);
  }

  plat::Scale9Sprite* footer = plat::Scale9Sprite::create("invite_layer_footer.png");
  if (footer) {
    footer->setContentSize(plat::Size(box.width, 0.3f * box.height));
    footer->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    // Centred on the box's lower edge, so half of the footer hangs below: in a 420 high box it is
    // 126 high and reaches 63 under the edge.
    footer->setPosition(0.5f * box.width, 0);
  }

  // The width is fixed and the height of 0 leaves the label free to wrap and grow. Anchored at its
  // top, it grows downwards from 0.4 of the box's height, and the footer begins at 0.15.
  plat::Label* text = plat::Label::createWithTTF(kText, kPlainFont, ScreenHelpers::GET_FONT_SIZE_REGULAR(),
                                                 plat::Size(0.9f * box.width, 0), plat::TextHAlignment::CENTER,
                                                 plat::TextVAlignment::TOP);
  text->setAnchorPoint(plat::Vec2(0.5f, 1));
  text->setColor(plat::Color3B::WHITE);
  text->setPosition(0.5f * box.width, 0.4f * box.height);
  box_->addChild(text);

  const float g = 0.02f * visibleSize_.width;
  plat::Label* title = plat::Label::createWithTTF(kButtonText, kBoldFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  plat::Sprite* icon = plat::Sprite::create("tvka_splash_fb_icon.png");
  plat::Sprite* line = plat::Sprite::create("tvka_splash_fb_seprater.png");
  plat::Button* button = plat::Button::create("tvka_splash_fb.png");
  // The button needs the footer and all three pictures. If one is missing the dialog is still
  // shown, only without a way to log in, and can be closed as usual.
  if (footer && button && icon && line) {
    title->setAnchorPoint(plat::Vec2(0, 0.5f));
    icon->setAnchorPoint(plat::Vec2(0, 0.5f));
    line->setAnchorPoint(plat::Vec2(0, 0.5f));
    const plat::Size titleSize = title->getContentSize();
    const plat::Size iconSize = icon->getContentSize();
    const plat::Size lineSize = line->getContentSize();
    // The scales must be set before the positions below, which use the scaled bounds: a 50 wide
    // icon takes up 35 there. The button's own width is worked out from the unscaled sizes taken
    // above.
    icon->setScale(0.7f);
    line->setScale(0.8f);
    button->setScale9Enabled(true);
    // Makes the button keep the size set below instead of returning to the size of its picture.
    button->ignoreContentAdaptWithSize(false);
    button->addClickEventListener([this](plat::Ref* sender) { facebookLoginButtonSelector(sender); });
    button->setContentSize(plat::Size(10 * g + titleSize.width + iconSize.width + lineSize.width,
                                      titleSize.height + iconSize.height));
    button->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    button->setPosition(plat::Vec2(footer->getBoundingBox().size.width / 2, footer->getBoundingBox().size.height / 2));
    const plat::Size size = button->getContentSize();
    const float y = 0.6f * size.height;
    icon->setPosition(0.1f * size.width, y);
    line->setPosition(g + 0.1f * size.width + icon->getBoundingBox().size.width, y);
    title->setPosition(2 * g + 0.1f * size.width + icon->getBoundingBox().size.width + line->getBoundingBox().size.width, y);
    button->addChild(icon);
    button->addChild(line);
    button->addChild(title);
    footer->addChild(button);
  }
  if (footer) box_->addChild(footer);
  addChild(backdrop_);

  // Other dialogs are cleared while this popup is still outside the host layer, since shown adds
  // it only after build returns.
  ScreenHelpers::removePopUpDialogifAny();
  if (hub) {
    hub->removeChatLayer();
    hub->removeMessageDialog();
  }
}

void TivokaPopupLayer::onEnter() {
  plat::Layer::onEnter();
  // Above every sibling on the screen it joined.
  setLocalZOrder(INT_MAX);
  runAnimation();
}

void TivokaPopupLayer::runAnimation() {
  // The box swells to 1.2 times its size in 0.1 seconds and settles back in 0.2. Its bounding box
  // follows the scale, so the outside test in onTouchEnded briefly works with the larger box.
  if (box_) box_->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f)));
}

void TivokaPopupLayer::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](plat::Touch* touch, plat::Event* event) { return onTouchBegan(touch, event); };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event* event) { onTouchEnded(touch, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, backdrop_);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Accepts each touch that reaches the backdrop; otherwise onTouchEnded would not be called and the
// touch would go on to the screen below.
bool TivokaPopupLayer::onTouchBegan(plat::Touch*, plat::Event*) { return true; }

void TivokaPopupLayer::onTouchEnded(plat::Touch* touch, plat::Event*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* backdrop = getChildByTag(kBackdropTag);
  plat::Node* box = backdrop ? backdrop->getChildByTag(kBoxTag) : nullptr;
  if (!box) return;
  // Only the place where the touch ends counts, so a drag from inside the box to the outside
  // closes the dialog too. The box is a child of the backdrop, so the point is converted into the
  // backdrop's space.
  if (!box->getBoundingBox().containsPoint(backdrop->convertTouchToNodeSpace(touch))) removeDialog();
}

void TivokaPopupLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeDialog();
}

void TivokaPopupLayer::facebookLoginButtonSelector(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The hub is fetched anew for each press because it may have gone since the dialog was built.
  // The dialog does not close itself here.
  std::shared_ptr<FriendsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->loginWithFbPressed();
}

void TivokaPopupLayer::showCrossButton() {
  plat::Sprite* cross = plat::Sprite::create("tvka_bonus_cross.png");
  if (!cross || !box_) return;
  cross->setScale(1.5f);
  auto* item = plat::MenuItemSprite::create(cross, nullptr, [this](plat::Ref* sender) { crossPressed(sender); });
  const plat::Size box = box_->getContentSize();
  item->setPosition(box.width - 1.8f * item->getContentSize().width, box.height - 1.8f * item->getContentSize().height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(0, 0);
  menu->setVisible(false);
  box_->addChild(menu, 50);
}

void TivokaPopupLayer::crossPressed(plat::Ref*) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "TIVOKAPOPUP", "cross Button Pressed ");
  removeDialog();
}

void TivokaPopupLayer::removeDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Removal may release the host's reference, the last one, while a listener of this popup is
  // still on the call stack. The local pointer puts off destruction until this method returns, so
  // callers must not touch members after it.
  plat::RefPtr<TivokaPopupLayer> keepAlive(this);
  removeFromParentAndCleanup(true);
}
