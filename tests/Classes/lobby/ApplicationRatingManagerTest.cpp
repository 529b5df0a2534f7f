// The rating prompt: only over the lobby, the key arithmetic after each
// dialog, "Rate Later" writing nothing and "Rate Now" writing before it
// opens the store, the launch-time rule as a table of key states on the
// driven clock, and a snapshot of the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/game/Game.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/table/GameScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using Manager = ApplicationRatingManager;

class ApplicationRatingManagerTest : public popuptest::PopupFixture {
 protected:
  plat::UserDefault* store() { return plat::UserDefault::getInstance(); }
  // The tests write times in seconds, while the engine clock is set in milliseconds, so 5000
  // becomes 5000000.
  void setNow(double seconds) { plat::EngineClock::setMs(static_cast<int64_t>(seconds * 1000)); }
  // Gives null when no node has the dialog's tag or the node is of another type, which the tests
  // read as "no prompt is showing".
  PopUpDialog* dialog() { return dynamic_cast<PopUpDialog*>(engine->findByTag(Manager::kDialogTag)); }
  // Taps a dialog button and runs one frame, so callers look at the state after that frame.
  void answer(int buttonTag) {
    engine->tapNode(engine->findByTag(buttonTag));
    engine->frame();
  }
  // A running count of opened addresses. Tests compare it with a value taken earlier instead of
  // assuming it starts at zero.
  size_t opened() { return plat::Application::getInstance()->openedUrls().size(); }
};

TEST_F(ApplicationRatingManagerTest, OnlyOverTheLobby) {
  launchToLobby();
  TableInfo info;
  info.tableId = "public9@game.tivoka.test";
  hub->setGame(std::make_unique<Game>(*hub, info));
  // The table's scene takes the lobby's place as the running scene, so the same button call that
  // works in the lobby must do nothing here.
  engine->run(GameScene::createScene(nullptr));
  Manager::getInstance()->userTapOnRateButton();
  EXPECT_EQ(dialog(), nullptr);
  // The default of -1 comes back, which shows that the refused prompt did not store a next time
  // either.
  EXPECT_EQ(store()->getDoubleForKey(Manager::kNextPromptKey, -1), -1);
}

