// The table relay: which answers and pushes reach the open table and where
// in its queue, opening, rebuilding and closing tables, the join answers,
// and a table of the loopback game server played through the hub.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

constexpr const char* kTable = "t1@table.tivoka.test";

std::unique_ptr<TableInfo> tableRecord(const std::string& tableId = kTable) {
  auto info = std::make_unique<TableInfo>();
  info->tableId = tableId;
  info->maxPlayers = 4;
  info->tableType = "public";
  info->tableState = "wait_for_players";
  PlayerInfoStruct me;
  me.tableId = tableId;
  me.playerId = apptest::kDeviceId;
  me.seatIndex = "0";
  me.index = "1";
  me.name = "Me";
  me.money = "1000";
  info->players.push_back(me);
  return info;
}

template <class T>
std::unique_ptr<T> forTable(const std::string& tableId = kTable) {
  auto record = std::make_unique<T>();
  record->tableId = tableId;
  return record;
}

class TableRelayTest : public apptest::HubFixture {
 protected:
  void openTable(const std::string& tableId = kTable) {
    hub->setSuccessFlag(true);
    hub->OnTableInformationReceived(tableRecord(tableId));
    engine->frame();
  }
  MainView* view() const { return hub->getGameViewController(); }
};

TEST_F(TableRelayTest, PushesReachOnlyTheOpenTable) {
  launch();
  openTable();
  ASSERT_NE(hub->getGame(), nullptr);
  ASSERT_NE(screen<GameScene>(), nullptr);
  EXPECT_EQ(hub->getTableId(), kTable);

  hub->onGameStart(forTable<GameStartInfo>("t2@table.tivoka.test"));
  EXPECT_FALSE(animated(ANIMATE_GAME_START));
  hub->onGameStart(forTable<GameStartInfo>());
  EXPECT_TRUE(animated(ANIMATE_GAME_START));

  // Records of a table that is not open are freed (the sanitizers watch).
  hub->onHandCardsReceived(forTable<CardInfo>("t2@table.tivoka.test"));
  hub->onRoundResultReceived(forTable<RoundResult>("t2@table.tivoka.test"));
  hub->onFinalResultReceived(forTable<ResultScreenInfo>("t2@table.tivoka.test"));

  // A leave confirmed for another table keeps this one.
  hub->OnPlayerLeaveTableSuccess(std::make_unique<std::string>("t2@table.tivoka.test"));
  EXPECT_NE(hub->getGame(), nullptr);
  hub->OnPlayerLeaveTableSuccess(std::make_unique<std::string>(kTable));
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGameViewController(), nullptr);
  engine->frame();
  // Answers and pushes with no table open are dropped.
  hub->onGameStart(forTable<GameStartInfo>());
  hub->onCardThrownSuccess(forTable<PileVector>());
  hub->onCardPickSuccess(std::make_unique<HandcardOrPileUpdate>());
  hub->onPlayerInfoSuccess(std::make_unique<GamePlayerInfoStruct>());
  hub->onUpdateNewPlayers(std::make_unique<std::vector<PlayerInfoStruct>>());
}

TEST_F(TableRelayTest, ATableStateOpensATableOnlyWhenOneWasAskedFor) {
  launch();
  openTable();
  Game* first = hub->getGame();
  ASSERT_NE(first, nullptr);
  // Two in a row: the second replaces the first, model and view.
  MainView* firstView = view();
  hub->OnTableInformationReceived(tableRecord("t2@table.tivoka.test"));
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_NE(hub->getGame(), first);
  EXPECT_NE(view(), firstView);
  EXPECT_EQ(hub->getTableId(), "t2@table.tivoka.test");
  engine->frame();
  // Without a join asked for, a table state closes the table and opens none.
  hub->setSuccessFlag(false);
  hub->OnTableInformationReceived(tableRecord());
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_EQ(view(), nullptr);
}

TEST_F(TableRelayTest, InTheBackgroundNoViewIsBuilt) {
  launch();
  hub->applicationDidEnterBackground();
  openTable();
  EXPECT_NE(hub->getGame(), nullptr);
  EXPECT_EQ(view(), nullptr);
  hub->onGameStart(forTable<GameStartInfo>());  // its animation has nowhere to go
  hub->applicationWillEnterForeground();
  engine->frame();
  ASSERT_NE(view(), nullptr);
  EXPECT_NE(screen<GameScene>(), nullptr);
}

TEST_F(TableRelayTest, ARefusedThrowRebuildsTheViewAndTheNoticeWaitsForTheTableLayer) {
  launch();
  openTable();
  MainView* before = view();
  auto* dispatcher = plat::EventDispatcher::getInstance();
  hub->onCardThrownError("Throw card of valid suit");
  EXPECT_TRUE(hub->wasCaseOfResync());
  ASSERT_NE(view(), nullptr);
  EXPECT_NE(view(), before);
  EXPECT_EQ(dispatcher->customListenerCount(AppController::kShowErrorPopUpEvent), 1u);
  engine->frame();  // the rebuilt table layer enters
  EXPECT_EQ(dispatcher->customListenerCount(AppController::kShowErrorPopUpEvent), 0u);
  // A confirmed throw ends the resync.
  hub->onCardThrownSuccess(forTable<PileVector>());
  EXPECT_FALSE(hub->wasCaseOfResync());
}

