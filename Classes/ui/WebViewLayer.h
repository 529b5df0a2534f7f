// A web page inside the game, full screen under a title bar (help, terms,
// promotions). It closes itself, sliding out to the left, when the page
// goes to the close address or to one of the game's deep links, which it
// hands to the hub first; the back key closes it too. Only https pages load.
//
// Calling order: create, add to the running scene's main layer (it builds
// itself on entering), then setURLToWebView and setTitleToWebView.
#pragma once

#include <string>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

namespace plat {
class Label;
class Scale9Sprite;
class Sprite;
class WebView;
}  // namespace plat

class WebViewLayer : public plat::Layer, public PortUser<UiHub> {
 public:
  static constexpr int kDepth = 9321;
  static constexpr int kTag = 9321;
  static constexpr float kSlideOutSec = 0.25f;
  static constexpr float kSpinnerHideDelaySec = 2.0f;
  static constexpr int kCrossTag = 9322;
  static constexpr const char* kCrossPicture = "backgame.png";
  // The setting that holds the close address, and its default.
  static constexpr const char* kCloseAddressKey = "webview_close_url";
  static constexpr const char* kDefaultCloseAddress = "https://tivoka.test/closewebview";

  static WebViewLayer* createWebView();
  static WebViewLayer* create() { return createWebView(); }

  // The address pages open to close the view.
  static std::string closeAddress();
  // Whether the web view would load the address (https only).
  static bool isHttpsAddress(const std::string& url);
  // Holds the close address anywhere, or is a deep link: never loaded.
  static bool isCloseOrDeepLinkUrl(const std::string& url);

  ~WebViewLayer() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The close address or a deep link goes to the hub (and closes the view
  // when it says so); an https address loads; anything else is refused.
  void setURLToWebView(const std::string& url);
  // Lost when the layer has not entered a scene yet.
  void setTitleToWebView(const std::string& title);
  // Slides out in 0.25 s and goes, or goes at once.
  void closeWebViewLayer(bool animated);
  void acceptTouchesOnPopUp();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // A cross at the left end of the title bar that closes the view when a
  // touch on it ends; nothing builds it on entering. Does nothing before the
  // layer has entered a scene.
  void addCrossButton();
  void backButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);

  plat::WebView* getWebView() const { return webView_; }
  plat::Sprite* getSpinner() const { return spinner_; }
  plat::Label* getTitleLabel() const { return titleLabel_; }
  plat::Scale9Sprite* getTitleBar() const { return titleBar_; }

 private:
  WebViewLayer() = default;
  void build();
  bool shouldStartLoading(const std::string& url);
  void hideSpinnerLater();

  plat::Size visibleSize_;
  plat::Sprite* spinner_ = nullptr;
  plat::Label* titleLabel_ = nullptr;
  plat::WebView* webView_ = nullptr;
  plat::Scale9Sprite* titleBar_ = nullptr;
  bool built_ = false;
  bool closing_ = false;
};
