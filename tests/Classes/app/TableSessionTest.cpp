// The table session on its own, with a host of the test's: which table it
// is follows the model it shows, its view controller reads that one copy,
// pushes reach only its table, and what it drops goes at the next frame.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/app/TableSession.h"
#include "Classes/game/Game.h"
#include "Classes/table/MainView.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/Classes/app/HubTestSupport.h"

namespace {

constexpr const char* kTable = "t7@table.tivoka.test";

class FakeHost : public TableSession::Host {
 public:
  bool IsApplicationRunningInBackground() override { return background; }
  std::weak_ptr<TablePort> tablePort() const override { return port; }
  std::weak_ptr<TableLooks> tableLooks() const override { return {}; }
  bool background = false;
  std::weak_ptr<TablePort> port;
};

class TableSessionTest : public apptest::HubFixture {
 protected:
  // A model of the table `tableId`, reporting to the fixture's hub.
  std::shared_ptr<Game> model(const std::string& tableId = kTable) {
    TableInfo record = apptest::onlineTableRecord(tableId);
    record.gameType = "pro";
    record.gameMode = 3;
    return std::make_shared<Game>(*hub, record);
  }
  FakeHost host;
  std::shared_ptr<TableSession> session = std::make_shared<TableSession>(host);
};

TEST_F(TableSessionTest, WhichTableItIsFollowsTheModelItShowsAndOutlivesIt) {
  launch();
  host.background = true;
  session->open(model(), {});
  ASSERT_NE(session->model(), nullptr);
  EXPECT_EQ(session->view(), nullptr) << "nothing is built in the background";
  host.background = false;
  session->setTableId("elsewhere");
  session->show();
  ASSERT_NE(session->view(), nullptr);
  EXPECT_EQ(session->tableId(), kTable);
  EXPECT_EQ(session->gameType(), "pro");
  EXPECT_EQ(session->gameMode(), 3);
  // The view controller reads and writes the session's one copy.
  EXPECT_EQ(session->view()->getTableId(), kTable);
  session->view()->setGameType("classic");
  EXPECT_EQ(session->gameType(), "classic");
  EXPECT_EQ(session->shownTableId(), kTable);

  session->drop();
  EXPECT_EQ(session->model(), nullptr);
  EXPECT_EQ(session->view(), nullptr);
  EXPECT_EQ(session->shownTableId(), "");
  EXPECT_EQ(session->tableId(), kTable) << "requests after the table went still name it";
  EXPECT_FALSE(session->isCurrentTable(kTable));
}

TEST_F(TableSessionTest, PushesReachOnlyItsTableAndAnswersGoInFront) {
  launch();
  session->open(model(), {});
  Game* game = session->model();
  ASSERT_NE(game, nullptr);
  game->cardThrowFromHandcard(7, 13, 1);  // in flight: pushes wait behind it
  auto turn = [](const std::string& tableId) {
    auto record = std::make_unique<TurnReceivedStruct>();
    record->tableId = tableId;
    return record;
  };
  session->pushForTable<IN_PLAYER_TURN>(turn("another@table.tivoka.test"));
  EXPECT_EQ(game->incomingQueueLength(), 0u);
  session->pushForTable<IN_PLAYER_TURN>(turn(kTable));
  EXPECT_EQ(game->incomingQueueLength(), 1u);
  session->answer<IN_THROW_REFUSED>(std::make_unique<std::string>("no"));
  EXPECT_EQ(game->getPendingRequest(), 0);
  EXPECT_EQ(game->incomingQueueLength(), 0u) << "the answer went first, the turn after it";
}

TEST_F(TableSessionTest, WhatItDropsGoesAtTheNextFrameAndNotAfterTheSession) {
  launch();
  session->open(model(), {});
  std::weak_ptr<Game> dropped = session->modelHandle();
  session->drop();
  EXPECT_FALSE(dropped.expired()) << "a method of it may still be running";
  engine->frame();
  EXPECT_TRUE(dropped.expired());

  // A session gone before the frame leaves nothing for the frame to do.
  session->open(model(), {});
  session->drop();
  session.reset();
  engine->frame();
}

}  // namespace
