// Launch: the design resolution by the frame's shape, the engine set-up,
// first and later runs, the referral code kept once, the first screen by
// what the offline save holds, and the back key.
#include <gtest/gtest.h>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Label.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Device.h"
#include "platform/engine/Director.h"
#include "platform/engine/GLView.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

// Launches a hub inside the test engine and checks what the launch leaves in the view, the
// key-value store, the save file and the current screen. The frame cases feed a parameterised
// fixture that fixes the frame size before the hub starts. The other fixture ends one hub and
// makes another over the same folder, so what a second launch knows must come from what was
// stored. Stored keys, the save file, the social fake and the server answers therefore have to be
// in place before the launch call that meets them.
struct FrameCase {
  float width, height;
  plat::ResolutionPolicy policy;
};

class DesignResolutionTest : public apptest::HubFixture, public ::testing::WithParamInterface<FrameCase> {
 protected:
  // The frame size must reach the base fixture at construction; GoogleTest already provides the
  // parameter by then.
  DesignResolutionTest() : HubFixture(plat::Size(GetParam().width, GetParam().height)) {}
};

TEST_P(DesignResolutionTest, FixedWidthBelowOneAndAHalfElseFixedHeight) {
  plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
  // Overwrites policy and size with values no case expects, so the checks below can pass only if
  // the launch itself set them.
  view->setDesignResolutionSize(100, 100, plat::ResolutionPolicy::UNKNOWN);
  launch();
  EXPECT_EQ(view->getResolutionPolicy(), GetParam().policy);
  // The fixed side keeps the design's 960 x 640.
  if (GetParam().policy == plat::ResolutionPolicy::FIXED_WIDTH)
    EXPECT_EQ(view->getDesignResolutionSize().width, 960);
  else
    EXPECT_EQ(view->getDesignResolutionSize().height, 640);
}

// The ratios are 1280/720 = 1.78, 1024/768 = 1.33 and 960/640 = exactly 1.5. The last one pins the
// boundary: 1.5 itself already counts as fixed height.
INSTANTIATE_TEST_SUITE_P(Frames, DesignResolutionTest,
                         ::testing::Values(FrameCase{1280, 720, plat::ResolutionPolicy::FIXED_HEIGHT},
                                           FrameCase{1024, 768, plat::ResolutionPolicy::FIXED_WIDTH},
                                           FrameCase{960, 640, plat::ResolutionPolicy::FIXED_HEIGHT}));

class StartUpTest : public apptest::HubFixture {
 protected:
  plat::UserDefault* store() { return plat::UserDefault::getInstance(); }
  // The app started again: a new hub launched over the same folder.
  void relaunch() {
    endHub();
    // The handler is a singleton apart from the hub, so ending the hub is followed by dropping it
    // explicitly; a restarted app would not have the old instance either.
    FacebookHandler::destroyInstance();
    newHub();
    launch();
  }
  // The social network's fake, answering the install referral code.
  void answerReferralCode(const std::string& code) {
    // The old fake goes first: assigning over it directly would construct the new one while the
    // old one still lived.
    social.reset();
    social = std::make_unique<plat::plugin::FakeSocialNetwork>();
    plat::plugin::FakeSocialNetwork::Account account;
    account.referralCode = code;
    social->setAccount(account);
  }
  // Null until a test calls answerReferralCode, and kept in the fixture so the fake outlives that
  // call and is there during the launch.
  std::unique_ptr<plat::plugin::FakeSocialNetwork> social;
};

TEST_F(StartUpTest, TheEngineIsSetUp) {
  // Without this precondition the check after the launch could pass on a setting that was already
  // on.
  ASSERT_FALSE(plat::Device::isKeepScreenOn());
  launch();
  plat::Director* director = plat::Director::getInstance();
  EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60.0f);
  EXPECT_TRUE(plat::Device::isKeepScreenOn());
  const plat::GLContextAttrs attrs = plat::GLView::getGLContextAttrs();
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);
  for (const char* sheet : {"cards.plist", "Plist_Tuvek_1.plist", "Plist_Tuvek_2.plist"})
    EXPECT_TRUE(plat::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet)) << sheet;
  EXPECT_NE(hub->getChatSqliteHelper(), nullptr);
  EXPECT_NE(g_mainApp, nullptr);
  // The built-in bots' script loaded, and is the stored one from now on.
  EXPECT_EQ(hub->getLuaUrl(), AppController::kBuiltInScript);
  EXPECT_EQ(store()->getStringForKey("lua_url"), AppController::kBuiltInScript);
}

TEST_F(StartUpTest, FirstRunWritesTheDefaultsLaterRunsReadThem) {
  launch();
  EXPECT_TRUE(store()->getBoolForKey("AppConfigured"));
  for (const char* key : {"android_push", "player_notification_activity", "player_chat_activity"})
    EXPECT_TRUE(store()->getBoolForKey(key)) << key;
  EXPECT_TRUE(hub->isPushEnabled() && hub->isActivityNotificationOn() && hub->isChatNotificationOn());
  EXPECT_TRUE(GameSoundManager::getInstance()->getEffectsSound());

  // Two of the three settings are switched off and the activity one stays on. After the relaunch
  // the two must still be off, which shows that the defaults are not written a second time.
  store()->setBoolForKey("android_push", false);
  store()->setBoolForKey("player_chat_activity", false);
  store()->flush();
  relaunch();
  EXPECT_FALSE(hub->isPushEnabled());
  EXPECT_TRUE(hub->isActivityNotificationOn());
  EXPECT_FALSE(hub->isChatNotificationOn());
}

