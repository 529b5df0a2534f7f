/*
 * Builds the dimmed box and runs it until it closes. buildBox comes first, since it sets the host,
 * dim layer and panel the other steps draw on; addButtonRow then records the row height that
 * createAndShowPopUp subtracts when it lays out the message; show attaches the result to the host
 * and installs the listeners. The player's card fills the panel directly instead of using
 * createAndShowPopUp. Back key, outside touch and cross meet in dismiss, while the Cancel button
 * has its own handler; both paths end by taking the box off its parent, and onExit drops the
 * listeners.
 */
#include "Classes/ui/ModalBox.h"

#include "Classes/game/TableObjects.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/UiHub.h"

#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/MainThread.h"
#include "platform/SystemLog.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

using plat::Label;
using plat::Size;
using plat::Vec2;


namespace {

// Negative, so the glow is drawn behind the panel although it is the panel's child.
constexpr int kGlowDepth = -10;
const plat::Color3B kPlayerCardColour(220, 40, 40);
constexpr const char* kPrivacyTitle = "Privacy Policy";
constexpr const char* kTermsTitle = "Terms of Service";
const plat::Color3B kLinkColour(133, 253, 15);

// A panel picture that the package lacks must not cost the player the
// dialog: an empty panel of the asked size still holds the texts and buttons.
plat::Scale9Sprite* emptyPanel(const char* picture, const Size& size) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "PopUp", "missing picture %s", picture);
  plat::Scale9Sprite* panel = plat::Scale9Sprite::create();
  panel->setContentSize(size);
  return panel;
}

}  // namespace

ModalBox::~ModalBox() = default;

// Later steps use box_ without a null check, which is why a missing picture is replaced by an
// empty panel. With a plain picture the box keeps that picture's size, so boxWidth_ and boxHeight_
// can differ from box_->getContentSize(). The row height is reset here, so buttons must be added
// after this call.
void ModalBox::buildBox(plat::Node* host, float boxWidth, float boxHeight, bool fullPanel,
                        const std::string& plainPicture) {
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  boxWidth_ = boxWidth;
  boxHeight_ = boxHeight;
  host_ = host;
  dimLayer_ = plat::LayerColor::create(plat::Color4B(0, 0, 0, kDimAlpha));
  addChild(dimLayer_);

  const Size nominal(boxWidth, boxHeight);
  if (fullPanel) {
    box_ = plat::Scale9Sprite::create(kPanelPicture);
    if (box_) {
      box_->setPreferredSize(nominal);
    } else {
      box_ = emptyPanel(kPanelPicture, nominal);
    }
    if (plat::Sprite* glow = plat::Sprite::create(kGlowPicture)) {
      glow->setPosition(nominal.width * 0.5f, nominal.height * 0.5f);
      box_->addChild(glow, kGlowDepth);
    }
  } else {
    box_ = uikit::scale9FromFrameOrFile(plainPicture);
    if (!box_) box_ = emptyPanel(plainPicture.c_str(), nominal);
  }
  box_->setPosition(visibleSize_.width * 0.5f, visibleSize_.height * 0.5f);
  box_->setTag(kBoxTag);
  dimLayer_->addChild(box_);
  buttonRowHeight_ = 0;
}

