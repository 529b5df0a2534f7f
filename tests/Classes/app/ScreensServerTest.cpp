// The start-up road against the loopback game server, as a player takes it:
// a stored guest goes from the splash to the lobby, whose entry signs in; a
// tap on the lobby's classic button joins a table and its pushes bring the
// table screen. Also the hand-overs that ride on the lobby's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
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
#include "platform/Scheduler.h"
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

// Notes in which frame after the tap the lobby's "Connecting to table ..."
// first shows. It looks from the scheduler, which runs after the frame's
// actions (that make the label) and before its main-thread queue: a table
// that is already in when that frame comes replaces the lobby at the end of
// the same frame, so a look after the frame could miss the label for good.
class ConnectingLabelWatch {
 public:
  explicit ConnectingLabelWatch(testsupport::EngineDriver& engine) {
    plat::Scheduler::getInstance()->schedule(this, kKey, [this, &engine](float) {
      if (framesAfterTap_ < 0) return;
      ++framesAfterTap_;
      if (shownIn_ < 0 && engine.findLabel(MainScene::kConnectingText)) shownIn_ = framesAfterTap_;
    }, 0);
  }
  ~ConnectingLabelWatch() { plat::Scheduler::getInstance()->unschedule(this, kKey); }
  void tapped() { framesAfterTap_ = 0; }
  // The frame after the tap's is 1; -1 while not shown.
  int shownIn() const { return shownIn_; }

 private:
  static constexpr const char* kKey = "connecting label watch";
  int framesAfterTap_ = -1;
  int shownIn_ = -1;
};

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
  // Signed in from the splash as the stored guest, the lobby free to use.
  void toTheLobby() {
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
  }
  // Taps the lobby's classic button; the watch counts frames from here.
  void tapClassic(ConnectingLabelWatch& label) {
    plat::Node* classic = playButton("classic");
    ASSERT_NE(classic, nullptr);
    engine->tapNode(classic);
    label.tapped();
  }
  bool sent(const std::string& ns) {
    const std::vector<std::string> all = requestsSent();
    return std::find(all.begin(), all.end(), ns) != all.end();
  }
};

TEST_F(ScreensServerTest, AStoredGuestGoesFromTheSplashThroughTheLobbyToATable) {
  toTheLobby();
  ConnectingLabelWatch label(*engine);
  tapClassic(label);
  // The label comes with the frame after the tap's.
  EXPECT_TRUE(framesUntil([&] { return label.shownIn() >= 0; }));
  EXPECT_EQ(label.shownIn(), 1);
  ASSERT_TRUE(framesUntil([&] { return sent("mcg:iq:joingame"); }));
  ASSERT_TRUE(framesUntil([&] { return screen<GameScene>() != nullptr; }));
  EXPECT_TRUE(sent("mcg:iq:joingame"));
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGameType(), "classic");
}

// A slow frame: the join's answer and the table's pushes are all in before
// the frame after the tap, which then makes the label and shows the table.
TEST_F(ScreensServerTest, TheConnectingLabelShowsAlsoInTheFrameThatBringsTheTable) {
  toTheLobby();
  ConnectingLabelWatch label(*engine);
  tapClassic(label);
  // Nothing of the main thread runs meanwhile; the XMPP thread queues a push
  // for it before it acknowledges the push.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto tableIn = [&] {
    for (const testsupport::ServerLogEvent& e : server->events("ack"))
      if (e.str("ns") == "mcg:iq:tableinfo") return true;
    return false;
  };
  while (!tableIn() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(tableIn());
  engine->frame();
  EXPECT_EQ(label.shownIn(), 1);
  EXPECT_NE(screen<GameScene>(), nullptr);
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
  ASSERT_TRUE(tableCheckAnswered());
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
