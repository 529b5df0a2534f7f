// The hub's sharing and invitation entry points before the invite
// information has arrived, the coupon and invite popups, and who counts as a
// guest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/RedeemCouponCodeLayer.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using plat::plugin::FakeSharePlugin;
using plat::plugin::FakeSocialNetwork;
using Strings = std::vector<std::string>;

class SharingTest : public apptest::HubPeersFixture {
 protected:
  // The handler is shared by the process, so each test drops it. This body runs before the members
  // are destroyed, so both fakes still exist while the handler goes.
  ~SharingTest() override { ShareViaHandler::destruct(); }
  void shareAll() {
    hub->shareViaWhatsApp();
    hub->shareViaOtherSharingOptions();
    hub->shareViaFacebook();
    hub->shareViaSmsMessage();
    engine->frame();
  }

  // Both fakes are built after the base fixture and before the test body, so they are there before
  // any launch.
  FakeSharePlugin sheet;
  FakeSocialNetwork network;
};

// No server is started here, so no invite information can arrive. The same space lands in
// different places: alone for WhatsApp, as the middle of three texts in the share sheet, and not
// at all in the app invite.
TEST_F(SharingTest, BeforeTheInviteInformationASingleSpaceIsShared) {
  launchToLobby();
  shareAll();
  ASSERT_EQ(sheet.calls("shareViaWhatsApp").size(), 1u);
  EXPECT_EQ(sheet.calls("shareViaWhatsApp")[0].texts(), Strings{" "});
  ASSERT_EQ(sheet.calls("share").size(), 1u);
  // The outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(sheet.calls("share")[0].texts(), (Strings{"", " ", ""}));
  ASSERT_EQ(network.calls("appInvite").size(), 1u);
  EXPECT_EQ(network.calls("appInvite")[0].texts(), (Strings{"", ""}));
}

TEST_F(SharingTest, TheCouponAndInvitePopupsGoOnTheRunningScreen) {
  launchToLobby();
  hub->showRedeemCouponCodeLayer("FRIEND-7");
  auto* coupon = dynamic_cast<RedeemCouponCodeLayer*>(engine->mainLayer()->getChildByTag(RedeemCouponCodeLayer::kTag));
  ASSERT_NE(coupon, nullptr);
  EXPECT_EQ(coupon->getCouponCode(), "FRIEND-7");
  EXPECT_EQ(coupon->getLocalZOrder(), 50);
  hub->showInviteFeatureLayer();
  plat::Node* invite = engine->mainLayer()->getChildByTag(InviteFeatureLayer::kTag);
  ASSERT_NE(invite, nullptr);
  // Both popups are looked up as children of the main layer, so 9000 against the coupon's 50 puts
  // the invite popup in front.
  EXPECT_EQ(invite->getLocalZOrder(), 9000);
}

TEST_F(SharingTest, AGuestIsSignedInOnTheGuestDomain) {
  startServer();
  launchToLobby();
  signInAsGuest();
  EXPECT_TRUE(hub->isGuestUser());
}

TEST_F(SharingTest, ASocialUserIsNoGuest) {
  startServer();
  launchToLobby();
  signInAsSocial("1001");
  EXPECT_FALSE(hub->isGuestUser());
}

}  // namespace