// Works from the box's real size, not the nominal one. A button row has to exist already, because
// its height decides how much room the scroll view gets and how far up it starts.
void ModalBox::createAndShowPopUp(MessagePlacement placement) {
  const float boxW = box_->getContentSize().width;
  const float boxH = box_->getContentSize().height;

  if (!title_.empty()) {
    titleLabel_ = Label::createWithSystemFont(title_, kTitleFont, fontSize_, Size::ZERO,
                                              plat::TextHAlignment::CENTER, plat::TextVAlignment::CENTER);
    titleLabel_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
    titleLabel_->setColor(plat::Color3B::WHITE);
    plat::Scale9Sprite* header = plat::Scale9Sprite::create(kHeaderPicture);
    if (header) {
      header->setPreferredSize(Size(boxW * 0.5f, header->getOriginalSize().height));
      // Centred on the box's top edge, so half of the strip stands above the box.
      header->setPosition(boxW * 0.5f, boxH);
      header->setTag(kHeaderTag);
      box_->addChild(header);
      const Size strip = header->getContentSize();
      titleLabel_->setPosition(strip.width * 0.5f, strip.height * 0.5f);
      header->addChild(titleLabel_);
    } else {
      titleLabel_->setPosition(boxW * 0.5f, boxH);
      box_->addChild(titleLabel_);
    }
  }
  // Without a message the sub-text, scroll view and links are skipped too, and their pointers stay
  // null.
  if (message_.empty()) return;

  float available = boxH;
  if (plat::Node* header = box_->getChildByTag(kHeaderTag)) available -= header->getContentSize().height;

  if (!subText_.empty()) {
    subTextLabel_ =
        Label::createWithSystemFont(subText_, bodyFontName_, ScreenHelpers::GET_FONT_SIZE_REGULAR(),
                                    Size(boxW * 0.9f, 0), plat::TextHAlignment::LEFT, plat::TextVAlignment::TOP);
    subTextLabel_->setAnchorPoint(Vec2(0.5f, 1.0f));
    subTextLabel_->setColor(plat::Color3B::WHITE);
    subTextLabel_->setPosition(boxW * 0.5f, boxH - 10.0f);
    box_->addChild(subTextLabel_);
    available -= subTextLabel_->getContentSize().height + 20.0f;
  }

  const float row = buttonRowHeight_;
  // Box height 400, header 60 and row 50 leave 400 - 60 - 95 = 245. The view's centre is then
  // 122.5 + 5 + 85 = 212.5, so it spans 90 to 335: above the separator at 75 and under the 340
  // left by the header.
  if (row > 0) available -= row + 45.0f;

  scrollView_ = plat::ScrollView::create();
  scrollView_->setContentSize(Size(boxW, available));
  scrollView_->setDirection(plat::ScrollView::Direction::VERTICAL);
  scrollView_->setBounceEnabled(false);
  scrollView_->setTag(kScrollViewTag);
  scrollView_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  scrollView_->setPosition(boxW * 0.5f, available * 0.5f + 5.0f + (row > 0 ? row + 35.0f : 0.0f));
  box_->addChild(scrollView_);
  // Provisional; the real inner size is set once the message and links have been measured.
  scrollView_->setInnerContainerSize(Size(boxW, visibleSize_.height * 0.4f));

  messageLabel_ = Label::createWithSystemFont(
      message_, bodyFontName_, fontSize_, Size(boxW * 0.9f, 0), plat::TextHAlignment::CENTER,
      placement == MessagePlacement::kCentred ? plat::TextVAlignment::CENTER : plat::TextVAlignment::TOP);
  messageLabel_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  messageLabel_->setColor(plat::Color3B::WHITE);
  scrollView_->addChild(messageLabel_);
  const float messageHeight = messageLabel_->getContentSize().height;
  // From here on this is the inner height, no longer the visible one: a message 300 high in a view
  // of 245 gives 320, and the text scrolls.
  if (messageHeight > available) available = messageHeight + 20.0f;

  plat::Menu* links = nullptr;
  // The second link goes one line below the first place.
  auto addLink = [&](const char* text, int which, bool second) {
    Label* label = Label::createWithSystemFont(text, kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
    label->setColor(kLinkColour);
    plat::MenuItemLabel* item = plat::MenuItemLabel::create(label, [this, which](plat::Ref*) {
      // linkTapped may remove the box, which would otherwise be freed while this handler is still
      // running.
      plat::RefPtr<ModalBox> keep(this);
      linkTapped(which);
    });
    item->setPosition(0, second ? -item->getContentSize().height : 0.0f);
    if (!links) {
      links = plat::Menu::create(item);
    } else {
      links->addChild(item);
    }
    return item->getContentSize().height;
  };
  if (!privacyLink_.empty()) available += addLink(kPrivacyTitle, 1, false);
  if (!termsLink_.empty()) available += addLink(kTermsTitle, 2, true) - 20.0f;

  scrollView_->setInnerContainerSize(Size(boxW, available));
  const Size inner = scrollView_->getInnerContainerSize();
  if (links) {
    // With links the placement is ignored: the text hangs from the top and the links follow 30
    // below it. For an inner height of 300 and a message of 100, the text covers 300 down to 200
    // and the links sit at 170.
    messageLabel_->setAnchorPoint(Vec2(0.5f, 1.0f));
    messageLabel_->setPosition(inner.width * 0.5f, inner.height);
    links->setPosition(messageLabel_->getPositionX(), messageLabel_->getPositionY() - messageHeight - 30.0f);
    scrollView_->addChild(links);
  } else {
    // An inner height of 360 puts the label's middle at 180 when centred, else at 200, slightly
    // above the middle.
    const float y = placement == MessagePlacement::kCentred ? inner.height * 0.5f : inner.height / 1.8f;
    messageLabel_->setPosition(inner.width * 0.5f, y);
  }
  scrollView_->scrollToTop(0.1f, true);
}

plat::Node* ModalBox::dialogHost() { return ScreenHelpers::getDialogHostLayer(); }

// Fills the same title, message and label members as the ordinary form, but puts the labels
// straight on the panel, so there is no scroll view. Without a hub or a picture for the player the
// circle is left out and the texts keep their places.
void ModalBox::buildPlayerCard(plat::Node* host, const Player& player, const std::string& text) {
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  title_ = player.getName();
  message_ = text;
  fontSize_ = ScreenHelpers::GET_FONT_SIZE_REGULAR();
  buildBox(host, visible.width * 0.5f, visible.height * 0.5f, true, kPanelPicture);
  box_->setColor(kPlayerCardColour);
  const Size box = box_->getContentSize();

  // A box 400 high gives radius 80 and a circle from 200 to 360. A name 30 high is centred at 170,
  // and the message starts at 145, 10 below the name.
  const float radius = box.height * 0.2f;
  std::shared_ptr<UiHub> hub = port();
  if (plat::Sprite* avatar = hub ? hub->getSpriteForId(player.getPlayerId()) : nullptr) {
    const Size picture = avatar->getContentSize();
    // Guards the division. Each axis is scaled on its own, so a picture that is not square is
    // stretched to fill the circle's square.
    if (picture.width > 0 && picture.height > 0)
      avatar->setScale(2 * radius / picture.width, 2 * radius / picture.height);
    plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(radius);
    mask->addChild(avatar);
    mask->setPosition(box.width * 0.5f, box.height * 0.7f);
    box_->addChild(mask);
  }
  titleLabel_ = Label::createWithSystemFont(title_, kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  titleLabel_->setColor(plat::Color3B::WHITE);
  titleLabel_->setPosition(box.width * 0.5f, box.height * 0.7f - radius - titleLabel_->getContentSize().height);
  box_->addChild(titleLabel_);
  messageLabel_ = Label::createWithSystemFont(message_, bodyFontName_, fontSize_, Size(box.width * 0.9f, 0),
                                              plat::TextHAlignment::CENTER, plat::TextVAlignment::TOP);
  messageLabel_->setAnchorPoint(Vec2(0.5f, 1.0f));
  messageLabel_->setColor(plat::Color3B::WHITE);
  messageLabel_->setPosition(box.width * 0.5f, titleLabel_->getBoundingBox().getMinY() - 10.0f);
  box_->addChild(messageLabel_);
}

// {"a", "b"} gives "1  a", a line break, then "2  b"; an empty list gives an empty text.
std::string ModalBox::numberedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\n";
    text += std::to_string(i + 1) + "  " + lines[i];
  }
  return text;
}

