// The start-up road against the loopback game server, as a player takes it:
// a stored guest goes from the splash to the lobby, whose entry signs in; a
// tap on the lobby's classic button joins a table and its pushes bring the
// table screen. Also the hand-overs that ride on the lobby's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/ScreensTestSupport.h"

namespace {

constexpr const char* kScenario =
    "{\"table\": {\"seed\": 11, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 60000}}";

class ScreensServerTest : public screentest::ScreensFixture {
 protected:
  void storeGuest() {
    plat::UserDefault* store = plat::UserDefault::getInstance();
    store->setBoolForKey("firstLaunch", false);
    store->setStringForKey("GuestLoginKey", "GUEST");
    store->setStringForKey("LoginKey", "GUEST");
    store->setStringForKey("GuestNickNameKey", "Kiran");
  }
  bool signedIn() { return CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn(); }
  plat::Node* playButton(const std::string& name) {
    MainScene* lobby = screen<MainScene>();
    plat::ScrollView* row = lobby ? lobby->getPlayRow() : nullptr;
    return row ? row->getInnerContainer()->getChildByName(name) : nullptr;
  }
};

TEST_F(ScreensServerTest, AStoredGuestGoesFromTheSplashThroughTheLobbyToATable) {
  startServer(kScenario);
  storeGuest();
  launch();
  EXPECT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(2100);
  ASSERT_NE(screen<MainScene>(), nullptr);
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  EXPECT_EQ(logins(), 1);
  // The wait box of the active-table check after sign-in goes before the
  // lobby can be used.
  ASSERT_TRUE(framesUntil([&] {
    const std::vector<std::string> sent = requestsSent();
    return std::find(sent.begin(), sent.end(), "game:iq:activetable") != sent.end() &&
           ScreenHelpers::getMessageDialog() == nullptr;
  }));
  engine->advanceMs(1000);
  plat::Node* classic = playButton("classic");
  ASSERT_NE(classic, nullptr);
  engine->tapNode(classic);
  // The label comes with the frame after the tap's.
  EXPECT_TRUE(framesUntil([&] { return engine->findLabel(MainScene::kConnectingText) != nullptr; }));
  ASSERT_TRUE(framesUntil([&] {
    const std::vector<std::string> sent = requestsSent();
    return std::find(sent.begin(), sent.end(), "mcg:iq:joingame") != sent.end();
  }));
  ASSERT_TRUE(framesUntil([&] { return screen<GameScene>() != nullptr; }));
  const std::vector<std::string> sent = requestsSent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "mcg:iq:joingame"), sent.end());
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGameType(), "classic");
}

TEST_F(ScreensServerTest, TheLobbysEntryStartsTheSignInOnce) {
  startServer(kScenario);
  storeGuest();
  launch();
  engine->advanceMs(2100);
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  // A later lobby, and the event once more, find no listener of the
  // start-up left.
  engine->run(MainScene::createScene());
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(MainScene::kEnteredEvent);
  // A sign-in would start at once, on this thread, with its wait box.
  LoadingDialog* box = ScreenHelpers::getMessageDialog();
  EXPECT_TRUE(!box || box->getMessageLabel()->getString() != "Connecting...");
  EXPECT_TRUE(signedIn());
  EXPECT_EQ(logins(), 1);
}

// A guest at a table who asks for the social sign-in leaves the table, comes
// back to the lobby, is signed out there, and the social sign-in starts.
TEST_F(ScreensServerTest, TheSwitchToTheSocialAccountAtATableLeavesItFirst) {
  plat::plugin::FakeSocialNetwork network;
  startServer(kScenario);
  storeGuest();
  launch();
  engine->advanceMs(2100);
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  hub->getGameSuccess("classic");
  ASSERT_TRUE(framesUntil([&] { return screen<GameScene>() != nullptr && hub->getGame() != nullptr; }));
  hub->loginWithFbPressed();
  EXPECT_EQ(hub->getGame(), nullptr);
  ASSERT_TRUE(framesUntil([&] { return network.logins().size() == 1; }));
  // The leave went out before the stream ended; the server's log may write
  // it a moment after the client has seen the close.
  EXPECT_TRUE(framesUntil([&] {
    const std::vector<std::string> sent = requestsSent();
    return std::find(sent.begin(), sent.end(), "mcg:iq:leavetable") != sent.end();
  }));
}

TEST_F(ScreensServerTest, TheDeviceIdIsThePlayerAtAnOfflineTable) {
  launch();
  EXPECT_TRUE(hub->isMyPlayer(zorva::DeviceHelper::getInstance()->getAndroidId()));
  EXPECT_FALSE(hub->isMyPlayer("someone@guest.tivoka.test"));
  EXPECT_FALSE(hub->isMyPlayer(""));
}

}  // namespace
