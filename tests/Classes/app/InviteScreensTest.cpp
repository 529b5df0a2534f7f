// The invite-friends screen and the redeem-code popup, opened through the
// hub over the lobby: the share buttons and what the hub shares, the
// WhatsApp-missing message, touches and keys, the redeem popup's checks,
// its deferred Done, the code sent to the loopback game server and a
// refusal shown; pictures of both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/RedeemCouponCodeLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MessageBox.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using plat::plugin::FakeSharePlugin;
using plat::plugin::FakeSocialNetwork;
using Strings = std::vector<std::string>;

// Key releases that reach the lobby below the popups.
class KeysBelow {
 public:
  explicit KeysBelow(plat::Node* screen) {
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode, plat::Event*) { ++count; };
    plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, screen);
  }
  int count = 0;
};

class InviteScreensTest : public apptest::HubPeersFixture {
 protected:
  InviteFeatureLayer* openInvite() {
    hub->showInviteFeatureLayer();
    engine->advanceMs(400);  // past the pop-in
    return dynamic_cast<InviteFeatureLayer*>(engine->mainLayer()->getChildByTag(InviteFeatureLayer::kTag));
  }
  RedeemCouponCodeLayer* openRedeem(const std::string& code = "") {
    hub->showRedeemCouponCodeLayer(code);
    engine->frame();
    return redeem();
  }
  RedeemCouponCodeLayer* redeem() {
    return dynamic_cast<RedeemCouponCodeLayer*>(engine->mainLayer()->getChildByTag(RedeemCouponCodeLayer::kTag));
  }
  InviteFeatureLayer* invite() {
    return dynamic_cast<InviteFeatureLayer*>(engine->mainLayer()->getChildByTag(InviteFeatureLayer::kTag));
  }
  // The share button at 0 (social), 1 (WhatsApp) or 2 (other).
  static plat::Node* shareButton(InviteFeatureLayer* popup, int index) {
    return popup->getShareMenu()->getChildren().at(static_cast<size_t>(index));
  }
  void tapButton(plat::Node* button) {
    engine->tapNode(button);
    engine->frame();
  }
  // A signed-in player of the social network, as far as the screens ask.
  void becomeSocialUser() {
    CJabber::getInstance()->GetSettings()->set_host(ServerSettings::Current().usersDomain);
  }
  void giveInviteRecord() {
    auto record = std::make_unique<InviteInfo>();
    record->inviteCode = "ABC";
    record->fbSharing = std::make_unique<FbSharing>(FbSharing{"Join me on Tivoka", "https://fb.example/j"});
    record->whatsAppSharing = std::make_unique<WhatsAppSharing>(WhatsAppSharing{"Play with me", "https://wa.example/p"});
    record->otherSharing = std::make_unique<OtherSharing>(OtherSharing{"Come and play", "https://tivoka.example/i"});
    hub->invites().m_inviteInfo = std::move(record);
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& box : plat::shownMessageBoxes()) texts.push_back(box.title + ": " + box.message);
    return texts;
  }
  // A point on the popup's panel away from its buttons.
  static plat::Vec2 panelCorner(plat::Node* panel) {
    const plat::Rect box = testsupport::EngineDriver::boxOnScreen(panel);
    return plat::Vec2(box.origin.x + 20, box.origin.y + box.size.height - 20);
  }
};

TEST_F(InviteScreensTest, AGuestSeesConnectAndTheSocialButtonSignsIn) {
  FakeSocialNetwork network;
  startServer();
  launchToLobby();
  signInAsGuest();
  ASSERT_TRUE(hub->isGuestUser());
  InviteFeatureLayer* popup = openInvite();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), InviteFeatureLayer::kDepth);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(testsupport::EngineDriver::findLabel(shareButton(popup, i), "Connect"), nullptr) << i;
    EXPECT_EQ(testsupport::EngineDriver::findLabel(shareButton(popup, i), "Share"), nullptr) << i;
  }
  EXPECT_NE(engine->findLabel("INVITE FRIENDS"), nullptr);
  EXPECT_NE(engine->findLabel("Share with your friends"), nullptr);
  tapButton(shareButton(popup, 0));
  EXPECT_TRUE(network.calls("appInvite").empty()) << "a guest signs in instead of sharing";
  // The guest is signed out first; the social sign-in follows.
  ASSERT_TRUE(pumpUntil([&] { return !network.logins().empty(); })) << "no social sign-in";
  EXPECT_EQ(network.logins()[0], "public_profile,email,user_friends");
}

