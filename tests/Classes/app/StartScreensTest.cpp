// The splash, the online/offline choice with the first-launch terms, and the
// sign-in screen, as a player meets them from the launch on.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/ScreensTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::matchesSnapshot;

constexpr int kNoticeTag = 3211;
constexpr const char* kClickSound = "Sounds/12_Close.mp3";

class StartScreensTest : public screentest::ScreensFixture {
 protected:
  // The entry slide of the two big buttons is over.
  void settle() { engine->advanceMs(700); }
  long clicks() const {
    const auto played = sounds();
    return std::count(played.begin(), played.end(), std::string(kClickSound));
  }
  long javaCallsOf(const char* method) const {
    const auto calls = javaCalls();
    return std::count(calls.begin(), calls.end(), std::string(method));
  }
};

TEST_F(StartScreensTest, SplashHandsOverOnceAfterTwoSeconds) {
  launch();
  ASSERT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(1950);
  EXPECT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(100);
  ModeScene* choice = screen<ModeScene>();
  ASSERT_NE(choice, nullptr);
  // The repeating timer stopped itself: no second hand-over replaces the
  // choice screen.
  engine->advanceMs(5000);
  EXPECT_EQ(screen<ModeScene>(), choice);
}

TEST_F(StartScreensTest, SplashGoesToTheLobbyForAStoredSignIn) {
  // The lobby's entry starts the sign-in; a server that takes its time keeps
  // it under way (a refused connection would go back to the choice).
  startServer("{\"login_delay_ms\": 3000}");
  const char* keys[] = {"GuestLoginKey", "FB_AccountUserIdIdKey"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    plat::UserDefault::getInstance()->setStringForKey(key, "GUEST-or-id");
    launchPastSplash();
    EXPECT_NE(screen<MainScene>(), nullptr);
    plat::UserDefault::getInstance()->setStringForKey(key, "");
    // The app started again.
    endHub();
    newHub();
  }
}

TEST_F(StartScreensTest, ChoiceToSignInAndBackByTheCloseButtonOrTheBackKey) {
  launchToChoice();
  settle();
  tapText("Play Online");
  engine->frame();
  ASSERT_NE(screen<LoginScene>(), nullptr);
  EXPECT_EQ(screen<ModeScene>(), nullptr);
  settle();
  // The close button acts from the first touch event on.
  engine->touchDown(engine->centreOnScreen(engine->findByTag(LoginScene::kCloseButtonTag)));
  engine->frame();
  ASSERT_NE(screen<ModeScene>(), nullptr);
  engine->touchUp({0, 0});
  settle();

  tapText("Play Online");
  engine->frame();
  ASSERT_NE(screen<LoginScene>(), nullptr);
  engine->backKey();
  engine->frame();
  EXPECT_NE(screen<ModeScene>(), nullptr);
  EXPECT_FALSE(plat::Director::getInstance()->isEnded());
}

TEST_F(StartScreensTest, BackKeyOnTheChoiceClearsTheSaveAndEndsTheApp) {
  launchToChoice();
  settle();
  plat::FileUtils::getInstance()->writeFileAtomically(JsonReadAndWrite::getInstance()->filePath(),
                                                      "{\"m_generatorState\": \"3\"}");
  ASSERT_NE(JsonReadAndWrite::getInstance()->getGameData(), nullptr);
  engine->backKey();
  EXPECT_EQ(JsonReadAndWrite::getInstance()->getGameData(), nullptr);
  EXPECT_TRUE(plat::Director::getInstance()->isEnded());
}

TEST_F(StartScreensTest, PlayOfflineStartsAnOfflineTable) {
  launchToChoice();
  settle();
  tapText("Play Offline");
  engine->frame(2);
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_TRUE(hub->getGame()->isUserPlayingOffline());
}

TEST_F(StartScreensTest, TermsCannotBeDismissedAndAcceptingStoresThem) {
  launchPastSplash();
  ASSERT_NE(screen<ModeScene>(), nullptr);
  auto* terms = dynamic_cast<PopUpDialog*>(dialog(kNoticeTag));
  ASSERT_NE(terms, nullptr);
  EXPECT_FALSE(terms->isCancelableOnBackButton());
  EXPECT_FALSE(terms->isCancelableOnTouchOutside());
  EXPECT_FALSE(terms->getShouldShowCrossButton());
  settle();
  // Neither the back key (which the dialog keeps from the screen below) nor
  // a touch outside the box closes it.
  engine->backKey();
  engine->tap({10, 630});
  engine->frame();
  EXPECT_EQ(dialog(kNoticeTag), terms);
  EXPECT_FALSE(plat::Director::getInstance()->isEnded());

  tapText(ModeScene::kAcceptText);
  engine->frame();
  EXPECT_EQ(dialog(kNoticeTag), nullptr);
  EXPECT_FALSE(hub->isFirstLaunch());
  EXPECT_EQ(javaCallsOf("closeApplication"), 0);

  // Accepted once, never asked again.
  hub->applicationDidFinishLaunching();
  engine->advanceMs(2100);
  ASSERT_NE(screen<ModeScene>(), nullptr);
  EXPECT_EQ(dialog(kNoticeTag), nullptr);
}

