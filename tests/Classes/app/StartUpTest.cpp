// Launch: the design resolution by the frame's shape, first and later runs,
// and the first screen by what the offline save holds.
#include <gtest/gtest.h>

#include "Classes/app/StartScreens.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

class StartUpTest : public apptest::HubFixture {};

TEST_F(StartUpTest, NoSaveShowsTheSplashThenTheChoiceAfterTwoSeconds) {
  launch();
  ASSERT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(1900);
  EXPECT_NE(screen<ShowSplash>(), nullptr);
  engine->advanceMs(200);
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

}  // namespace