// Needs the host stored by buildBox. The tag goes on this layer, so the host can find the box by
// it.
void ModalBox::show(int depth, int firstTag) {
  TIVOKA_MAIN_THREAD_ONLY();
  host_->addChild(this, depth, firstTag);
  acceptTouchesOnPopUp();
}

// Claiming each touch at its start, with swallowing on, keeps it from the screen below and brings
// its end to onTouchEnded. The handlers hold a bare this, so onExit has to remove both listeners,
// one on the dim layer and one on this node.
void ModalBox::acceptTouchesOnPopUp() {
  plat::EventDispatcher* dispatcher = plat::EventDispatcher::getInstance();
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) { onTouchEnded(touch); };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, dimLayer_);

  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// Only the point of release counts, not where the touch began. It is converted to the dim layer's
// space because the box, as that layer's child, has its bounds there.
void ModalBox::onTouchEnded(plat::Touch* touch) {
  TIVOKA_MAIN_THREAD_ONLY();
  const Vec2 point = dimLayer_->convertToNodeSpace(touch->getLocation());
  plat::Node* box = dimLayer_->getChildByTag(kBoxTag);
  if (box && box->getBoundingBox().containsPoint(point)) {
    plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "remove bg touch began... x = %f, y = %f",
                           point.x, point.y);
    return;
  }
  const Size dim = dimLayer_->getContentSize();
  if (plat::Rect(0, 0, dim.width, dim.height).containsPoint(point) && cancelableOnTouchOutside_) {
    plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "remove sprite began... x = %f, y = %f",
                           point.x, point.y);
    dismiss();
  }
}

void ModalBox::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stopped before the key is looked at, so keys that do not close the box are kept from later
  // listeners as well.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK && cancelableOnBackButton_) dismiss();
}

// The callback runs while the box is still on its host, and may remove it; the reference keeps the
// object alive for the final removal. The callback is copied first so that it can replace or clear
// the member while running. A box with only an OK callback treats back, cross and outside touch as
// OK.
void ModalBox::dismiss() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<ModalBox> keep(this);
  if (cancelCallback_) {
    std::function<void()> callback = cancelCallback_;
    callback();
  } else if (okCallback_) {
    std::function<void()> callback = okCallback_;
    callback();
  } else {
    reportDismissedWithoutCallback();
  }
  removeFromParentAndCleanup(true);
}

