// The start screens reach the hub only through the port they were made
// with: the choice screen hands its port to the sign-in screen it opens, and
// a splash whose port has gone hands over to nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/app/StartScreens.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/Classes/app/ScreensTestSupport.h"

namespace {

// Counts what the screens ask; the counts outlive the port.
struct Asked {
  int modeScenes = 0;
  int startingScenes = 0;
};

class WatchedStart : public StartPort {
 public:
  explicit WatchedStart(std::shared_ptr<Asked> asked) : asked_(std::move(asked)) {}
  void showStartingScene() override { ++asked_->startingScenes; }
  void createModeScene() override { ++asked_->modeScenes; }
  void startGuestScene() override {}
  void doFbLogin() override {}
  void doGuestLogin() override {}
  void offlineButtonPressed() override {}
  void playOffline() override {}
  bool isFirstLaunch() override { return false; }
  void setFirstLaunchComplete() override {}
  std::string getPrivacyAndLegalUrl() override { return {}; }
  std::string getTermsAndConditionsUrl() override { return {}; }
  void onBackbuttonForGameExit() override {}
  std::weak_ptr<UiHub> kitHandle() const override { return {}; }

 private:
  std::shared_ptr<Asked> asked_;
};

class StartPortTest : public screentest::ScreensFixture {
 protected:
  std::shared_ptr<Asked> asked = std::make_shared<Asked>();
  std::shared_ptr<StartPort> port = std::make_shared<WatchedStart>(asked);
};

TEST_F(StartPortTest, TheChoiceHandsItsPortToTheSignInScreen) {
  launchToChoice();
  plat::Director::getInstance()->replaceScene(ModeScene::createScene(port));
  engine->frame();
  engine->advanceMs(700);
  tapText("Play Online");
  engine->frame();
  LoginScene* signIn = screen<LoginScene>();
  ASSERT_NE(signIn, nullptr);
  EXPECT_EQ(signIn->portHandle().lock(), port);
  // Back goes to the port, not to the hub (which would show the choice).
  engine->backKey();
  engine->frame();
  EXPECT_EQ(asked->modeScenes, 1);
  EXPECT_EQ(screen<LoginScene>(), signIn);
}

TEST_F(StartPortTest, ASplashWhosePortIsGoneHandsOverToNothing) {
  launchToChoice();
  for (bool portKept : {true, false}) {
    SCOPED_TRACE(portKept ? "port kept" : "port gone");
    asked->startingScenes = 0;
    port = std::make_shared<WatchedStart>(asked);
    plat::Director::getInstance()->replaceScene(ShowSplash::showSplash(port));
    engine->frame();
    if (!portKept) port.reset();
    engine->advanceMs(2100);
    EXPECT_EQ(asked->startingScenes, portKept ? 1 : 0);
    EXPECT_NE(screen<ShowSplash>(), nullptr);
  }
}

}  // namespace
