// The in-app web view: what it builds on entering, which addresses load,
// the close address and deep links, the spinner, and closing.
#include "Classes/ui/WebViewLayer.h"

#include <gtest/gtest.h>

#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/Button.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/WebView.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using testsupport::EngineDriver;

// The built-in close address, as long as no setting replaces it; the last test checks both cases.
constexpr const char* kClose = "https://tivoka.test/closewebview";

class WebViewLayerTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override { engine.run(uitest::plainScreen()); }

  // As the hub opens it.
  WebViewLayer* open(const std::string& url, const std::string& title = "Help") {
    // The order matters: the layer builds its title bar and web view when it enters the scene, so
    // the address and the title can be set only after addChild().
    WebViewLayer* layer = WebViewLayer::createWebView();
    engine.mainLayer()->addChild(layer, WebViewLayer::kDepth, WebViewLayer::kTag);
    layer->setURLToWebView(url);
    layer->setTitleToWebView(title);
    return layer;
  }
  // The layer is looked up by tag, so a view left open by an earlier step would count as shown
  // too.
  bool shown() { return engine.mainLayer()->getChildByTag(WebViewLayer::kTag) != nullptr; }
};

TEST_F(WebViewLayerTest, BuildsItselfOnEntering) {
  void* announced = nullptr;
  // The listener has to be there before addChild(), because the event is sent while the layer
  // enters. Its user data is the layer itself.
  plat::EventDispatcher::getInstance()->addCustomEventListener(
      "ShowWebViewLayer", [&](plat::EventCustom* event) { announced = event->getUserData(); });
  WebViewLayer* layer = WebViewLayer::createWebView();
  ASSERT_NE(nullptr, layer);
  EXPECT_EQ(nullptr, layer->getWebView());
  layer->setTitleToWebView("Lost");  // before entering: nothing to set
  engine.mainLayer()->addChild(layer, WebViewLayer::kDepth, WebViewLayer::kTag);
  EXPECT_EQ(layer, announced);

  plat::Label* title = layer->getTitleLabel();
  ASSERT_NE(nullptr, title);
  EXPECT_EQ("Web view", title->getString());
  EXPECT_EQ("fonts/Gudea-Bold.ttf", title->getSystemFontName());
  EXPECT_FLOAT_EQ(17.0f, title->getSystemFontSize());
  // The padding is two hundredths of the screen's width, not its height: 0.02 * 960 = 19.2 points,
  // added to the height of the title's text.
  const float barHeight = 0.02f * 960 + title->getContentSize().height;
  plat::Scale9Sprite* bar = layer->getTitleBar();
  EXPECT_EQ("tvka_friend_request_cell.png", uitest::pictureOf(bar));
  uitest::expectRectNear(plat::Rect(0, 640 - barHeight, 960, barHeight), EngineDriver::boxOnScreen(bar));
  EXPECT_NEAR(EngineDriver::centreOnScreen(bar).x, EngineDriver::centreOnScreen(title).x, 1e-3);
  EXPECT_NEAR(EngineDriver::centreOnScreen(bar).y, EngineDriver::centreOnScreen(title).y, 1e-3);

  plat::Sprite* spinner = layer->getSpinner();
  ASSERT_NE(nullptr, spinner);
  EXPECT_EQ(bar, spinner->getParent());
  EXPECT_TRUE(spinner->isFlippedX());
  // The spinner is scaled to the height of the title's text, so it follows the font size.
  EXPECT_NEAR(title->getContentSize().height, EngineDriver::boxOnScreen(spinner).size.height, 1e-3);

  plat::WebView* web = layer->getWebView();
  ASSERT_NE(nullptr, web);
  EXPECT_TRUE(web->getScalesPageToFit());
  // The page takes exactly what the bar leaves, from the bottom of the screen up to the bar's
  // lower edge, with no overlap.
  uitest::expectRectNear(plat::Rect(0, 0, 960, 640 - barHeight), EngineDriver::boxOnScreen(web));

  layer->setTitleToWebView("Help");
  EXPECT_EQ("Help", title->getString());
}

