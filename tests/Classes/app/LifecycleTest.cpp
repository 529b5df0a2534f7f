// Background and foreground: the offline save, the session check on return
// (a ping, or a sign-out and a new sign-in after a network change), and the
// screens rebuilt.
#include <gtest/gtest.h>

#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "GameLib/services/device/BackgroundRunner.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

class LifecycleTest : public apptest::HubFixture {
 protected:
  bool saved() const { return JsonReadAndWrite::getInstance()->getGameData() != nullptr; }
  void signIn() {
    launch();
    engine->advanceMs(2100);
    hub->doGuestLogin();
    ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn() && requestsSent().size() >= 5; }));
  }
  int pings() const {
    int count = 0;
    for (const auto& e : server->events("stanza"))
      if (e.str("query_ns") == "google:relay") ++count;
    return count;
  }
};

TEST_F(LifecycleTest, TheBackgroundSavesARunningOfflineTableOnly) {
  launch();
  hub->startFreshGame();
  engine->advanceMs(2000);
  hub->applicationDidEnterBackground();
  EXPECT_TRUE(saved());
  EXPECT_TRUE(hub->IsApplicationRunningInBackground());
  EXPECT_TRUE(plat::Director::getInstance()->isPaused());
  EXPECT_TRUE(zorva::WebManager::getInstance()->isInBackground());
  EXPECT_TRUE(screen<GameScene>()->isPaused());
  hub->applicationWillEnterForeground();
  EXPECT_FALSE(plat::Director::getInstance()->isPaused());
  EXPECT_FALSE(zorva::WebManager::getInstance()->isInBackground());

  // After the failure box: no save.
  JsonReadAndWrite::getInstance()->clearData();
  hub->setFlagForOfflineCrash(true);
  hub->applicationDidEnterBackground();
  EXPECT_FALSE(saved());
  hub->applicationWillEnterForeground();
  hub->setFlagForOfflineCrash(false);

  // An online table: no save.
  openPushedTable();
  hub->applicationDidEnterBackground();
  EXPECT_FALSE(saved());
}

// The return resynchronises with an empty text: the notice's listener waits
// for the rebuilt table layer and goes once it entered, but shows no notice
// for an empty text (an empty box that would also vibrate the phone).
TEST_F(LifecycleTest, ReturningWithATableShowsItAgainRebuiltWithoutAnEmptyNotice) {
  launch();
  openPushedTable();
  MainView* before = hub->getGameViewController();
  hub->applicationDidEnterBackground();
  hub->applicationWillEnterForeground();
  EXPECT_TRUE(hub->wasCaseOfResync());
  EXPECT_NE(hub->getGameViewController(), before);
  auto* dispatcher = plat::EventDispatcher::getInstance();
  EXPECT_EQ(dispatcher->customListenerCount(AppController::kShowErrorPopUpEvent), 1u);
  engine->frame();
  ASSERT_NE(screen<GameScene>(), nullptr);
  EXPECT_EQ(dispatcher->customListenerCount(AppController::kShowErrorPopUpEvent), 0u);
  engine->frame();
  EXPECT_TRUE(engine->findAll([](plat::Node* n) { return dynamic_cast<NotifierErrorPopUp*>(n) != nullptr; }).empty());
}

TEST_F(LifecycleTest, ANetworkChangeInTheBackgroundSignsOutOnReturnAndSignsInAgain) {
  startServer("{}");
  signIn();
  hub->applicationDidEnterBackground();
  hub->onNetworkConnectivityChanged(false);
  // Only noted: the queued work runs through the background pump.
  zorva::BackgroundRunner::FlushAllEvents();
  EXPECT_TRUE(CJabber::getInstance()->IsLoggedIn());
  hub->applicationWillEnterForeground();
  ASSERT_TRUE(framesUntil([&] { return logins() >= 2 && CJabber::getInstance()->IsLoggedIn(); }));
  ASSERT_TRUE(roundTrip(true));
  EXPECT_EQ(connections(), 2);
}

TEST_F(LifecycleTest, ReturningToTheLobbyRebuildsItWithoutASecondSignInAndPingsOnce) {
  startServer("{}");
  signIn();
  MainScene* lobby = screen<MainScene>();
  const int pingsBefore = pings();
  hub->applicationDidEnterBackground();
  hub->applicationWillEnterForeground();
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  EXPECT_NE(screen<MainScene>(), lobby);
  ASSERT_TRUE(pumpUntil([&] { return pings() == pingsBefore + 1; }));
  ASSERT_TRUE(roundTrip(true));
  EXPECT_EQ(logins(), 1);
  EXPECT_EQ(pings(), pingsBefore + 1);
}

TEST_F(LifecycleTest, ANetworkLossWhileInFrontSignsOutAndBackIn) {
  startServer("{}");
  signIn();
  hub->onNetworkConnectivityChanged(false);
  ASSERT_TRUE(framesUntil([&] { return logins() >= 2 && CJabber::getInstance()->IsLoggedIn(); }));
  hub->onNetworkConnectivityChanged(true);  // already signed in: the login is refused below
  ASSERT_TRUE(roundTrip(true));
  EXPECT_EQ(connections(), 2);
}

}  // namespace