TEST_F(InviteScreensTest, ASocialPlayerSharesTheInviteRecordsTexts) {
  FakeSocialNetwork network;
  FakeSharePlugin sheet;
  launchToLobby();
  becomeSocialUser();
  giveInviteRecord();
  InviteFeatureLayer* popup = openInvite();
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(testsupport::EngineDriver::findLabel(shareButton(popup, 0), "Share"), nullptr);
  tapButton(shareButton(popup, 0));
  tapButton(shareButton(popup, 1));
  tapButton(shareButton(popup, 2));
  ASSERT_EQ(network.calls("appInvite").size(), 1u);
  EXPECT_EQ(network.calls("appInvite")[0].texts(), (Strings{"Join me on Tivoka", ""}));
  ASSERT_EQ(sheet.calls("shareViaWhatsApp").size(), 1u);
  EXPECT_EQ(sheet.calls("shareViaWhatsApp")[0].texts(), (Strings{"Play with me https://wa.example/p"}));
  ASSERT_EQ(sheet.calls("share").size(), 1u);
  EXPECT_EQ(sheet.calls("share")[0].texts(), (Strings{"", "Come and play https://tivoka.example/i", ""}));
  EXPECT_EQ(invite(), popup) << "sharing leaves the popup open";

  // Without a record the same buttons share empty texts.
  hub->invites().m_inviteInfo.reset();
  tapButton(shareButton(popup, 1));
  EXPECT_EQ(sheet.calls("shareViaWhatsApp").at(1).texts(), (Strings{" "}));
}

