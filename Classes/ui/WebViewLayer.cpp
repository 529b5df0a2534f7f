/*
 * Shows web pages in an overlay with a title bar, a spinner and a cross button that is added on
 * request. The parts are built on the first onEnter(), so the layer must be in a running scene
 * before setURLToWebView() has a web view to load into. Addresses from the caller and from the
 * page are sorted alike: close and deep-link addresses go to the hub, other https ones load, the
 * rest are refused. The back key, the cross and the hub's answer all end in closeWebViewLayer(),
 * which acts once.
 */
#include "Classes/ui/WebViewLayer.h"

#include <algorithm>
#include <cctype>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/UiHub.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/foundation/HttpsLink.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/WebView.h"

using plat::Size;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBarPicture = "tvka_friend_request_cell.png";
constexpr const char* kSpinnerPicture = "loading.png";
constexpr const char* kShownEvent = "ShowWebViewLayer";
constexpr uint8_t kBackgroundOpacity = 180;

void refuse() {
  // The address itself may carry a token: it is not logged.
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "WebView",
                                      "refused an address that is not https");
}

}  // namespace

WebViewLayer* WebViewLayer::createWebView() {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* layer = new WebViewLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool WebViewLayer::isHttpsAddress(const std::string& url) { return zorva::isHttpsLink(url); }

std::string WebViewLayer::closeAddress() {
  std::string address = plat::UserDefault::getInstance()->getStringForKey(kCloseAddressKey);
  // An empty address must not get out: isCloseOrDeepLinkUrl() looks for it with find(), which
  // finds an empty string in any text.
  return address.empty() ? kDefaultCloseAddress : address;
}

bool WebViewLayer::isCloseOrDeepLinkUrl(const std::string& url) {
  // The close address may stand anywhere in the URL, so it still matches with parameters added.
  return url.find(closeAddress()) != std::string::npos || GameHelper::getInstance()->isDeepLinkUrl(url);
}

WebViewLayer::~WebViewLayer() = default;

bool WebViewLayer::init() { return plat::Layer::init(); }

void WebViewLayer::onEnter() {
  plat::Layer::onEnter();
  // onEnter() runs again when the layer re-enters a scene; the flag prevents a second set of
  // children.
  if (built_) return;
  built_ = true;
  build();
}

void WebViewLayer::build() {
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  const float width = visibleSize_.width;
  const float height = visibleSize_.height;

  plat::LayerGradient* background = plat::LayerGradient::create(
      plat::Color4B(0, 0, 0, 255), plat::Color4B(0, 0, 0, 255), plat::Vec2(0.5f, 0.5f));
  background->setContentSize(visibleSize_);
  background->setOpacity(kBackgroundOpacity);
  addChild(background);

  titleLabel_ = plat::Label::createWithSystemFont("Web view", kTitleFont, ScreenHelpers::GET_FONT_SIZE_HEADING());
  titleLabel_->setTextColor(plat::Color4B(255, 255, 255, 255));
  titleLabel_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);

  titleBar_ = plat::Scale9Sprite::create(kBarPicture);
  // Without its picture the bar is an empty sprite, so the title and the spinner still have a
  // parent.
  if (!titleBar_) titleBar_ = plat::Scale9Sprite::create();
  titleBar_->setAnchorPoint(plat::Vec2::ZERO);
  // With a width of 1000 and a title 40 high, the bar is 20 + 40 = 60 high.
  const float barHeight = 0.02f * width + titleLabel_->getContentSize().height;
  titleBar_->setContentSize(Size(width, barHeight));
  titleBar_->setPosition(0, height - barHeight);
  addChild(titleBar_);
  titleLabel_->setPosition(width * 0.5f, barHeight * 0.5f);
  titleBar_->addChild(titleLabel_);

  spinner_ = plat::Sprite::create(kSpinnerPicture);
  if (spinner_) {
    spinner_->setFlippedX(true);
    spinner_->setScale(titleLabel_->getContentSize().height / spinner_->getContentSize().height);
    const float scaledWidth = spinner_->getContentSize().width * spinner_->getScaleX();
    // Uses the scaled width, so the scale must be set first. With the anchor in the middle, 0.7 of
    // the width leaves a gap of 0.2 of it to the right edge.
    spinner_->setPosition(width - 0.7f * scaledWidth, barHeight * 0.5f);
    uikit::spin(spinner_);
  }

  // Goes out when the title bar is in place but before the web view is made.
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kShownEvent, this);

  webView_ = plat::WebView::create();
  webView_->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  // Fills what the bar leaves: a height of 600 with a bar of 60 gives 540, centred at 270.
  webView_->setContentSize(Size(width, height - barHeight));
  webView_->setPosition(width * 0.5f, webView_->getContentSize().height * 0.5f);
  webView_->setScalesPageToFit(true);
  // The callbacks capture a plain pointer; a RefPtr would form a cycle, since the layer holds the
  // web view as its child.
  webView_->setOnShouldStartLoading(
      [this](plat::WebView*, const std::string& url) { return shouldStartLoading(url); });
  webView_->setOnDidFinishLoading([this](plat::WebView*, const std::string&) { hideSpinnerLater(); });
  webView_->setOnDidFailLoading([this](plat::WebView*, const std::string&) { hideSpinnerLater(); });

  addChild(webView_);
  if (spinner_) titleBar_->addChild(spinner_);
  acceptTouchesOnPopUp();
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