// Call between buildBox and createAndShowPopUp, which reads the height stored here. For a row 50
// high the buttons are centred at 35 and the separator lies at 75.
void ModalBox::addButtonRow(const std::vector<plat::MenuItem*>& items, const Size& row, float divisor) {
  plat::Menu* menu = plat::Menu::createWithArray(items);
  menu->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  // A nominal width of 600, a row of 200 and a divisor of 2 give gaps of 200.
  menu->alignItemsHorizontallyWithPadding((boxWidth_ - row.width) / divisor);
  menu->setPosition(boxWidth_ * 0.5f, row.height * 0.7f);
  menu->setTag(kButtonMenuTag);
  box_->addChild(menu, kButtonMenuDepth);
  buttonRowHeight_ = row.height;

  const float boxW = box_->getContentSize().width;
  if (plat::Scale9Sprite* separator = plat::Scale9Sprite::create(kSeparatorPicture)) {
    separator->setPreferredSize(Size(boxW * 0.96f, 4.0f));
    separator->setAnchorPoint(plat::Vec2::ZERO);
    separator->setPosition(boxW * 0.5f - separator->getContentSize().width * 0.5f, row.height * 1.5f);
    box_->addChild(separator, kSeparatorDepth);
  }
}

// A repeated call only applies showCrossButton_ again; the pictures passed then are ignored.
void ModalBox::addCrossButton(const std::string& normalPicture, const std::string& pressedPicture) {
  if (plat::Node* menu = box_->getChildByTag(kCrossButtonTag)) {
    menu->setVisible(showCrossButton_);
    return;
  }
  plat::Sprite* normal = plat::Sprite::create(normalPicture);
  plat::Sprite* selected = plat::Sprite::create(pressedPicture);
  if (!normal || !selected) return;
  plat::MenuItemSprite* cross =
      plat::MenuItemSprite::create(normal, selected, [this](plat::Ref* sender) { crossPressed(sender); });
  const Size box = box_->getContentSize();
  cross->setPosition(box.width * 0.95f, box.height * 0.9f);
  plat::Menu* menu = plat::Menu::create(cross);
  // At the box's origin, so the cross's position reads as box coordinates: 570, 360 in a box of
  // 600 by 400.
  menu->setPosition(0, 0);
  menu->setTag(kCrossButtonTag);
  menu->setVisible(showCrossButton_);
  box_->addChild(menu, kButtonMenuDepth);
}

void ModalBox::crossPressed(plat::Ref*) { dismiss(); }

// The two states need a sprite each, since a node can have only one parent.
void ModalBox::showCancelButton() {
  if (box_->getChildByTag(kButtonMenuTag)) return;
  plat::MenuItemSprite* cancel =
      plat::MenuItemSprite::create(uikit::getSpriteWithText(kCancelText, kCancelPicture),
                                   uikit::getSpriteWithText(kCancelText, kCancelPicture),
                                   [this](plat::Ref* sender) { cancelPressed(sender); });
  cancel->setTag(kNegativeButtonTag);
  addButtonRow({cancel}, cancel->getContentSize(), 2.0f);
}

// Unlike dismiss, this never falls back to the OK callback: without a cancel callback the box just
// closes.
void ModalBox::cancelPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<ModalBox> keep(this);
  if (cancelCallback_) {
    std::function<void()> callback = cancelCallback_;
    callback();
  }
  removeFromParentAndCleanup(true);
}

// Before the label exists the text is only stored, for createAndShowPopUp to use. Afterwards the
// label alone changes; the inner height and the links stay as first laid out.
void ModalBox::setMessage(const std::string& message) {
  message_ = message;
  if (messageLabel_) messageLabel_->setString(message);
}

void ModalBox::removeDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<ModalBox> keep(this);
  removeFromParentAndCleanup(true);
}

// Started from onEnter, so it plays each time the layer enters. The second step is needed because
// the scale would otherwise stay at 1.2.
void ModalBox::runAnimation() {
  if (!box_) return;
  box_->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f)));
}

void ModalBox::onEnter() {
  plat::Layer::onEnter();
  runAnimation();
}

// Listeners and scheduled callbacks go before the base class leaves the scene, so none of them can
// reach this object through its bare pointer after it is freed.
void ModalBox::onExit() {
  uikit::removeListenersOf(dimLayer_);
  // The key listener sits on the box itself.
  plat::EventDispatcher::getInstance()->removeEventListenersForTarget(this, false);
  unscheduleAllCallbacks();
  plat::Layer::onExit();
}
