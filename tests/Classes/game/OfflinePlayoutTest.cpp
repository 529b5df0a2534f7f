// Whole offline games from many seeds, with our bots' script on every seat
// (the local player's turns run out and the script plays them) and with
// random legal moves for the local player. After every record the table
// must hold all 52 cards once; every card must be legal and in turn.
#include <gtest/gtest.h>

#include <set>

#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using namespace offlinetest;

constexpr int kRecordLimit = 4000;  // a game far longer than this is stuck

enum class Local { ScriptOnTimeOut, RandomLegalMoves };

class OfflinePlayout : public OfflineTest {
 protected:
  void playOne(uint32_t seed, Local local) {
    relay = std::make_unique<OfflineRelay>(seed);
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    seedScript(seed);
    RandomLocalPlayer player(seed);
    int records = 0;
    relay->afterEveryRecord = [&] {
      ++records;
      if (Generator* g = relay->table()) {
        ASSERT_TRUE(allCardsAccountedFor(*g)) << "after record " << records;
      }
    };
    relay->startFreshGame();
    const bool ended = runFastUntil([&] {
      if (local == Local::RandomLegalMoves) player.play(*relay->table(), *relay);
      return !relay->finalResults.empty() || records > kRecordLimit || HasFatalFailure();
    }, 100000);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ended && !relay->finalResults.empty()) << "no end within " << kRecordLimit << " records";
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();

    const Generator& g = *relay->table();
    const auto& rows = *relay->finalResults[0].finalResults;
    ASSERT_EQ(rows.size(), 4u);
    std::set<std::string> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
      ids.insert(rows[i].playerId);
      const Player* player = g.getPlayerForId(rows[i].playerId);
      ASSERT_NE(player, nullptr);
      const size_t held = player->getHandCards() ? player->getHandCards()->size() : 0;
      if (i < 3) {
        EXPECT_EQ(held, 0u) << "a winner holds cards";
      }
      else EXPECT_GT(held, 0u) << "the loser holds cards";
    }
    EXPECT_EQ(ids.size(), 4u);
    ASSERT_TRUE(g.getWinners());
    EXPECT_EQ(g.getWinners()->size(), 3u);
  }
};

TEST_F(OfflinePlayout, SeededGamesEndWithEverySeatRankedAndOneLoser) {
  ASSERT_TRUE(loadOwnScript());
  for (Local local : {Local::ScriptOnTimeOut, Local::RandomLegalMoves}) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(std::string(local == Local::ScriptOnTimeOut ? "bots on every seat" : "random local moves") +
                   ", seed " + std::to_string(seed));
      playOne(seed, local);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
