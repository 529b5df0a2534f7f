// The kit's overlays as a player sees them over a plain 960 x 640 screen,
// compared with stored pictures.
#include <gtest/gtest.h>

#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/SessionState.h"
#include "Classes/ui/WebViewLayer.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/WebView.h"
#include "tests/Classes/ui/UiTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::matchesSnapshot;

// The UiFixtureBase constructor runs before SetUp(), so the sprite sheets, the Java answers and
// the hub are in place when the screen is put up.
class SnapshotTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override {
    engine.run(uitest::plainScreen());
    // The fixture's destructor puts the source back to null, so this answer does not reach the
    // next test.
    setSessionStateSourceForTesting([] { return 4; });  // signed out
  }
  // Past the pop-in.
  void settle() { engine.advanceMs(400); }
};

TEST_F(SnapshotTest, TitledTwoButtonDialog) {
  PopUpDialog::createAndShowPopUpDialog("Leave table",
                                        "Do you want to leave this table? The chips you put in stay in the pot.",
                                        "Yes", "No", [](POPUP_CALLBACK_TYPE) {}, 3211);
  settle();
  EXPECT_TRUE(matchesSnapshot("ui_dialog_titled_two_buttons"));
}

TEST_F(SnapshotTest, MessageOnlyDialog) {
  PopUpDialog::createAndShowPopUpDialog("Your chips have been added to your account.", 3211);
  settle();
  EXPECT_TRUE(matchesSnapshot("ui_dialog_message_only"));
}

TEST_F(SnapshotTest, MoneyNotice) {
  MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
  settle();
  EXPECT_TRUE(matchesSnapshot("ui_money_notice"));
}

TEST_F(SnapshotTest, ErrorNotice) {
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table. Please try again.");
  settle();
  EXPECT_TRUE(matchesSnapshot("ui_error_notice"));
}

TEST_F(SnapshotTest, WaitBoxWithCancel) {
  LoadingDialog::create("Connecting...");
  // One frame instead of settle(): the picture is taken just after the box is made, so moving time
  // on here could change what is compared.
  engine.frame();
  EXPECT_TRUE(matchesSnapshot("ui_wait_box_cancel"));
}

TEST_F(SnapshotTest, WebViewTitleBar) {
  WebViewLayer* layer = WebViewLayer::createWebView();
  engine.mainLayer()->addChild(layer, WebViewLayer::kDepth, WebViewLayer::kTag);
  layer->setURLToWebView("https://tivoka.test/help");
  layer->setTitleToWebView("Help");
  engine.frame();
  // As a player reads it: the page has come and the spinner has gone.
  ASSERT_FALSE(plat::WebView::liveViews().empty());
  // The newest live view is the one this test opened. The check above matters because back() on an
  // empty list is undefined.
  plat::WebView::liveViews().back()->finishLoading();
  // The spinner goes two seconds after the page ends, so 2100 ms leaves a margin of 100 ms before
  // the picture is taken.
  engine.advanceMs(2100);
  EXPECT_TRUE(matchesSnapshot("ui_web_view_title_bar"));
}

TEST_F(SnapshotTest, CircularAvatar) {
  plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(60);
  // The default avatar, larger than the circle: its own rim is cut away.
  plat::Sprite* avatar = plat::Sprite::create("player_male.png");
  ASSERT_NE(nullptr, avatar);
  // The avatar is 128 points wide, so at 1.2 it spans 153.6. Half of that is 76.8, which reaches
  // past the mask's radius of 60 on every side.
  avatar->setScale(1.2f);
  mask->addChild(avatar);
  engine.mainLayer()->addChild(mask);
  engine.frame();
  EXPECT_TRUE(matchesSnapshot("ui_circular_avatar"));
}

}  // namespace