TEST_F(StartUpTest, OnlyTheFirstReferralCodeIsKept) {
  answerReferralCode("REF-1");
  launch();
  engine->frame();
  EXPECT_EQ(store()->getStringForKey("ReferralCodeKey"), "REF-1");
  EXPECT_TRUE(store()->getBoolForKey("isfbreferdone"));
  // The second launch meets a different code, so a hub that stored it again would show REF-2
  // below.
  answerReferralCode("REF-2");
  relaunch();
  engine->frame();
  EXPECT_EQ(store()->getStringForKey("ReferralCodeKey"), "REF-1");
}

TEST_F(StartUpTest, NoSaveShowsTheSplashThenTheChoiceAfterTwoSeconds) {
  launch();
  ASSERT_NE(screen<ShowSplash>(), nullptr);
  // 1900 ms is still short of the two seconds; the 200 ms after it bring the total to 2100.
  engine->advanceMs(1900);
  EXPECT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(200);
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

TEST_F(StartUpTest, NoSaveWithAStoredGuestGoesToTheLobbyWhichStartsTheSignIn) {
  // A server that takes its time: the sign-in is still under way when the
  // lobby is looked at.
  startServer("{\"login_delay_ms\": 3000}");
  // Stored before the launch, because this key makes the splash lead to the lobby instead of the
  // choice.
  store()->setStringForKey("GuestLoginKey", "GUEST");
  launch();
  engine->advanceMs(1990);
  // At 1990 ms the splash has not handed over, so no dialog may be up yet; the next 40 ms pass the
  // two-second mark.
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  engine->advanceMs(40);
  ASSERT_NE(screen<MainScene>(), nullptr);
  // The lobby's entry started the sign-in.
  ASSERT_NE(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_EQ(ScreenHelpers::getMessageDialog()->getMessageLabel()->getString(), "Connecting...");
}

TEST_F(StartUpTest, ASaveWithAStateIsResumedAndAnEmptyStateStartsAFreshTable) {
  // A game played a little, then the app went to the background.
  launch();
  hub->startFreshGame();
  engine->advanceMs(3000);
  // The cast yields null unless the open game is a Generator, the model whose state can be written
  // as a string.
  auto* first = dynamic_cast<Generator*>(hub->getGame());
  ASSERT_NE(first, nullptr);
  // Taken before the app leaves the foreground, as the string form is what the save's tableState
  // is compared with.
  const std::string state = Generator::getGeneratorStateStringFormat(first->getNextState());
  hub->applicationDidEnterBackground();
  hub->applicationWillEnterForeground();
  std::unique_ptr<TableInfo> saved = JsonReadAndWrite::getInstance()->getGameData();
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->tableState, state);

  // Ends the hub that made the first game, so that pointer is not used again and the resumed game
  // is fetched anew.
  relaunch();
  EXPECT_EQ(screen<ShowSplash>(), nullptr);
  EXPECT_NE(screen<GameScene>(), nullptr);
  auto* resumed = dynamic_cast<Generator*>(hub->getGame());
  ASSERT_NE(resumed, nullptr);
  EXPECT_EQ(Generator::getGeneratorStateStringFormat(resumed->getNextState()), state);

  // A save without a state: a fresh offline table, no splash either.
  saved->tableState.clear();
  endHub();
  // Written between the two hubs, so the old one cannot replace it and the new one finds it at
  // launch. It has a table id but no state.
  testsupport::writeWholeFile(JsonReadAndWrite::getInstance()->filePath(), "{\"tableid\": \"x\"}");
  newHub();
  launch();
  EXPECT_EQ(screen<ShowSplash>(), nullptr);
  EXPECT_NE(screen<GameScene>(), nullptr);
  ASSERT_NE(dynamic_cast<Generator*>(hub->getGame()), nullptr);
}

TEST_F(StartUpTest, TheScriptsNameAndVersion) {
  launch();
  // The empty address and the bare script name give no name. The two web addresses both give
  // "brain": the folders, the ".lua" ending and the "?h=ab12" query are all left out.
  const std::pair<const char*, const char*> cases[] = {
      {"", " version : "},
      {"tivokaBrain.lua", " version : "},
      {"https://cdn.tivoka.test/bots/brain.lua?h=ab12", "brain version : "},
      {"https://cdn.tivoka.test/bots/brain", "brain version : "},
  };
  // None of these is in the web cache, so no version is asked for.
  for (const auto& [url, text] : cases) EXPECT_EQ(hub->getVersionForLua(url), text) << url;
}

TEST_F(StartUpTest, TheBackKeyEndsTheAppOnlyInTheForeground) {
  launch();
  testsupport::writeWholeFile(JsonReadAndWrite::getInstance()->filePath(), "{}");
  // The same hub gets the back key twice, once on each side of the return to the foreground, so
  // only that change can explain the different outcome.
  hub->applicationDidEnterBackground();
  hub->onBackbuttonForGameExit();
  EXPECT_FALSE(plat::Director::getInstance()->isEnded());
  hub->applicationWillEnterForeground();
  hub->onBackbuttonForGameExit();
  EXPECT_TRUE(plat::Director::getInstance()->isEnded());
  EXPECT_EQ(JsonReadAndWrite::getInstance()->getGameData(), nullptr);
}

}  // namespace