TEST_F(TableRelayTest, AStandUpAnswerIsMatchedByTheHubsTableId) {
  launch();
  openTable();
  hub->setTableId("another@table.tivoka.test");
  hub->onPlayerStandUpSuccess(forTable<StandUpData>());
  EXPECT_FALSE(animated(ANIMATE_TABLE_STANDUP_SUCCESS));
  hub->setTableId(kTable);
  hub->onPlayerStandUpSuccess(forTable<StandUpData>());
  EXPECT_TRUE(animated(ANIMATE_TABLE_STANDUP_SUCCESS));
}

TEST_F(TableRelayTest, HidingTheTableGoesToTheLobbyAndDropsTheViewWhenItEnters) {
  launch();
  openTable();
  hub->hideGameTableWithEventTypeAndPerformEventWithData(0, "");
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_NE(view(), nullptr);
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(view(), nullptr);
}

class JoinAnswerTest : public TableRelayTest {
 protected:
  std::unique_ptr<JoinGame> answer(bool success, const std::string& error = "") {
    auto record = std::make_unique<JoinGame>();
    record->success = success;
    record->gameMode = 4;
    record->gameType = "classic";
    record->error = error;
    return record;
  }
};

TEST_F(JoinAnswerTest, AnAnsweredJoinStoresTheTableKindOrSaysItFailed) {
  launch();
  hub->StartGameScene();
  engine->frame();
  hub->onJoinAnswer(true, answer(false), false);
  EXPECT_FALSE(hub->getSuccessFlag());
  EXPECT_TRUE(screen<MainScene>()->refreshCalls().empty());
  hub->onJoinAnswer(true, answer(true), false);
  EXPECT_TRUE(hub->getSuccessFlag());
  EXPECT_EQ(hub->getGameMode(), 4);
  EXPECT_EQ(hub->getGameType(), "classic");
  EXPECT_EQ(screen<MainScene>()->refreshCalls(), std::vector<std::string>{"createTransitionScreen"});
}

// The table id, game type and mode are one copy: the join answer gives the
// kind before any model, the model names the table, every view the hub makes
// (a rebuilt one too) reads and writes that copy, and the id outlives the table.
TEST_F(JoinAnswerTest, TheTableSessionIsOneCopyForTheHubAndItsViews) {
  launch();
  hub->StartGameScene();
  engine->frame();
  hub->onJoinAnswer(true, answer(true), false);
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGameType(), "classic");

  auto record = tableRecord();
  record->gameMode = 2;
  record->gameType = "pro";
  hub->OnTableInformationReceived(std::move(record));
  engine->frame();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(hub->getTableId(), kTable);
  EXPECT_EQ(hub->getGameMode(), 2);
  EXPECT_EQ(hub->getGameType(), "pro");
  EXPECT_EQ(view()->getTableId(), kTable);
  EXPECT_EQ(view()->getGameType(), "pro");

  view()->setGameType("classic");
  EXPECT_EQ(hub->getGameType(), "classic");
  hub->setTableId("t3@table.tivoka.test");
  EXPECT_EQ(view()->getTableId(), "t3@table.tivoka.test");

  hub->onCardThrownError("Throw card of valid suit");  // a rebuilt view
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->getTableId(), kTable);  // copied from the model again
  EXPECT_EQ(hub->getTableId(), kTable);
  EXPECT_EQ(view()->getGameType(), "pro");

  hub->OnPlayerLeaveTableSuccess(std::make_unique<std::string>(kTable));
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getTableId(), kTable);
  EXPECT_EQ(hub->getGameType(), "pro");
}

// A view handed to the hub shares the hub's copy from then on.
TEST_F(TableRelayTest, AViewHandedToTheHubSharesItsTableSession) {
  launch();
  openTable();
  auto own = std::make_unique<MainView>();
  own->setTableId("mine@table.tivoka.test");
  EXPECT_EQ(hub->getTableId(), kTable);
  MainView* handed = own.get();
  hub->setGameViewController(std::move(own));
  EXPECT_EQ(handed->getTableId(), kTable);
  handed->setGameMode(7);
  EXPECT_EQ(hub->getGameMode(), 7);
  engine->frame();
}

TEST_F(JoinAnswerTest, ARefusedJoinBringsAFreshLobbyAfterOneAndAHalfSeconds) {
  launch();
  for (const char* error : {"Table full", ""}) {
    SCOPED_TRACE(error);
    hub->StartGameScene();
    engine->frame();
    MainScene* lobby = screen<MainScene>();
    hub->setSuccessFlag(true);
    hub->onJoinAnswer(false, answer(false, error), false);
    EXPECT_FALSE(hub->getSuccessFlag());
    engine->advanceMs(1400);
    EXPECT_EQ(screen<MainScene>(), lobby);
    engine->advanceMs(200);
    ASSERT_NE(screen<MainScene>(), nullptr);
    EXPECT_NE(screen<MainScene>(), lobby);
  }
}

TEST_F(JoinAnswerTest, ARefusedJoinWithNoScreenLayerBringsTheLobbyAtOnce) {
  launch();
  plat::Director::getInstance()->replaceScene(plat::Scene::create());
  engine->frame();
  ASSERT_EQ(engine->mainLayer(), nullptr);
  hub->onJoinAnswer(false, nullptr, true);
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

}  // namespace