TEST_F(WebViewLayerTest, OnlyHttpsLoads) {
  // The log recorder is made before the first view opens, so that each refusal in the loop is
  // caught.
  plat::RecordingSystemLog log;
  const struct {
    const char* url;
    bool loads;
  } cases[] = {
      {"https://tivoka.test/help", true},
      {"HTTPS://tivoka.test/help", true},
      {"http://tivoka.test/help", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    WebViewLayer* layer = open(c.url);
    // This is a reference to the web view's own list, so it is read before the layer is closed.
    const auto& loaded = layer->getWebView()->loadedUrls();
    EXPECT_EQ(c.loads ? 1u : 0u, loaded.size());
    EXPECT_TRUE(shown());  // a refused address leaves the view open
    // Each view is closed before the next opens; otherwise shown() could find the earlier one
    // under the same tag.
    layer->closeWebViewLayer(false);
  }
  // Refusals are logged without the address.
  bool refusal = false;
  for (const auto& line : log.lines()) {
    if (line.text.find("not https") != std::string::npos) refusal = true;
    EXPECT_EQ(std::string::npos, line.text.find("tivoka.test/help"));
  }
  EXPECT_TRUE(refusal);
  // Refused addresses are not offered to the hub as deep links either.
  EXPECT_TRUE(hub.calls.empty());
}

TEST_F(WebViewLayerTest, CloseAddressAndDeepLinksNeverLoadAndSlideOut) {
  const char* urls[] = {
      kClose,
      "https://promo.tivoka.test/offer?next=https://tivoka.test/closewebview",  // inside a longer one
      "zorvativoka://play_classic?mode=1",
      "intent://redeem_coupon#Intent;scheme=zorvativoka;end",
      "http://promo.test/?u=https://tivoka.test/closewebview",  // not https, but caught first
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    // The list is compared whole further down, so entries from the previous address have to go
    // first.
    hub.calls.clear();
    WebViewLayer* layer = open(url);
    // Closing removes the layer from its parent. This reference keeps it alive, so that its
    // position and reference count can still be read.
    plat::RefPtr<WebViewLayer> keep(layer);
    EXPECT_TRUE(layer->getWebView()->loadedUrls().empty());
    // The hub gets the full address exactly once, including what surrounds the close address when
    // that sits inside a longer one.
    EXPECT_EQ(std::vector<std::string>{std::string("deeplink ") + url}, hub.calls);
    engine.advanceMs(120);
    // After 120 ms the layer is on its way between 0 and -965, which shows that it slides and does
    // not vanish at once. By 270 ms it has gone.
    EXPECT_LT(layer->getPositionX(), 0.0f);
    EXPECT_GT(layer->getPositionX(), -965.0f);
    engine.advanceMs(150);
    EXPECT_FALSE(shown());
    // The slide ends 5 points beyond the screen's width of 960, fully out of sight to the left.
    EXPECT_EQ(plat::Vec2(-965, 0), layer->getPosition());
    // The test's own reference is the last one: neither the parent nor the finished slide still
    // holds the layer.
    EXPECT_EQ(1u, keep->getReferenceCount());
  }
}

TEST_F(WebViewLayerTest, AnAddressTheHubDoesNotTakeLeavesItOpen) {
  // When the hub answers false the address is neither loaded nor a reason to close, so the view
  // stays open with an empty page.
  hub.deepLinkAnswer = false;
  WebViewLayer* layer = open("zorvativoka://unknown_action");
  engine.advanceMs(500);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(layer->getWebView()->loadedUrls().empty());
}

TEST_F(WebViewLayerTest, PageLinksToTheCloseAddressOrADeepLink) {
  for (const char* link : {kClose, "zorvativoka://redeem_coupon?code=ABC"}) {
    SCOPED_TRACE(link);
    hub.calls.clear();
    WebViewLayer* layer = open("https://tivoka.test/help");
    plat::WebView* web = layer->getWebView();
    // navigate() tells whether the page may follow the link. Another https page may, while plain
    // http is refused without closing the view.
    EXPECT_TRUE(web->navigate("https://tivoka.test/help/page2"));
    EXPECT_FALSE(web->navigate("http://tracker.test/"));
    // The link is not loaded; the hub hears of it on the next turn of the loop.
    EXPECT_FALSE(web->navigate(link));
    // At this point the link has been stopped but not yet handed on. The hub's answer, and the
    // closing that follows it, therefore come outside the web view's own callback.
    EXPECT_TRUE(hub.calls.empty());
    engine.frame();
    EXPECT_EQ(std::vector<std::string>{std::string("deeplink ") + link}, hub.calls);
    // The list holds the first page and the one allowed link. Neither the http address nor the
    // caught link was loaded.
    EXPECT_EQ((std::vector<std::string>{"https://tivoka.test/help", "https://tivoka.test/help/page2"}),
              web->loadedUrls());
    engine.advanceMs(300);
    EXPECT_FALSE(shown());
  }
}

TEST_F(WebViewLayerTest, ALinkCaughtAfterTheViewClosedDoesNothing) {
  WebViewLayer* layer = open("https://tivoka.test/help");
  // The test holds the web view and not the layer, so the layer is free to go while the caught
  // link is still waiting.
  plat::RefPtr<plat::WebView> web(layer->getWebView());
  EXPECT_FALSE(web->navigate(kClose));
  // The view closes between the catch and the next turn of the loop. The waiting work then has to
  // find the layer gone and leave the hub alone.
  layer->closeWebViewLayer(false);
  engine.frame();
  EXPECT_TRUE(hub.calls.empty());
}

TEST_F(WebViewLayerTest, SpinnerGoesTwoSecondsAfterThePageEnds) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failed" : "finished");
    WebViewLayer* layer = open("https://tivoka.test/help");
    // Three seconds is longer than the spinner's delay, so this shows that the delay counts from
    // the end of the page and not from opening.
    engine.advanceMs(3000);
    EXPECT_TRUE(layer->getSpinner()->isVisible());  // still loading
    if (fails) {
      layer->getWebView()->failLoading();
    } else {
      layer->getWebView()->finishLoading();
    }
    // The two waits close in on the two seconds from both sides: still visible at 1950 ms, hidden
    // at 2050 ms. A failed page is treated like a finished one.
    engine.advanceMs(1950);
    EXPECT_TRUE(layer->getSpinner()->isVisible());
    engine.advanceMs(100);
    EXPECT_FALSE(layer->getSpinner()->isVisible());
    layer->closeWebViewLayer(false);
  }
}

