// The table's chat-action answers reach only the table that answered, in
// front of what the model has waiting.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/game/Game.h"
#include "Classes/table/MainView.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/Classes/app/HubTestSupport.h"

namespace {

class HubTableActionsTest : public apptest::HubFixture {
 protected:
  // The hub owns the model, so it is stored first and the screen then gets the hub's own pointer.
  void openOnlineTable() {
    hub->setGame(std::make_unique<Game>(*hub, apptest::onlineTableRecord()));
    hub->showGameTable(hub->getGame());
  }
  // Needs an open table, as the view controller is used unchecked. The codes are copied, so an
  // earlier result can be compared with a later one.
  std::vector<int> viewEvents() const {
    std::vector<int> codes;
    for (const auto& event : hub->getGameViewController()->queuedEvents()) codes.push_back(event->getEvent());
    return codes;
  }
  // The sender decides which table is meant; the player is the one onlineTableRecord puts at seat
  // 1.
  static std::unique_ptr<GameChatActionStruct> answer(const std::string& table, const std::string& action) {
    auto record = std::make_unique<GameChatActionStruct>();
    record->sender = table;
    record->playerId = "ann@tivoka.test";
    record->action = action;
    return record;
  }
};

TEST_F(HubTableActionsTest, ChatActionAnswersGoOnlyToTheAnsweringTable) {
  engine->runEmptyScene();
  // No table: the records are freed.
  hub->onGameChatActionSetSuccess(answer(apptest::kOnlineTableId, "block"));
  hub->onGameChatActionSetError(answer(apptest::kOnlineTableId, ""));

  openOnlineTable();
  // Opening the table may queue events of its own, so later checks compare with this state rather
  // than with an empty queue.
  const std::vector<int> before = viewEvents();
  hub->onGameChatActionSetSuccess(answer("table-8@game.tivoka.test", "block"));
  hub->onGameChatActionSetError(answer("table-8@game.tivoka.test", ""));
  hub->onGameChatActionSetSuccess(nullptr);
  EXPECT_EQ(viewEvents(), before);

  hub->onGameChatActionSetSuccess(answer(apptest::kOnlineTableId, "block"));
  hub->onGameChatActionSetError(answer(apptest::kOnlineTableId, ""));
  std::vector<int> want = before;
  // New events join the end, in the order of the two answers.
  want.push_back(ANIMATE_CHAT_ACTION);
  want.push_back(ANIMATE_CHAT_ACTION_ERROR);
  EXPECT_EQ(viewEvents(), want);
  // The confirmed block reached the model's seat.
  ASSERT_NE(hub->getGame()->getPlayerForId("ann@tivoka.test"), nullptr);
  // Still blocked although an error answer came after the confirmation.
  EXPECT_TRUE(hub->getGame()->getPlayerForId("ann@tivoka.test")->isBlocked());
}

}  // namespace
