/*
 * Shows a modal box with a spinner, a message and, where wanted, a button over the main layer,
 * dimming what lies below and keeping input from it. The create overloads look up the host, then
 * build() sizes the box, and buildContents() fills it and adds the dialog to the host; a button is
 * added after that. onEnter attaches the listeners that block touches and keys, and onExit
 * detaches them. setMessage can change the text later and fits the button to the server session,
 * and removeDialog takes the whole box down.
 */
#include "Classes/ui/LoadingDialog.h"

#include <algorithm>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "Classes/ui/UiHub.h"
#include "platform/Check.h"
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
constexpr const char* kBoxPicture = "connecting_popup.png";
constexpr const char* kSpinnerPicture = "loading.png";
constexpr const char* kButtonFont = "fonts/Gudea-Bold.ttf";
constexpr float kButtonFontSize = 20.0f;
const plat::Color3B kButtonColour(52, 25, 0);
constexpr float kMinSide = 160.0f;
constexpr float kMaxSide = 250.0f;
constexpr int kSpinnerDepth = 100;
constexpr int kButtonDepth = 1000;
}  // namespace


// The host must not be null, as buildContents adds the dialog to it without a check. A non-null
// result is already on the host and autoreleased, so the caller does not delete it.
LoadingDialog* LoadingDialog::build(const std::string& message, plat::Node* host) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* dialog = new LoadingDialog();
  if (!dialog->init()) {
    delete dialog;
    return nullptr;
  }
  dialog->autorelease();
  dialog->message_ = message;
  dialog->host_ = host;
  dialog->visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  // Half the shorter screen side, held between the two limits: 640 x 360 gives 180, while 1280 x
  // 720 gives 360, which is cut to 250.
  const float side = std::clamp(std::min(dialog->visibleSize_.width, dialog->visibleSize_.height) * 0.5f,
                                kMinSide, kMaxSide);
  dialog->boxWidth_ = dialog->boxHeight_ = side;
  dialog->fontSize_ = ScreenHelpers::GET_FONT_SIZE_SMALL();
  dialog->dimLayer_ = plat::LayerColor::create(plat::Color4B(0, 0, 0, kDimAlpha));
  dialog->box_ = plat::Scale9Sprite::create(kBoxPicture);
  // Without the picture an empty box still carries the layout, so the message and button appear.
  if (!dialog->box_) dialog->box_ = plat::Scale9Sprite::create();
  dialog->box_->setContentSize(Size(side, side));
  dialog->box_->setPosition(dialog->visibleSize_.width * 0.5f, dialog->visibleSize_.height * 0.6f);
  dialog->dimLayer_->addChild(dialog->box_);
  dialog->buildContents();
  return dialog;
}

void LoadingDialog::buildContents() {
  setTag(kBuiltTag);
  if (plat::Sprite* spinner = plat::Sprite::create(kSpinnerPicture)) {
    spinner->setFlippedX(true);
    spinner->setScale(0.5f);
    uikit::spin(spinner);
    // The content size ignores the scale, so the height is halved here to match setScale. In a box
    // of side 200 a 100 high picture is drawn 50 high and centred at 100 + 30 = 130, clear of the
    // text, which starts at 80.
    const float scaledHeight = spinner->getContentSize().height * 0.5f;
    spinner->setPosition(boxWidth_ * 0.5f, boxHeight_ * 0.5f + 0.6f * scaledHeight);
    box_->addChild(spinner, kSpinnerDepth, kSpinnerTag);
  }
  // The width is fixed at nine tenths of the box and a height of 0 leaves it open, so long
  // messages wrap.
  messageLabel_ = plat::Label::createWithSystemFont(message_, fontName_, fontSize_, Size(boxWidth_ * 0.9f, 0),
                                                    plat::TextHAlignment::CENTER);
  // Anchored at its top edge, the label grows downwards as lines are added, away from the spinner.
  messageLabel_->setAnchorPoint(plat::Vec2(0.5f, 1.0f));
  messageLabel_->setPosition(boxWidth_ * 0.5f, boxHeight_ * 0.4f);
  messageLabel_->setColor(plat::Color3B::BLACK);
  box_->addChild(messageLabel_);
  addChild(dimLayer_);
  // Joining the host comes last, so the contents are complete when the dialog enters the screen.
  host_->addChild(this, kDepth);
}

LoadingDialog* LoadingDialog::create(const std::string& message) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getMainLayer();
  if (!host) return nullptr;
  LoadingDialog* dialog = build(message, host);
  if (dialog) dialog->showCancelButton();
  return dialog;
}

LoadingDialog* LoadingDialog::create(const std::string& message, bool /*flag*/) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getMainLayer();
  return host ? build(message, host) : nullptr;
}

