// Whole offline games saved at every step of the engine: at each change of
// its step (in a tick, or by the local player's throw) and once inside every
// wait. Each save is read back into a fresh engine, which must hold the very
// table the save was taken of, with its 52 cards, and play on with 52 cards
// after every record. A save taken when no game can be resumed (before the
// first turn, once the game is decided) deals a fresh game.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Classes/game/JsonReadAndWrite.h"
#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using namespace offlinetest;

constexpr int kFrameLimit = 100000;  // a game far longer than this is stuck

enum class Local { ScriptOnTimeOut, RandomLegalMoves };
enum class PlayOn { No, ToTheNextJudging, ToTheEnd };

struct Save {
  std::string text;        // the file
  GeneratorState takenIn;  // the step that was to run next
  bool midWait;            // taken between two ticks of a wait
  TableState table;        // the engine's table once saved
  // The trick that waits to be judged emptied a hand: ended by a laad, or
  // with every seat following.
  bool finisherInLaad = false, finisherInFullTrick = false;
};

// Before the first turn nothing has been played, and once the game is decided
// the engine itself deals the next; a save then starts a fresh game.
bool dealsAfresh(GeneratorState takenIn) {
  return takenIn == GENERATOR_START_GAME || takenIn == GENERATOR_FINAL_RESULT || takenIn == GENERATOR_RESTART;
}

class SaveEveryStep : public OfflineTest {
 protected:
  JsonReadAndWrite& file() { return *JsonReadAndWrite::getInstance(); }

  void newRelay(uint32_t seed) {
    relay = std::make_unique<OfflineRelay>(seed);
    relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
    plat::Scheduler::getInstance()->reset();
    relay->afterEveryRecord = [this] { ASSERT_TRUE(allCardsAccountedFor(*relay->table())); };
  }

  // One whole game, from its deal until the engine hands over to the next,
  // saved at every step.
  std::vector<Save> playAndSave(uint32_t seed, Local local) {
    newRelay(seed);
    seedScript(seed);
    RandomLocalPlayer player(seed);
    std::vector<Save> saves;
    relay->startFreshGame();
    Generator& game = *relay->table();
    GeneratorState last = game.getNextState();
    auto save = [&](bool midWait) {
      Save s;
      s.takenIn = game.getNextState();
      s.midWait = midWait;
      EXPECT_TRUE(file().createJsonFileForObject(&game));
      s.text = testsupport::readWholeFile(file().filePath());
      s.table = stateOf(game);
      if (!s.table.trickWinners.empty()) {
        const bool everyone = s.table.onTable.size() == offline::kSeats - s.table.winners.size();
        (s.table.laad ? s.finisherInLaad : s.finisherInFullTrick) = true;
        EXPECT_TRUE(s.table.laad || everyone);
      }
      last = game.getNextState();
      saves.push_back(std::move(s));
    };
    auto saveOnChange = [&] {
      if (relay->freshGames == 1 && game.getNextState() != last) save(false);
    };
    save(false);  // dealt, in the start delay
    for (int frame = 0; frame < kFrameLimit && relay->freshGames == 1 && !HasFatalFailure(); ++frame) {
      if (local == Local::RandomLegalMoves) {
        player.play(game, *relay);
        saveOnChange();
      }
      if (game.isWaitingForDeadline()) {
        const auto deadline = static_cast<int64_t>(std::ceil(game.getNextItemProcessTime() * 1000.0));
        const int64_t now = plat::EngineClock::nowMs();
        if (deadline - now > 20) {
          plat::EngineClock::setMs(now + (deadline - now) / 2);
          plat::Director::getInstance()->runFrame(0.01f);
          if (relay->freshGames != 1) break;
          if (game.getNextState() == last) save(true);
          else saveOnChange();
        }
        if (deadline > plat::EngineClock::nowMs()) plat::EngineClock::setMs(deadline);
      }
      if (relay->freshGames != 1) break;
      plat::Director::getInstance()->runFrame(0.01f);
      saveOnChange();
    }
    EXPECT_EQ(relay->freshGames, 2) << "the game did not hand over to the next within " << kFrameLimit << " frames";
    EXPECT_EQ(relay->finalResults.size(), 1u);
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    return saves;
  }

