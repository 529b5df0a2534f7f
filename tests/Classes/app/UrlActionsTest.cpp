// The URL-action dispatcher as a table of links: what each action does, when
// it is consumed and when it stays pending; at a table only the coupon runs;
// pages open only over https (inside) or https and the store (outside).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/SoftUpdateLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/WebViewLayer.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/tasks/lobby/ProductRecords.h"
#include "GameLib/tasks/records/LobbyRecords.h"
#include "platform/Application.h"
#include "platform/engine/Label.h"
#include "platform/engine/WebView.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"

namespace {

using apptest::ratingDialogs;

using Link = std::map<std::string, std::string>;

// Drives the hub's link dispatcher directly. There is no SetUp: each test launches by itself, and
// the ones that need answers call startServer before launchToLobby, then sign in before they
// dispatch.
class UrlActionsTest : public apptest::HubPeersFixture {
 protected:
  // True means the link is done with, false that it stays pending. True alone does not say that
  // anything happened: a refused page or an unknown key is consumed as well, so tests look at the
  // screen or the requests too.
  bool dispatch(const Link& link, bool atTable = false) {
    return hub->processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(link, "", 0, atTable);
  }
  // Replaces the whole list, so it holds exactly one product and nothing of an earlier case. The
  // title decides the store item's outcome: "Chips" lets the link be consumed, an empty one leaves
  // it pending.
  void products(const std::string& firstTitle) {
    hub->shop().m_productList = std::make_unique<ProductAndOfferInfoStruct>();
    auto product = std::make_unique<ProductInfoStruct>();
    product->title = firstTitle;
    hub->shop().m_productList->products.push_back(std::move(product));
  }
  // Gives the hub its model before the scene runs. It does not touch the atTable argument of
  // dispatch, so a test can have the table on screen and still pass false.
  void showTable() {
    TableInfo info;
    info.tableId = "private1@game.tivoka.test";
    hub->setGame(std::make_unique<Game>(*hub, info));
    engine->run(GameScene::createScene(nullptr));
  }
  // Null when nothing carries the tag, and also when the tagged node is of another class.
  WebViewLayer* webView() const {
    return dynamic_cast<WebViewLayer*>(engine->findByTag(AppController::kWebViewTag));
  }
  // A copy of every address handed out so far. The list only grows during a test, so callers
  // compare against an earlier size or against the full history.
  std::vector<std::string> opened() const { return plat::Application::getInstance()->openedUrls(); }
};

// Links that need nothing from the server, with the lobby on screen.
TEST_F(UrlActionsTest, ActionsByKey) {
  launchToLobby();
  // `before` sets up the hub's state and `check` looks at the result; either may be null, and the
  // loop skips it then.
  struct Case {
    const char* name;
    Link link;
    std::function<void()> before;
    bool consumed;
    std::function<void()> check;
  };
  // Counted once ahead of the table and captured by value: the rating case expects exactly one
  // more, so a case placed before it must not open a rating dialog.
  const int ratings = ratingDialogs();
  // Order matters, since the cases share one hub and leave their state behind. The first store
  // item cases rely on no product list having been set yet, and sharing and the soft update each
  // run without their record first, because nothing clears it afterwards.
  const std::vector<Case> cases = {
      {"nothing", {}, nullptr, true, nullptr},
      {"an unknown key", {{"src", "mail"}}, nullptr, true, nullptr},
      {"a coupon without a code", {{"redeem_coupon", "true"}}, nullptr, false, nullptr},
      {"an empty coupon", {{"redeem_coupon", ""}}, nullptr, false, nullptr},
      {"a store item without a product list", {{"open_sku", "chips_1"}}, nullptr, false, nullptr},
      {"a store item before the coupon", {{"open_sku", "chips_1"}, {"redeem_coupon", "ABC"}}, nullptr, false,
       nullptr},
      {"a store item whose first product has a title", {{"open_sku", "chips_1"}}, [this] { products("Chips"); }, true,
       nullptr},
      {"a store item whose first product has none", {{"open_sku", "chips_1"}}, [this] { products(""); }, false,
       nullptr},
      {"a store item without an argument", {{"open_sku", "true"}}, [this] { products("Chips"); }, false, nullptr},
      {"the store without a product list", {{"open_product_store", "1"}}, [this] { hub->shop().m_productList.reset(); },
       false, nullptr},
      {"the offer wall with one", {{"open_offer_wall", "1"}}, [this] { products("Chips"); }, true, nullptr},
      {"a private table", {{"play_private", "1"}}, nullptr, true, nullptr},
      {"sharing without invite information", {{"open_share_dialog", "1"}}, nullptr, false,
       [this] { EXPECT_EQ(engine->findByTag(InviteFeatureLayer::kTag), nullptr); }},
      {"sharing with it", {{"open_share_dialog", "1"}}, [this] { hub->invites().m_inviteInfo = std::make_unique<InviteInfo>(); },
       true, [this] { EXPECT_NE(engine->findByTag(InviteFeatureLayer::kTag), nullptr); }},
      {"rating", {{"rate_now", "1"}}, nullptr, true,
       [ratings] { EXPECT_EQ(ratingDialogs(), ratings + 1); }},
      {"a soft update without its information", {{"id", "org.tivoka"}}, nullptr, true,
       [this] { EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), nullptr); }},
      {"a soft update", {{"id", "org.tivoka"}},
       [this] { hub->links().m_softUpdateInfo = std::make_unique<SoftUpdateInfo>(SoftUpdateInfo{"", "market://details?id=org.tivoka"}); },
       true,
       [this] {
         auto* prompt = dynamic_cast<SoftUpdateLayer*>(engine->findByTag(SoftUpdateLayer::kTag));
         // A fatal assertion returns from this lambda only: the lines below are skipped, but the
         // loop goes on with the next case.
         ASSERT_NE(prompt, nullptr);
         EXPECT_EQ(prompt->getFirstText(), "market://details?id=org.tivoka");
         EXPECT_EQ(prompt->getBannerAddress(), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs right before its own dispatch, not when the table is built; otherwise the product list
    // set by one case would be overwritten by the next.
    if (c.before) c.before();
    EXPECT_EQ(dispatch(c.link), c.consumed);
    if (c.check) c.check();
  }
}

TEST_F(UrlActionsTest, PagesOpenOnlyOverHttpsInsideAndHttpsOrTheStoreOutside) {
  launchToLobby();
  struct Case {
    const char* name;
    Link link;
    const char* webViewAddress;  // null: no web view
    std::vector<std::string> openedOutside;
  };
  // Addresses may arrive percent-encoded and are decoded before they are opened: "%3Fa%3D1" at the
  // end of the first one becomes "?a=1" in the web view.
  const Case cases[] = {
      {"an https page inside", {{"open_webview_inside", "https%3A%2F%2Fpages.tivoka.test%2Foffer%3Fa%3D1"}},
       "https://pages.tivoka.test/offer?a=1", {}},
      {"an http page inside", {{"open_webview_inside", "http://pages.tivoka.test/offer"}}, nullptr, {}},
      {"a page inside without an address", {{"open_webview_inside", "true"}}, nullptr, {}},
      {"an https page outside", {{"open_webview_outside", "https%3A%2F%2Fpages.tivoka.test%2Fnews"}}, nullptr,
       {"https://pages.tivoka.test/news"}},
      {"the store outside", {{"open_webview_outside", "market://details?id=org.tivoka"}}, nullptr,
       {"market://details?id=org.tivoka"}},
      {"another scheme outside", {{"open_webview_outside", "intent://evil"}}, nullptr, {}},
      {"an http page outside", {{"open_webview_outside", "http://pages.tivoka.test/news"}}, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks where this case's addresses begin. By the "another scheme" case two have been opened,
    // so the comparison starts at index 2 and must find nothing.
    const size_t openedBefore = opened().size();
    EXPECT_TRUE(dispatch(c.link)) << "consumed either way";
    engine->frame();
    WebViewLayer* web = webView();
    if (c.webViewAddress) {
      ASSERT_NE(web, nullptr);
      ASSERT_NE(web->getWebView(), nullptr);
      EXPECT_EQ(web->getWebView()->currentUrl(), c.webViewAddress);
      ASSERT_NE(web->getTitleLabel(), nullptr);
      EXPECT_EQ(web->getTitleLabel()->getString(), "Tivoka");
      // Without this the next case would find this layer by its tag and fail its check for no web
      // view.
      web->removeFromParent();
    } else {
      EXPECT_EQ(web, nullptr);
    }
    // Kept in a variable because opened() returns a new vector on each call, and both iterators
    // below must come from the same one.
    const std::vector<std::string> now = opened();
    EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(openedBefore), now.end()),
              c.openedOutside);
  }
}

// atTable stays false here, so it is the missing lobby screen that holds the actions back. Joining
// a game is kept for later, while rating and the inside page are consumed without effect.
TEST_F(UrlActionsTest, AwayFromTheLobbyTheLobbyActionsWaitOrDoNothing) {
  launchToLobby();
  showTable();
  const int ratings = ratingDialogs();
  EXPECT_FALSE(dispatch({{"play_classic", "1"}})) << "stays until the lobby shows";
  EXPECT_TRUE(dispatch({{"rate_now", "1"}}));
  EXPECT_EQ(ratingDialogs(), ratings);
  EXPECT_TRUE(dispatch({{"open_webview_inside", "https://pages.tivoka.test/a"}}));
  EXPECT_EQ(webView(), nullptr);
}

// The reverse setup: the lobby is on screen and only the flag says table. Other actions are
// dropped as consumed, but a coupon key without a usable code keeps the link pending, even with
// rate_now beside it.
TEST_F(UrlActionsTest, AtATableOnlyTheCouponRuns) {
  launchToLobby();
  EXPECT_TRUE(dispatch({{"open_webview_inside", "https://pages.tivoka.test/a"}, {"rate_now", "1"}}, true));
  EXPECT_EQ(webView(), nullptr);
  EXPECT_FALSE(dispatch({{"redeem_coupon", "true"}}, true));
  EXPECT_FALSE(dispatch({{"redeem_coupon", ""}, {"rate_now", "1"}}, true));
}

TEST_F(UrlActionsTest, TheSoftUpdateOpensItsStoreLinkOutside) {
  launchToLobby();
  hub->softUpdate();
  EXPECT_TRUE(opened().empty()) << "no information, nothing to open";
  hub->links().m_softUpdateInfo = std::make_unique<SoftUpdateInfo>(SoftUpdateInfo{"", "market://details?id=org.tivoka"});
  hub->softUpdate();
  EXPECT_EQ(opened(), (std::vector<std::string>{"market://details?id=org.tivoka"}));
  hub->links().m_softUpdateInfo = std::make_unique<SoftUpdateInfo>(SoftUpdateInfo{"", "javascript:alert(1)"});
  hub->softUpdate();
  // Still the one address from the call before: a link with another scheme is not opened.
  EXPECT_EQ(opened().size(), 1u);
}

// ---------------------------------------------------------------- against the game server

TEST_F(UrlActionsTest, ACouponIsRedeemedAtOnceAndTheRestOfTheLinkDropped) {
  startServer();
  launchToLobby();
  signInAsGuest();
  // The map sorts "open_webview_inside" ahead of "redeem_coupon", so the coupon's precedence does
  // not come from the order of the keys.
  EXPECT_TRUE(dispatch({{"redeem_coupon", "ABC"}, {"open_webview_inside", "https://pages.tivoka.test/a"}}));
  ASSERT_TRUE(waitForRequests("mcg:iq:redeemcoupon", 1));
  EXPECT_NE(requests("mcg:iq:redeemcoupon")[0].str("xml").find("ABC"), std::string::npos);
  EXPECT_EQ(webView(), nullptr);
  // At a table, too.
  EXPECT_TRUE(dispatch({{"redeem_coupon", "XYZ"}}, true));
  // Requests add up over the test, so 2 means the first coupon and this one.
  ASSERT_TRUE(waitForRequests("mcg:iq:redeemcoupon", 2));
}

TEST_F(UrlActionsTest, PlayClassicJoinsAtOnceFromTheLobby) {
  startServer();
  launchToLobby();
  signInAsGuest();
  // The same link is left pending when a table is showing; here the lobby shows and the session is
  // signed in, so it is consumed and the join goes out.
  EXPECT_TRUE(dispatch({{"play_classic", "1"}}));
  ASSERT_TRUE(waitForRequests("mcg:iq:joingame", 1));
  EXPECT_NE(requests("mcg:iq:joingame")[0].str("xml").find("classic"), std::string::npos);
}

// A coupon link that arrived before the sign-in runs once signed in; the
// server's refusal is the notice over the lobby.
TEST_F(UrlActionsTest, ACouponLinkRunsAfterSignInAndARefusalIsShown) {
  startServer("{\"answers\":{\"mcg:iq:redeemcoupon\":{\"error\":\"This code has been used already.\"}}}");
  launchToLobby();
  hub->setDeepLinkValue({{"redeem_coupon", "FRIEND-7"}});
  // Tried too early on purpose: the one stored key must survive a call made while signed out.
  hub->processDeepLinkURL(false);
  EXPECT_EQ(hub->links().m_deepLinkKeyValue.size(), 1u) << "signed out: it waits";
  signInAsGuest();
  hub->processDeepLinkURL(false);
  // Checked before waiting for the notice: the stored link is cleared although the server refuses
  // the code, so a refused coupon is not sent again from it.
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());
  ASSERT_TRUE(pumpUntil([&] { return engine->findLabel("This code has been used already.") != nullptr; }));
  ScreenHelpers::removeMessageDialog();
  engine->advanceMs(1000);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_coupon_link_refused"));
  // The refusal has no button: the back key closes it, as a touch beside
  // its box would.
  engine->backKey();
  EXPECT_EQ(engine->findLabel("This code has been used already."), nullptr);
}

}  // namespace