TEST_F(WebViewLayerTest, BackKeyClosesAndTouchesAreSwallowed) {
  // The recorder listens on the main layer, which lies under the view, and so counts whatever the
  // view lets through.
  uitest::BelowRecorder below(engine.mainLayer());
  open("https://tivoka.test/help");
  engine.tap({480, 300});
  // The first tap lands on the page and this one on the title bar, which is at least 19.2 points
  // high and so covers y = 630.
  engine.tap({10, 630});
  // The menu key must neither close the view nor reach the screen below; the back key is the one
  // that closes.
  engine.key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_TRUE(shown());
  engine.backKey();
  engine.advanceMs(300);
  EXPECT_FALSE(shown());
  EXPECT_EQ(0, below.touches);
  EXPECT_EQ(0, below.keys);
}

// Nothing in the app adds the cross; called directly it sits at the left
// end of the title bar and closes the view when a touch on it ends.
TEST_F(WebViewLayerTest, TheCrossClosesTheViewWhenATouchOnItEnds) {
  // This layer is never added to the scene, so it has no title bar. The call has to return without
  // touching one.
  WebViewLayer* early = WebViewLayer::createWebView();
  early->addCrossButton();  // before entering: no bar to put it on
  WebViewLayer* layer = open("https://tivoka.test/help");
  ASSERT_EQ(nullptr, layer->getTitleBar()->getChildByTag(WebViewLayer::kCrossTag));
  layer->addCrossButton();
  layer->addCrossButton();  // once only
  // One look-up by tag is enough to find the cross, since the second call leaves the first one in
  // place.
  plat::Node* cross = layer->getTitleBar()->getChildByTag(WebViewLayer::kCrossTag);
  ASSERT_NE(nullptr, cross);
  EXPECT_EQ("backgame.png", uitest::pictureOf(dynamic_cast<plat::Button*>(cross)->getRendererNormal()));
  const plat::Rect bar = EngineDriver::boxOnScreen(layer->getTitleBar());
  const plat::Rect box = EngineDriver::boxOnScreen(cross);
  EXPECT_NEAR(box.size.height, bar.size.height, 1e-3);
  EXPECT_NEAR(box.getMidY(), bar.getMidY(), 1e-3);
  EXPECT_LT(box.getMaxX(), 960 * 0.1f) << "the upper left corner";
  EXPECT_GT(box.getMinX(), 0.0f);
  // A touch that begins on it and ends elsewhere does not close.
  engine.drag(EngineDriver::centreOnScreen(cross), {480, 300});
  // The wait is longer than the slide out, so a view that had started to close would be gone by
  // the next check.
  engine.advanceMs(300);
  EXPECT_TRUE(shown());
  engine.tapNode(cross);
  engine.advanceMs(300);
  EXPECT_FALSE(shown());
}

TEST_F(WebViewLayerTest, TheCloseAddressIsASetting) {
  EXPECT_EQ(kClose, WebViewLayer::closeAddress());
  // The setting is read when an address is checked, so a change takes effect at once, without
  // making a new layer.
  plat::UserDefault::getInstance()->setStringForKey(WebViewLayer::kCloseAddressKey, "https://help.tivoka.test/done");
  EXPECT_TRUE(WebViewLayer::isCloseOrDeepLinkUrl("https://help.tivoka.test/done?x=1"));
  // The setting replaces the built-in address and does not add to it. The old one becomes an
  // ordinary https page, which the view below loads.
  EXPECT_FALSE(WebViewLayer::isCloseOrDeepLinkUrl(kClose));
  WebViewLayer* layer = open(kClose);
  EXPECT_EQ(std::vector<std::string>{std::string(kClose)}, layer->getWebView()->loadedUrls());
}

}  // namespace
