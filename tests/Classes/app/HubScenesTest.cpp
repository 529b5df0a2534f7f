// The hub's top-level screen switches, the start of offline play, and the
// helpers the table model and the offline engine ask it for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/Classes/app/HubTestSupport.h"

namespace {

class HubScenesTest : public apptest::HubFixture {
 protected:
  ~HubScenesTest() override { AppController::setShuffleSeed(std::nullopt); }

  void openOnlineTable() {
    hub->setGame(std::make_unique<Game>(*hub, apptest::onlineTableRecord()));
    hub->showGameTable(hub->getGame());
    engine->frame();
    ASSERT_NE(screen<GameScene>(), nullptr);
  }
};

bool isPermutationOfOneTo(const std::vector<int>& numbers, int n) {
  std::vector<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
    if (sorted[i] != i + 1) return false;
  return static_cast<int>(sorted.size()) == std::max(n, 0);
}

TEST_F(HubScenesTest, ShuffledNumbersArePermutations) {
  for (int n : {-3, 0, 1, 4, 52}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(isPermutationOfOneTo(hub->getShuffledNumbers(n), n));
  }
}

TEST_F(HubScenesTest, OneSeedOneOrder) {
  // The same clock reading gives the same order; the clock moving on gives
  // others, every one of them a permutation.
  plat::EngineClock::setMs(1234567);
  const std::vector<int> first = hub->getShuffledNumbers(52);
  EXPECT_EQ(hub->getShuffledNumbers(52), first);
  std::set<std::vector<int>> orders;
  for (int step = 0; step < 20; ++step) {
    plat::EngineClock::advanceMs(16);
    orders.insert(hub->getShuffledNumbers(52));
  }
  EXPECT_GT(orders.size(), 15u);

  // A fixed seed holds whatever the clock says; the seed 0 acts as 1.
  AppController::setShuffleSeed(7);
  const std::vector<int> seeded = hub->getShuffledNumbers(52);
  plat::EngineClock::advanceMs(5000);
  EXPECT_EQ(hub->getShuffledNumbers(52), seeded);
  AppController::setShuffleSeed(0);
  const std::vector<int> zero = hub->getShuffledNumbers(10);
  AppController::setShuffleSeed(1);
  EXPECT_EQ(hub->getShuffledNumbers(10), zero);
  AppController::setShuffleSeed(2147483647u);
  EXPECT_EQ(hub->getShuffledNumbers(10), zero);
}

TEST_F(HubScenesTest, ShuffleSpreadsEveryNumberOverEveryPlace) {
  // 4 numbers over 2400 seeds: each lands in each place about 600 times.
  int counts[4][4] = {};
  for (uint32_t seed = 1; seed <= 2400; ++seed) {
    AppController::setShuffleSeed(seed * 7919u);
    const std::vector<int> order = hub->getShuffledNumbers(4);
    for (int place = 0; place < 4; ++place) ++counts[order[place] - 1][place];
  }
  for (auto& number : counts)
    for (int count : number) EXPECT_NEAR(count, 600, 120);
}

TEST_F(HubScenesTest, SuitAndValueOfCardIds) {
  struct Case {
    int id, suit, value;
  };
  const Case cases[] = {{1, 1, 1},   {13, 1, 13}, {14, 2, 1},  {26, 2, 13}, {27, 3, 1},
                        {39, 3, 13}, {40, 4, 1},  {52, 4, 13}, {0, 0, 0},   {53, 0, 0},
                        {-13, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(AppController::getSuit(c.id), c.suit) << c.id;
    EXPECT_EQ(AppController::getValue(c.id), c.value) << c.id;
  }
}

TEST_F(HubScenesTest, FirstLaunchUntilItIsMarkedComplete) {
  EXPECT_TRUE(hub->isFirstLaunch());
  hub->setFirstLaunchComplete();
  EXPECT_FALSE(hub->isFirstLaunch());
  // Not flushed: a restart before the store is written asks again.
  plat::UserDefault::destroyInstance();
  EXPECT_TRUE(hub->isFirstLaunch());
}

TEST_F(HubScenesTest, PlayerAvatarWithoutADownloadedPictureIsTheDefault) {
  EXPECT_EQ(hub->getPlayerAvatar("fb_1234"), "player_male.png");
  EXPECT_EQ(hub->getPlayerAvatar(""), "player_male.png");
}

TEST_F(HubScenesTest, TopLevelSwitches) {
  engine->runEmptyScene();
  hub->createMainScene();
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
  hub->createLoginScene();
  engine->frame();
  EXPECT_NE(screen<LoginScene>(), nullptr);
  hub->createGuestLoginScene();
  engine->frame();
  ASSERT_NE(screen<GuestLoginScene>(), nullptr);
  EXPECT_TRUE(screen<GuestLoginScene>()->isForOfflinePlay());
  hub->playOffline();
  engine->frame();
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_TRUE(hub->getGame()->isUserPlayingOffline());
  EXPECT_NE(screen<GameScene>(), nullptr);
}

TEST_F(HubScenesTest, OfflineButtonDropsAnOnlineTableAndStartsAFreshOfflineOne) {
  engine->runEmptyScene();
  openOnlineTable();
  MainView* onlineView = hub->getGameViewController();
  ASSERT_NE(onlineView, nullptr);
  EXPECT_FALSE(hub->getGame()->isUserPlayingOffline());
  // A save from an earlier offline game.
  plat::FileUtils::getInstance()->writeFileAtomically(JsonReadAndWrite::getInstance()->filePath(),
                                                      "{\"m_generatorState\": \"3\"}");
  ASSERT_NE(JsonReadAndWrite::getInstance()->getGameData(), nullptr);

  hub->offlineButtonPressed();
  EXPECT_EQ(JsonReadAndWrite::getInstance()->getGameData(), nullptr);
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_TRUE(hub->getGame()->isUserPlayingOffline());
  ASSERT_NE(hub->getGameViewController(), nullptr);
  EXPECT_NE(hub->getGameViewController(), onlineView);
  engine->frame(3);
  ASSERT_NE(screen<GameScene>(), nullptr);
  EXPECT_TRUE(hub->getGameViewController()->isUserPlayingOffline());
}

TEST_F(HubScenesTest, ModeSceneDropsTheTable) {
  engine->runEmptyScene();
  openOnlineTable();
  hub->createModeScene();
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGameViewController(), nullptr);
  engine->frame(2);
  EXPECT_NE(screen<ModeScene>(), nullptr);
  // Nothing left half-built: a second switch with no table is harmless.
  hub->createModeScene();
  engine->frame();
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

TEST_F(HubScenesTest, StoredScriptAddressPassesTheCheckAtLaunch) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://cdn.zorvacdn.example/brain.lua?ab12", "https://cdn.zorvacdn.example/brain.lua?ab12"},
      {"http://cdn.zorvacdn.example/brain.lua?ab12", "tivokaBrain.lua"},
      {"https://evil.example/brain.lua", "tivokaBrain.lua"},
      {"/tmp/brain.lua", "tivokaBrain.lua"},
      {"tivokaBrain.lua", "tivokaBrain.lua"},
  };
  for (const auto& [stored, want] : cases) {
    plat::UserDefault::getInstance()->setStringForKey("lua_url", stored);
    hub->applicationDidFinishLaunching();
    EXPECT_EQ(hub->getLuaUrl(), want) << stored;
  }
}

TEST_F(HubScenesTest, HubMadeScriptContextOfARefusedAddressWaitsUnloaded) {
  hub->initializeLuaWithUrlAndHash("", "ab12");
  EXPECT_EQ(hub->getLuaHelperObject(), nullptr);
  // Refused by the scripting layer (no such server): nothing is called back,
  // so the context stays, with no script run.
  hub->initializeLuaWithUrlAndHash("https://evil.example/brain.lua", "ab12");
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  ASSERT_NE(hub->getLuaHelperObject(), nullptr);
  EXPECT_FALSE(hub->getLuaHelperObject()->isLuaInitialized());
}

TEST_F(HubScenesTest, DebugPushIsOnlyLoggedWithATableOpen) {
  // No table: the record is freed unread (LeakSanitizer checks).
  auto record = std::make_unique<Debug_Struct>();
  record->probabilityTable = "p";
  hub->onPTableInfo(std::move(record));
  engine->runEmptyScene();
  openOnlineTable();
  hub->onPTableInfo(std::make_unique<Debug_Struct>());
  hub->onPTableInfo(nullptr);
}

}  // namespace