// WhatsApp, cancelled; then the other button's error still means WhatsApp is
// missing, once. A closed sheet clears the flag without a word.
TEST_F(InviteScreensTest, TheWhatsAppMessageFollowsOnlyAWhatsAppShare) {
  FakeSharePlugin sheet;
  launchToLobby();
  InviteFeatureLayer* popup = openInvite();
  ASSERT_NE(popup, nullptr);

  sheet.answerNext({2, std::nullopt});
  tapButton(shareButton(popup, 1));
  EXPECT_TRUE(popup->isWhatsAppPending());
  sheet.answerNext({6, std::string("no app")});
  tapButton(shareButton(popup, 2));
  EXPECT_EQ(boxes(), (Strings{"Tivoka: Please install WhatsApp to invite friends."}));
  EXPECT_FALSE(popup->isWhatsAppPending());
  sheet.answerNext({7, std::string("failed")});
  tapButton(shareButton(popup, 2));
  EXPECT_EQ(boxes().size(), 1u);

  sheet.answerNext({4, std::nullopt});
  tapButton(shareButton(popup, 1));
  EXPECT_FALSE(popup->isWhatsAppPending());
  sheet.deliver({5, std::string("late")});
  engine->frame();
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(InviteScreensTest, TouchesOutsideTheInvitePanelAndTheBackKeyClose) {
  FakeSharePlugin sheet;
  launchToLobby();
  KeysBelow below(engine->mainLayer());
  InviteFeatureLayer* popup = openInvite();
  ASSERT_NE(popup, nullptr);
  const plat::Vec2 onPanel = panelCorner(popup->getPanel());

  engine->touchDown(onPanel);
  engine->touchUp(onPanel + plat::Vec2(5, -5));
  EXPECT_EQ(invite(), popup);
  engine->touchDown(onPanel);
  engine->touchMove({30, 30});
  engine->touchUp({20, 20});
  EXPECT_EQ(invite(), nullptr);

  popup = openInvite();
  ASSERT_NE(popup, nullptr);
  engine->key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_EQ(invite(), popup);
  engine->backKey();
  EXPECT_EQ(invite(), nullptr);
  EXPECT_EQ(below.count, 0);

  // The close button nothing shows by default closes it too.
  popup = openInvite();
  ASSERT_NE(popup, nullptr);
  popup->showCancelButton();
  engine->frame();
  plat::Node* cross = popup->getPanel()->getChildren().back();
  engine->tapNode(cross->getChildren().front());
  EXPECT_EQ(invite(), nullptr);

  // Closed, it hears no more share results.
  sheet.deliver({6, std::string("late")});
  engine->frame();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InviteScreensTest, TheRedeemAreaOpensTheRedeemPopupInsteadOfTheInviteScreen) {
  launchToLobby();
  InviteFeatureLayer* popup = openInvite();
  ASSERT_NE(popup, nullptr);
  popup->enterCodeButtonPressed(nullptr);
  engine->frame();
  EXPECT_EQ(invite(), nullptr);
  ASSERT_NE(redeem(), nullptr);
  EXPECT_EQ(redeem()->getLocalZOrder(), RedeemCouponCodeLayer::kDepth);
  EXPECT_EQ(redeem()->getCodeBox()->getText(), "");

  // And back: Invite New Friends opens the invite screen, then goes.
  engine->tapNode(engine->findLabel("Invite New Friends"));
  EXPECT_EQ(redeem(), nullptr);
  EXPECT_NE(invite(), nullptr);
}

TEST_F(InviteScreensTest, TheRedeemPopupRefusesAnEmptyCodeOrThePlaceholder) {
  launchToLobby();
  RedeemCouponCodeLayer* popup = openRedeem();
  ASSERT_NE(popup, nullptr);
  plat::EditBox* box = popup->getCodeBox();
  EXPECT_EQ(box->getPlaceHolder(), "ENTER CODE");
  EXPECT_EQ(box->getInputFlag(), plat::EditBox::InputFlag::SENSITIVE);
  EXPECT_EQ(box->getReturnType(), plat::EditBox::KeyboardReturnType::DONE);
  for (const char* typed : {"", "ENTER CODE"}) {
    box->typeOver(typed);
    engine->tapNode(engine->findLabel("Submit Code"));
    EXPECT_EQ(redeem(), popup) << typed;
    ASSERT_NE(engine->findByTag(PopUpDialog::kNoticeTag), nullptr) << typed;
    EXPECT_NE(engine->findLabel("Please enter code to submit"), nullptr) << typed;
    engine->findByTag(PopUpDialog::kNoticeTag)->removeFromParent();
  }
  box->typeOver("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(box->getText(), "ABCDEFGHIJKLMNOPQRST");

  // A code the hub hands in is shown; the incentive never varies.
  popup->removeFromParent();
  popup = openRedeem("FRIEND7");
  EXPECT_EQ(popup->getCodeBox()->getText(), "FRIEND7");
  EXPECT_NE(engine->findLabel("You and your friend will get upto $100,000 chips."), nullptr);
}

// Any code that is not empty or the placeholder goes to the hub as typed,
// spaces and all, and the popup closes; the keyboard's Done submits one
// main-loop turn later, and editing that ends otherwise submits nothing.
TEST_F(InviteScreensTest, ACodeIsSubmittedByTheButtonOrALaterDone) {
  launchToLobby();
  RedeemCouponCodeLayer* popup = openRedeem();
  ASSERT_NE(popup, nullptr);
  popup->getCodeBox()->typeOver("   ");
  engine->tapNode(engine->findLabel("Submit Code"));
  EXPECT_EQ(redeem(), nullptr);
  EXPECT_EQ(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);

  popup = openRedeem();
  popup->getCodeBox()->typeOver("LATER");
  popup->getCodeBox()->closeKeyboard();
  engine->frame();
  EXPECT_EQ(redeem(), popup);
  popup->getCodeBox()->typeOver("FRIEND7");
  popup->getCodeBox()->pressReturn();
  EXPECT_EQ(redeem(), popup) << "not before the next turn";
  engine->frame();
  EXPECT_EQ(redeem(), nullptr);

  // Closed by the back key in the same turn: the pending Done does nothing.
  popup = openRedeem();
  popup->getCodeBox()->typeOver("GONE");
  popup->getCodeBox()->pressReturn();
  popup->onKeyReleased(plat::EventKeyboard::KeyCode::KEY_BACK, nullptr);
  engine->frame();
  EXPECT_EQ(redeem(), nullptr);
}

// The code reaches the game server as typed; an accepted one shows nothing,
// a refusal shows the server's text.
TEST_F(InviteScreensTest, ARedeemedCodeReachesTheServerAndARefusalIsShown) {
  startServer(R"({"answers": {"mcg:iq:redeemcoupon": [{"result": ""}, {"error": "Code already used"}]}})");
  launchToLobby();
  signInAsGuest();
  RedeemCouponCodeLayer* popup = openRedeem();
  ASSERT_NE(popup, nullptr);
  popup->getCodeBox()->typeOver("   ");
  engine->tapNode(engine->findLabel("Submit Code"));
  ASSERT_TRUE(waitForRequests("mcg:iq:redeemcoupon", 1));
  const std::string first = requests("mcg:iq:redeemcoupon")[0].str("xml");
  EXPECT_NE(first.find(">   </couponcode>"), std::string::npos) << first;
  EXPECT_NE(first.find("to=\"" + CJabber::getInstance()->getGameServer().Str() + "\""), std::string::npos) << first;
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(engine->findByTag(PopUpDialog::kNoticeTag), nullptr) << "an accepted code shows nothing";

  popup = openRedeem();
  popup->getCodeBox()->typeOver("FRIEND7");
  popup->getCodeBox()->pressReturn();
  engine->frame();
  ASSERT_TRUE(waitForRequests("mcg:iq:redeemcoupon", 2));
  EXPECT_NE(requests("mcg:iq:redeemcoupon")[1].str("xml").find(">FRIEND7</couponcode>"), std::string::npos);
  ASSERT_TRUE(pumpUntil([&] { return engine->findLabel("Code already used") != nullptr; }));
  EXPECT_NE(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);
  EXPECT_NE(engine->findLabel("Zorva Tivoka"), nullptr);
}

TEST_F(InviteScreensTest, TouchesOutsideTheRedeemPanelAndTheBackKeyClose) {
  launchToLobby();
  KeysBelow below(engine->mainLayer());
  RedeemCouponCodeLayer* popup = openRedeem();
  const plat::Vec2 onPanel = panelCorner(popup->getPanel());
  engine->tap(onPanel);
  engine->tapNode(popup->getCodeBox());
  EXPECT_EQ(redeem(), popup);
  engine->touchDown(onPanel);
  engine->touchUp({4, 4});
  EXPECT_EQ(redeem(), nullptr);

  popup = openRedeem();
  engine->key(plat::EventKeyboard::KeyCode::KEY_ENTER);
  EXPECT_EQ(redeem(), popup);
  engine->backKey();
  EXPECT_EQ(redeem(), nullptr);
  EXPECT_EQ(below.count, 0);
}

TEST_F(InviteScreensTest, Snapshots) {
  launch();
  apptest::runPlainScreen(*engine);
  becomeSocialUser();
  ASSERT_NE(openInvite(), nullptr);
  EXPECT_TRUE(testsupport::matchesSnapshot("invite_friends"));
  invite()->removeFromParent();
  ASSERT_NE(openRedeem(), nullptr);
  EXPECT_TRUE(testsupport::matchesSnapshot("redeem_code"));
}

}  // namespace