TEST_F(StartScreensTest, DenyingTheTermsClosesTheAppAndTheyComeAgain) {
  launchPastSplash();
  settle();
  tapText(ModeScene::kDenyText);
  engine->frame();
  EXPECT_EQ(javaCallsOf("closeApplication"), 1);
  EXPECT_TRUE(hub->isFirstLaunch());
  EXPECT_FALSE(plat::UserDefault::getInstance()->hasKey("firstLaunch"));

  // Entering the choice again, and the next launch, ask again.
  hub->createModeScene();
  engine->frame();
  EXPECT_NE(dialog(kNoticeTag), nullptr);
  hub->applicationDidFinishLaunching();
  engine->advanceMs(2100);
  ASSERT_NE(screen<ModeScene>(), nullptr);
  EXPECT_NE(dialog(kNoticeTag), nullptr);
}

class SignInScreenTest : public StartScreensTest {
 protected:
  void SetUp() override {
    // A social sign-in stays in the network's dialog.
    social.leaveLoginsUnanswered(true);
    launchToChoice();
    settle();
    tapText("Play Online");
    engine->frame();
    ASSERT_NE(screen<LoginScene>(), nullptr);
    settle();
  }
  plat::plugin::FakeSocialNetwork social;
};

TEST_F(SignInScreenTest, SecondSocialPressStartsNoSecondSignIn) {
  LoginScene* screenBefore = screen<LoginScene>();
  tapText("Facebook Login");
  EXPECT_TRUE(screenBefore->getButtonPressed());
  EXPECT_EQ(clicks(), 1);
  tapText("Facebook Login");
  // The click sound again, but the press changes nothing else.
  EXPECT_EQ(clicks(), 2);
  EXPECT_TRUE(screenBefore->getButtonPressed());
  EXPECT_EQ(dialog(kNoticeTag), nullptr);

  // Guest during a social sign-in: not even the sound.
  tapText("Guest Login");
  engine->frame();
  EXPECT_EQ(clicks(), 2);
  EXPECT_EQ(screen<LoginScene>(), screenBefore);
}

TEST_F(SignInScreenTest, WithoutNetworkBothButtonsShowTheNotice) {
  // The hub takes a lost network to the online/offline choice; the player
  // comes back to the sign-in screen without one.
  setNetwork(false);
  hub->createLoginScene();
  engine->frame();
  ASSERT_NE(screen<LoginScene>(), nullptr);
  for (const char* button : {"Facebook Login", "Guest Login"}) {
    SCOPED_TRACE(button);
    tapText(button);
    plat::Node* notice = dialog(kNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(engine->findLabel(LoginScene::kNoNetworkMessage), nullptr);
    EXPECT_FALSE(screen<LoginScene>()->getButtonPressed());
    notice->removeFromParentAndCleanup(true);
  }
  EXPECT_EQ(clicks(), 2);
}

TEST_F(SignInScreenTest, GuestLoginOpensTheGuestProfile) {
  tapText("Guest Login");
  engine->frame();
  ASSERT_NE(screen<GuestLoginScene>(), nullptr);
  EXPECT_FALSE(screen<GuestLoginScene>()->isForOfflinePlay());
  EXPECT_EQ(clicks(), 1);
}

TEST_F(SignInScreenTest, EnteringClearsTheSignInFlag) {
  tapText("Facebook Login");
  ASSERT_TRUE(screen<LoginScene>()->getButtonPressed());
  hub->createLoginScene();
  engine->frame();
  EXPECT_FALSE(screen<LoginScene>()->getButtonPressed());
}

// ---------------------------------------------------------------- pictures

TEST_F(StartScreensTest, Snapshots) {
  launch();
  engine->advanceMs(500);
  EXPECT_TRUE(matchesSnapshot("start_splash"));
  engine->advanceMs(2300);
  ASSERT_NE(screen<ModeScene>(), nullptr);
  EXPECT_TRUE(matchesSnapshot("start_choice_terms"));
  tapText(ModeScene::kAcceptText);
  engine->frame();
  tapText("Play Online");
  engine->advanceMs(800);
  ASSERT_NE(screen<LoginScene>(), nullptr);
  EXPECT_TRUE(matchesSnapshot("start_sign_in"));
}

}  // namespace