  void resumeAndPlayOn(const Save& save, uint32_t seed, Local local, PlayOn playOn) {
    newRelay(seed + 1000);
    testsupport::writeWholeFile(file().filePath(), save.text);
    std::string why;
    std::unique_ptr<TableInfo> saved = file().getGameData(&why);
    ASSERT_TRUE(saved);
    EXPECT_EQ(why, "");
    relay->setTable(std::make_unique<Generator>(*relay, saved.get()));
    Generator& back = *relay->table();
    EXPECT_EQ(back.resumeRefusal(), "");
    ASSERT_TRUE(allCardsAccountedFor(back));
    if (!dealsAfresh(save.takenIn)) {
      EXPECT_EQ(stateOf(back), save.table);
    } else {
      EXPECT_EQ(back.getNextState(), GENERATOR_START_GAME);
      for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(handOf(back, seat).size(), 13u);
      EXPECT_FALSE(back.getWinners());
    }
    if (playOn == PlayOn::No) return;
    RandomLocalPlayer player(seed + 1000);
    const bool ended = runFastUntil([&] {
      if (local == Local::RandomLegalMoves) player.play(back, *relay);
      return HasFatalFailure() || !relay->finalResults.empty() ||
             (playOn == PlayOn::ToTheNextJudging && !relay->roundResults.empty());
    }, kFrameLimit);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(relay->faults.empty()) << relay->faults.front();
    if (playOn == PlayOn::ToTheEnd) {
      ASSERT_EQ(relay->finalResults.size(), 1u);
      EXPECT_EQ(relay->finalResults[0].finalResults->size(), 4u);
    }
  }

  // Plays the seeds' games and resumes every save; the saves together must
  // have been taken in each of `steps`, inside every kind of wait, and while
  // a trick that emptied a hand waited to be judged.
  void run(Local local, const std::vector<uint32_t>& seeds, const std::set<GeneratorState>& steps) {
    ASSERT_TRUE(loadOwnScript());
    std::set<GeneratorState> covered, coveredMidWait;
    bool finisherInLaad = false, finisherInFullTrick = false;
    std::set<std::string> kinds;
    for (uint32_t seed : seeds) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const std::vector<Save> saves = playAndSave(seed, local);
      ASSERT_FALSE(HasFatalFailure());
      for (size_t i = 0; i < saves.size(); ++i) {
        const Save& s = saves[i];
        const std::string kind = std::to_string(s.takenIn) + (s.midWait ? "w" : "") +
                                 (s.finisherInLaad ? "l" : "") + (s.finisherInFullTrick ? "f" : "");
        // The first save of each kind plays to the end, the others until the
        // next trick is judged; one inside a wait holds what the save at the
        // start of that wait held, and is only read back.
        const bool toTheEnd = kinds.insert(kind).second;
        const PlayOn playOn = toTheEnd ? PlayOn::ToTheEnd : s.midWait ? PlayOn::No : PlayOn::ToTheNextJudging;
        SCOPED_TRACE("save " + std::to_string(i) + " taken in " + Generator::getGeneratorStateStringFormat(s.takenIn) +
                     (s.midWait ? " inside its wait" : "") + (toTheEnd ? ", played to the end" : ""));
        resumeAndPlayOn(s, seed, local, playOn);
        if (HasFatalFailure()) return;
        covered.insert(s.takenIn);
        if (s.midWait) coveredMidWait.insert(s.takenIn);
        finisherInLaad |= s.finisherInLaad;
        finisherInFullTrick |= s.finisherInFullTrick;
      }
    }
    // The seeds are chosen to reach every step; a change of the rules or the
    // script that loses one must choose others.
    EXPECT_EQ(covered, steps);
    for (GeneratorState waits : {GENERATOR_PLAYER_TURN, GENERATOR_TURN_MISSED, GENERATOR_ROUND_RESULT,
                                 GENERATOR_FINAL_RESULT, GENERATOR_RESTART})
      EXPECT_TRUE(coveredMidWait.count(waits)) << Generator::getGeneratorStateStringFormat(waits);
    EXPECT_TRUE(finisherInLaad) << "no save of a laad that made a winner";
    EXPECT_TRUE(finisherInFullTrick) << "no save of a full trick that made a winner";
  }
};

TEST_F(SaveEveryStep, BotsOnEverySeat) {
  run(Local::ScriptOnTimeOut, {16, 19},
      {GENERATOR_START_GAME, GENERATOR_PLAYER_TURN, GENERATOR_BOT_CARD, GENERATOR_TURN_MISSED,
       GENERATOR_ROUND_RESULT, GENERATOR_FINAL_RESULT, GENERATOR_RESTART});
}

TEST_F(SaveEveryStep, RandomLocalMoves) {
  run(Local::RandomLegalMoves, {16, 35},
      {GENERATOR_START_GAME, GENERATOR_PLAYER_TURN, GENERATOR_BOT_CARD, GENERATOR_TURN_MISSED,
       GENERATOR_CARD_THROWN_SUCCESS, GENERATOR_ROUND_RESULT, GENERATOR_FINAL_RESULT, GENERATOR_RESTART});
}

}  // namespace