bool WebViewLayer::shouldStartLoading(const std::string& url) {
  if (isCloseOrDeepLinkUrl(url)) {
    // Decided on the next turn of the main loop, away from the web view's call.
    plat::RefPtr<WebViewLayer> layer(this);
    // The captured RefPtr keeps the layer alive until this runs. By then it may have been removed,
    // which the missing parent shows, and there is nothing left to close.
    plat::Scheduler::getInstance()->performFunctionInMainThread([layer, url] {
      if (!layer->getParent()) return;
      std::shared_ptr<UiHub> hub = layer->port();
      if (hub && hub->isDeepLinkOrFinishUrlString(url)) layer->closeWebViewLayer(true);
    });
    // False keeps the web view from loading the address itself.
    return false;
  }
  if (!zorva::isHttpsLink(url)) {
    refuse();
    return false;
  }
  return true;
}

void WebViewLayer::hideSpinnerLater() {
  // Used for finished and failed loads alike, so a failed page does not leave the spinner turning.
  runAction(plat::Sequence::create(plat::DelayTime::create(kSpinnerHideDelaySec), plat::CallFunc::create([this] {
                                     if (spinner_) spinner_->setVisible(false);
                                   })));
}

void WebViewLayer::setURLToWebView(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Closing can drop the last outside reference to the layer, so it is held until this method
  // returns.
  plat::RefPtr<WebViewLayer> keep(this);
  if (isCloseOrDeepLinkUrl(url)) {
    std::shared_ptr<UiHub> hub = port();
    // Without a hub the address is dropped; it is not loaded as a page instead.
    TIVOKA_CHECK_OR_RETURN(hub);
    if (hub->isDeepLinkOrFinishUrlString(url)) closeWebViewLayer(true);
    return;
  }
  if (!zorva::isHttpsLink(url)) {
    refuse();
    return;
  }
  if (webView_) webView_->loadURL(url);
}

void WebViewLayer::setTitleToWebView(const std::string& title) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (titleLabel_) titleLabel_->setString(title);
}

void WebViewLayer::closeWebViewLayer(bool animated) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (closing_) return;
  // Set before the slide starts, so a second back press or tap during it does not start another.
  closing_ = true;
  if (animated) {
    const float width = plat::Director::getInstance()->getVisibleSize().width;
    // On a view 800 wide the layer slides to x = -805, fully off the left edge. RemoveSelf comes
    // last because it takes the layer out of its parent.
    runAction(plat::Sequence::create(plat::MoveTo::create(kSlideOutSec, plat::Vec2(-(width + 5.0f), 0)),
                                     plat::RemoveSelf::create(true)));
    return;
  }
  plat::RefPtr<WebViewLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void WebViewLayer::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Returning true claims the touch, and with swallowing on it does not reach the screen behind.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
}

void WebViewLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops every released key, not just the back key, so listeners after this one do not react
  // while the overlay is open.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) closeWebViewLayer(true);
}

void WebViewLayer::addCrossButton() {
  // Needs the bar that build() makes, and the tag test keeps a repeated call from adding a second
  // cross.
  if (!titleBar_ || titleBar_->getChildByTag(kCrossTag)) return;
  plat::Button* cross = plat::Button::create(kCrossPicture);
  if (!cross) return;
  const float barHeight = titleBar_->getContentSize().height;
  // As high as the bar, mirroring the spinner at the other end.
  const float height = cross->getContentSize().height;
  if (height > 0) cross->setScale(barHeight / height);
  // The bounding box includes the scale, so this must follow setScale(). A 100 x 100 picture on a
  // bar of 60 is scaled to 0.6 and centred at x = 42.
  cross->setPosition(plat::Vec2(0.7f * cross->getBoundingBox().size.width, barHeight * 0.5f));
  cross->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { backButtonPressed(sender, type); });
  titleBar_->addChild(cross, 0, kCrossTag);
}

void WebViewLayer::backButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Only a completed tap closes; the press itself and a cancelled touch do nothing.
  if (type == plat::Widget::TouchEventType::ENDED) closeWebViewLayer(true);
}

void WebViewLayer::onExit() {
  // The counterpart of the touch and key listeners that build() registers for this layer.
  uikit::removeListenersOf(this);
  plat::Layer::onExit();
}