TEST_F(ApplicationRatingManagerTest, EachDialogMovesThePromptTimesAndOnlyRateNowWrites) {
  launchToLobby();
  setNow(1000000);
  Manager::getInstance()->userTapOnRateButton();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->getTitle(), Manager::kTitle);
  EXPECT_EQ(dialog()->getMessage(), Manager::kMessage);
  EXPECT_DOUBLE_EQ(store()->getDoubleForKey(Manager::kLastPromptKey), 1000000);
  // With no earlier next time stored, the first dialog takes the clock's time as its last time and
  // sets the next one 432000 seconds later, which is five days.
  EXPECT_DOUBLE_EQ(store()->getDoubleForKey(Manager::kNextPromptKey), 1000000 + 432000);
  EXPECT_EQ(store()->getIntegerForKey(Manager::kLaunchesKey, -1), 0);
  const size_t before = opened();
  answer(PopUpDialog::kNegativeButtonTag);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(store()->getBoolForKey(Manager::kRatedKey, false));
  // Besides leaving the rated key false, the negative button must not open the store, so the count
  // stays where it was.
  EXPECT_EQ(opened(), before);

  // The next dialog counts from the previous next time, not from now.
  setNow(1000500);
  Manager::getInstance()->userTapOnRateButton();
  // The clock says 1000500, but the stored next time 1432000 becomes the last time, and the new
  // next time is 1864000.
  EXPECT_DOUBLE_EQ(store()->getDoubleForKey(Manager::kLastPromptKey), 1432000);
  EXPECT_DOUBLE_EQ(store()->getDoubleForKey(Manager::kNextPromptKey), 1432000 + 432000);
  answer(PopUpDialog::kPositiveButtonTag);
  EXPECT_TRUE(store()->getBoolForKey(Manager::kRatedKey, false));
  ASSERT_EQ(opened(), before + 1);
  EXPECT_EQ(plat::Application::getInstance()->openedUrls().back(), "market://details?id=com.zorva.tivoka");
  // Rated, and still the button shows the dialog.
  Manager::getInstance()->userTapOnRateButton();
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(ApplicationRatingManagerTest, TheLaunchRuleByTimeAndByLaunches) {
  launchToLobby();
  const std::string version = zorva::DeviceHelper::getInstance()->getAppVersion();
  // Each row gives the stored keys before a launch, the time of that launch and whether it should
  // prompt. The launch being tested counts too: 9 stored launches make ten and prompt, 8 make nine
  // and do not. Once a dialog has a last time, a passed next time is not enough, as 900000 against
  // 433000 shows. A rating holds back the prompt for the version it was given to, but not when the
  // stored version differs.
  const struct {
    const char* name;
    bool configured;
    bool rated;
    std::string ratedVersion;
    int launches;  // before this launch
    double last, next, now;
    bool prompts;
  } cases[] = {
      {"first launch sets up", false, false, version, 0, 0, 0, 5000, false},
      {"next time passed, no dialog yet", true, false, version, 0, 0, 4000, 5000, true},
      {"next time to come", true, false, version, 0, 0, 6000, 5000, false},
      {"after a dialog only launches count", true, false, version, 0, 1000, 433000, 900000, false},
      {"ten launches", true, false, version, 9, 1000, 433000, 2000, true},
      {"nine launches", true, false, version, 8, 1000, 433000, 2000, false},
      {"rated", true, true, version, 20, 0, 1000, 5000, false},
      {"rated an older version", true, true, "0.0.1-old", 20, 1000, 433000, 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous row and its dialog left behind, so each row starts from its own
    // values alone.
    for (const char* key : {Manager::kConfiguredKey, Manager::kLaunchesKey, Manager::kVersionKey, Manager::kRatedKey,
                            Manager::kLastPromptKey, Manager::kNextPromptKey})
      store()->deleteValueForKey(key);
    if (c.configured) store()->setBoolForKey(Manager::kConfiguredKey, true);
    store()->setBoolForKey(Manager::kRatedKey, c.rated);
    store()->setStringForKey(Manager::kVersionKey, c.ratedVersion);
    store()->setIntegerForKey(Manager::kLaunchesKey, c.launches);
    // A zero in the table means the key is left absent, which is how a row says that no dialog has
    // been shown or no next time has been set.
    if (c.last > 0) store()->setDoubleForKey(Manager::kLastPromptKey, c.last);
    if (c.next > 0) store()->setDoubleForKey(Manager::kNextPromptKey, c.next);
    setNow(c.now);
    Manager::getInstance()->applicationLaunched();
    EXPECT_EQ(dialog() != nullptr, c.prompts);
    // The first launch only prepares the keys: it marks them configured, makes the next time the
    // present one and leaves the launch count at 0, so it is not itself counted.
    if (!c.configured) {
      EXPECT_TRUE(store()->getBoolForKey(Manager::kConfiguredKey, false));
      EXPECT_DOUBLE_EQ(store()->getDoubleForKey(Manager::kNextPromptKey), c.now);
      EXPECT_EQ(store()->getIntegerForKey(Manager::kLaunchesKey, -1), 0);
    }
    // The running version is stored after each launch, also in the row that began with the older
    // one.
    EXPECT_EQ(store()->getStringForKey(Manager::kVersionKey), version);
    // An open dialog would make the next row's check for a prompt succeed wrongly, so it is
    // answered with the button that writes no rating.
    if (dialog()) answer(PopUpDialog::kNegativeButtonTag);
  }
}

TEST_F(ApplicationRatingManagerTest, Snapshot) {
  launchToLobby();
  Manager::getInstance()->userTapOnRateButton();
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_rating_dialog", dialog()));
}

}  // namespace
