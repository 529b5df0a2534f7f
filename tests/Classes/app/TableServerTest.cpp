// A table of the loopback game server played through the hub: the join, the
// pushed table opening, a refused throw rebuilding the view, a confirmed
// throw applied ahead of a push that waited for it, and the leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Classes/game/Game.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "tests/Classes/app/LoopbackTableTestSupport.h"

namespace {

constexpr const char* kScenario =
    "{\"table\": {\"seed\": 11, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 60000}}";

class TableServerTest : public apptest::LoopbackTableFixture {
 protected:
  int joinsSent() const {
    const std::vector<std::string> sent = requestsSent();
    return static_cast<int>(std::count(sent.begin(), sent.end(), "mcg:iq:joingame"));
  }
};

TEST_F(TableServerTest, JoinPlayAndLeaveATableOfTheServer) {
  startServer(kScenario);
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn() && requestsSent().size() >= 5; }));
  ASSERT_TRUE(tableCheckAnswered());

  // Only "classic" and "pro" join. (The lobby's own requests, such as its
  // pictures, may still be going out meanwhile.)
  const size_t asked = requestsSent().size();
  hub->getGameSuccess("Classic");
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(joinsSent(), 0);

  hub->getGameSuccess("classic");
  ASSERT_TRUE(framesUntil([&] { return hub->getGame() != nullptr; }));
  // The lobby asks for pictures meanwhile: the join is among what went out.
  const std::vector<std::string> sent = requestsSent();
  EXPECT_NE(std::find(sent.begin() + static_cast<long>(asked), sent.end(), "mcg:iq:joingame"), sent.end());
  EXPECT_EQ(hub->getGameType(), "classic");
  const std::string table = hub->getGame()->getTableId();
  EXPECT_EQ(hub->getTableId(), table);
  engine->frame();
  EXPECT_NE(screen<GameScene>(), nullptr);

  // A card I do not hold is refused: the view is built again.
  ASSERT_TRUE(framesUntil([&] { return myTurn(); }));
  MainView* viewBefore = hub->getGameViewController();
  hub->sendCardThrown(999, 1, 1);
  ASSERT_TRUE(framesUntil([&] { return hub->getGameViewController() != viewBefore; }));
  EXPECT_TRUE(hub->wasCaseOfResync());

  // A push that arrives while the throw is out waits behind its answer.
  ASSERT_TRUE(framesUntil([&] { return myTurn(); }));
  const Card card = legalCard();
  hub->sendCardThrown(card.getCardId(), card.getbaseVal(), 1);
  ASSERT_NE(hub->getGame()->getPendingRequest(), 0);
  auto claim = std::make_unique<CheaterClaimedInfo>();
  claim->tableId = table;
  // A verdict comes from a seated claimer.
  for (const auto& [seat, player] : hub->getGame()->getSpritesInfo())
    if (player->getPlayerId() != me()) claim->claimer = player->getPlayerId();
  hub->cheatingInfoReceived(std::move(claim));
  EXPECT_FALSE(animated(AMIMATE_CHEAT_INFORMATION));
  const size_t before = animations().size();
  ASSERT_TRUE(framesUntil([&] { return animated(AMIMATE_CHEAT_INFORMATION); }));
  const std::vector<int> codes(animations().begin() + before, animations().end());
  const auto thrown = std::find(codes.begin(), codes.end(), ANIMATE_CARD_THROWN_SUCCESS);
  const auto claimShown = std::find(codes.begin(), codes.end(), AMIMATE_CHEAT_INFORMATION);
  ASSERT_NE(thrown, codes.end());
  EXPECT_LT(thrown, claimShown);
  EXPECT_FALSE(hub->wasCaseOfResync());

  // The confirmed leave closes the table.
  hub->leaveTable(table);
  ASSERT_TRUE(framesUntil([&] { return hub->getGame() == nullptr; }));
  EXPECT_EQ(requestsSent().back(), "mcg:iq:leavetable");
}

// The connection is cut mid-trick: the hub signs in again by itself, the
// active-table check finds the kept seat, the rejoin takes it, the pushed
// state builds the table again and the game is played on to its end.
TEST_F(TableServerTest, ADroppedSessionSignsInAgainRejoinsItsSeatAndPlaysToTheEnd) {
  startServer(
      "{\"table\": {\"seed\": 11, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
      " \"turn_timeout_ms\": 60000, \"drop_at_trick\": 2}}");
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn() && requestsSent().size() >= 5; }));
  ASSERT_TRUE(tableCheckAnswered());
  hub->getGameSuccess("classic");
  ASSERT_TRUE(framesUntil([&] { return hub->getGame() != nullptr; }));
  const std::string table = hub->getGame()->getTableId();

  // Each turn of mine is played once; a throw cut off by the drop stays
  // pending in the old model, which the rebuilt one replaces.
  ASSERT_EQ(redraws(), 1);
  // No throw was refused: the one rebuild is the rejoin's.
  ASSERT_TRUE(playUntil([&] { return logins() == 2 && redraws() == 2 && hub->getGame(); }));
  EXPECT_FALSE(hub->wasCaseOfResync());
  const std::vector<testsupport::ServerLogEvent> opened = server->events("open");
  const int second = opened.back().conn();
  const std::vector<std::string> asked = requestsSent(second);
  const auto check = std::find(asked.begin(), asked.end(), "game:iq:activetable");
  const auto rejoin = std::find(asked.begin(), asked.end(), "game:iq:joinactivetable");
  ASSERT_NE(check, asked.end());
  ASSERT_NE(rejoin, asked.end());
  EXPECT_LT(check, rejoin);
  // The same table, my hand again, the table screen showing.
  EXPECT_EQ(hub->getGame()->getTableId(), table);
  EXPECT_EQ(hub->getTableId(), table);
  ASSERT_NE(hub->getGame()->getMyPlayer(), nullptr);
  ASSERT_NE(hub->getGame()->getMyPlayer()->getHandCards(), nullptr);
  EXPECT_FALSE(hub->getGame()->getMyPlayer()->getHandCards()->empty());
  engine->frame();
  EXPECT_NE(screen<GameScene>(), nullptr);

  // Played on: a throw of mine after the rejoin is taken, and the game ends.
  auto tableLog = [&](const std::string& what) {
    std::vector<testsupport::ServerLogEvent> found;
    for (const testsupport::ServerLogEvent& e : server->events("table"))
      if (e.str("what") == what) found.push_back(e);
    return found;
  };
  ASSERT_EQ(tableLog("drop").size(), 1u);
  ASSERT_EQ(tableLog("rejoined").size(), 1u);
  EXPECT_EQ(tableLog("rejoined").front().conn(), second);
  ASSERT_TRUE(playUntil([&] { return !tableLog("result").empty(); }));
  bool thrownAfter = false;
  for (const testsupport::ServerLogEvent& e : tableLog("play"))
    if (e.conn() == second && e.str("how") == "throw") thrownAfter = true;
  EXPECT_TRUE(thrownAfter);
  EXPECT_TRUE(tableLog("result").front().boolean("complete"));
  ASSERT_TRUE(framesUntil([&] { return animated(ANIMATE_RESULT_SCENE); }));
  EXPECT_FALSE(hub->wasCaseOfResync());
  EXPECT_EQ(logins(), 2);
}

}  // namespace