LoadingDialog* LoadingDialog::create(const std::string& message, bool /*flag*/, plat::Sequence* sequence) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getMainLayer();
  if (!host) return nullptr;
  if (plat::Node* previous = host->getChildByTag(kMessageDialogTag)) {
    // An older loading dialog goes through removeDialog, which also drops its listeners; another
    // kind of node is simply taken off the host.
    if (auto* older = dynamic_cast<LoadingDialog*>(previous)) {
      older->removeDialog();
    } else {
      previous->removeFromParentAndCleanup(true);
    }
  }
  LoadingDialog* dialog = build(message, host);
  if (!dialog) return nullptr;
  // Runs on the dim layer, so a CallFuncN in the sequence receives that layer and not the dialog.
  // The sequence is not run when no dialog could be made.
  if (sequence) dialog->dimLayer_->runAction(sequence);
  dialog->showCancelButton();
  return dialog;
}

LoadingDialog* LoadingDialog::create(const std::string& message, std::function<void()> callback,
                                     const std::string& buttonText) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getMainLayer();
  if (!host) return nullptr;
  LoadingDialog* dialog = build(message, host);
  if (dialog) dialog->showRemoveLoadingPopUp(buttonText, std::move(callback));
  return dialog;
}

LoadingDialog::~LoadingDialog() {
  // Balances the retain in onEnter. removeDialog clears the pointer after its own release, so the
  // listener is not released twice.
  if (touchListener_) touchListener_->release();
}

void LoadingDialog::onEnter() {
  plat::Layer::onEnter();
  plat::EventDispatcher* dispatcher = plat::EventDispatcher::getInstance();
  // The touch listener is made once and retained, so it outlives its removal in onExit and can be
  // registered again on the next entry. The key listener is not kept and is made anew on every
  // entry.
  if (!touchListener_) {
    touchListener_ = plat::EventListenerTouchOneByOne::create();
    touchListener_->retain();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  }
  if (!touchListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
  auto* keys = plat::EventListenerKeyboard::create();
  // Stops a released key from travelling on, so the back key does not act on the screen below.
  keys->onKeyReleased = [](plat::EventKeyboard::KeyCode, plat::Event* event) { event->stopPropagation(); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void LoadingDialog::onExit() {
  // Only this box's own listeners: the button menu keeps its own.
  plat::EventDispatcher::getInstance()->removeEventListenersForTarget(this, false);
  plat::Layer::onExit();
}

void LoadingDialog::addButton(const std::string& text, std::function<void(plat::Ref*)> handler) {
  plat::Label* label = plat::Label::createWithSystemFont(text, kButtonFont, kButtonFontSize);
  label->setColor(kButtonColour);
  auto* item = plat::MenuItemLabel::create(label, std::move(handler));
  const Size size = label->getContentSize();
  // Places the text in the lower right corner: in a box of side 200, a 60 x 24 label is put at
  // (160, 16).
  item->setPosition(boxWidth_ - size.width / 1.5f, size.height / 1.5f);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(0, 0);
  menu->setEnabled(true);
  box_->addChild(menu, kButtonDepth, kButtonMenuTag);
}

void LoadingDialog::showCancelButton() {
  // With a session open no button is made; setMessage adds one later if the session has closed by
  // then.
  if (isServerSessionOpen()) return;
  addButton("Cancel", [this](plat::Ref* sender) { cancelPressed(sender); });
}

void LoadingDialog::showRemoveLoadingPopUp(const std::string& buttonText, std::function<void()> callback) {
  TIVOKA_MAIN_THREAD_ONLY();
  buttonCallback_ = std::move(callback);
  addButton(buttonText, [this](plat::Ref* sender) { buttonpressed(sender); });
}

// The button follows the session, whichever button it is: an open session hides it, a closed one
// shows it again. With no button yet, a closed session adds Cancel, even to a dialog that was
// created without one.
void LoadingDialog::setMessage(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  message_ = text;
  if (messageLabel_) messageLabel_->setString(text);
  plat::Node* menu = box_ ? box_->getChildByTag(kButtonMenuTag) : nullptr;
  if (isServerSessionOpen()) {
    if (menu) menu->setVisible(false);
  } else if (menu) {
    menu->setVisible(true);
  } else {
    showCancelButton();
  }
}

void LoadingDialog::cancelPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Holds the dialog until the handler returns, since logging out may take it off the screen.
  plat::RefPtr<LoadingDialog> keep(this);
  std::shared_ptr<UiHub> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->doFBLogOut();
}

void LoadingDialog::buttonpressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<LoadingDialog> keep(this);
  if (buttonCallback_) {
    // A copy is called, so the running function stays intact even if it sets a new callback
    // through showRemoveLoadingPopUp. The callback is not cleared, so another press runs it again.
    std::function<void()> callback = buttonCallback_;
    callback();
  }
}

void LoadingDialog::removeDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Leaving the parent may drop the last reference, so this hold keeps the members valid to the
  // end of the method.
  plat::RefPtr<LoadingDialog> keep(this);
  // Covers the button menu inside the box as well, so no further press arrives. The dialog's own
  // key listener goes in onExit.
  uikit::removeListenersOf(dimLayer_);
  if (touchListener_) {
    plat::EventDispatcher::getInstance()->removeEventListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
  }
  removeFromParentAndCleanup(true);
}
