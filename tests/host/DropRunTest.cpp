// The online run that survives a drop: the loopback server cuts the
// connection after the first card of trick 2 and keeps the seat (its
// time-out plays for the absent player); the app signs in again by itself,
// the active-table check finds the table, the rejoin seats the player again
// and the rebuilt screen plays the game to its end. A refused rejoin fails
// the run.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostRun.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::cardText;
using hosttest::exists;
using hosttest::expectFailedRun;
using hosttest::has;
using hosttest::linesOf;
using hosttest::HostRun;
using hosttest::runHost;
using testsupport::GameServerHarness;
using testsupport::GameServerOptions;
using testsupport::readWholeFile;
using testsupport::ServerLogEvent;

constexpr int kDropTrick = 2;

size_t indexOf(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

// The run's own table scenario, cut short to three tricks, with `answersJson`
// merged in and the rejoin answered `rejoinDelayMs` late.
std::string scenario(const std::string& answersJson = "{}", int rejoinDelayMs = 0) {
  return hosttest::tableScenario(
      "{\"max_tricks\": 3, \"rejoin_delay_ms\": " + std::to_string(rejoinDelayMs) + "}", answersJson);
}

std::vector<ServerLogEvent> tableEvents(const GameServerHarness& server, const std::string& what) {
  std::vector<ServerLogEvent> found;
  for (const ServerLogEvent& e : server.events("table"))
    if (e.str("what") == what) found.push_back(e);
  return found;
}

class DropRunTest : public ::testing::Test {
 protected:
  HostRun play(const std::string& scenarioJson, int dropTrick = kDropTrick) {
    const std::string drop = "trick:" + std::to_string(dropTrick);
    GameServerOptions options;
    options.scenarioJson = scenarioJson;
    options.extraArgs = {"--drop-at", drop, "--seed", "7"};
    server_ = std::make_unique<GameServerHarness>(options);
    if (!server_->started()) return HostRun();
    std::vector<std::string> args = hosttest::onlineArgs(*server_);
    args.insert(args.end(), {"--drop-at", drop, "--trick-log", tricks_, "--snapshot-at", "result",
                             "--limit-seconds", "100"});
    return runHost(args, home_, scratch_.path());
  }

  testsupport::TestHome scratch_;
  const std::string home_ = scratch_.file("home");
  const std::string tricks_ = scratch_.file("tricks.txt");
  std::unique_ptr<GameServerHarness> server_;
};

TEST_F(DropRunTest, ARunCutOffMidTrickRejoinsItsTableAndPlaysEveryTrickToTheEnd) {
  // The rejoin is answered 7 s late: the bots finish trick 2 meanwhile (they
  // need about 6 s), and trick 3 waits for the absent player's turn.
  const HostRun run = play(scenario("{}", 7000));
  ASSERT_TRUE(server_->started()) << server_->error();
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;

  // The server cut the first connection once, in trick 2, and the second
  // one took the seat again.
  const std::vector<ServerLogEvent> drops = tableEvents(*server_, "drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].integer("trick"), kDropTrick);
  const std::vector<ServerLogEvent> rejoins = tableEvents(*server_, "rejoined");
  ASSERT_EQ(rejoins.size(), 1u);
  EXPECT_EQ(server_->events("open").size(), 2u);
  EXPECT_NE(rejoins[0].conn(), drops[0].conn());
  const int rejoinedAt = rejoins[0].integer("trick");
  EXPECT_EQ(rejoinedAt, kDropTrick + 1);

  // The gap, then every trick from the one in play at the rejoin, as the
  // server played them.
  const std::vector<std::string> lines = linesOf(readWholeFile(tricks_));
  const size_t lost = indexOf(lines, "connection lost at trick " + std::to_string(kDropTrick));
  const size_t back = indexOf(lines, "rejoined at trick " + std::to_string(rejoinedAt));
  const size_t counted = indexOf(lines, "at the rejoin the screen holds 52 cards");
  ASSERT_LT(lost, lines.size()) << run.out;
  ASSERT_LT(back, lines.size()) << run.out;
  ASSERT_LT(counted, lines.size()) << run.out;
  EXPECT_LT(lost, back);
  EXPECT_LT(back, counted);
  const std::vector<ServerLogEvent> served = tableEvents(*server_, "trick");
  ASSERT_EQ(served.size(), 3u);
  for (size_t t = 0; t < served.size(); ++t) {
    const int number = static_cast<int>(t) + 1;
    SCOPED_TRACE(number);
    const size_t at = indexOf(lines, "trick " + std::to_string(number) + ": ");
    if (number < kDropTrick) {
      ASSERT_LT(at, lost);
    } else if (number >= rejoinedAt) {
      ASSERT_LT(at, lines.size());
      EXPECT_GT(at, back);
    } else {
      EXPECT_EQ(at, lines.size());  // ended while away: not seen
      continue;
    }
    std::string cards;
    for (const auto& play : served[t].doc()["cards"].GetArray())
      cards += (cards.empty() ? "" : ", ") + cardText(play[1].GetInt());
    std::string shown;
    // The line's cards, each after its seat's name.
    const std::string& line = lines[at];
    const size_t from = line.find(" | ") + 3;
    const std::string played = line.substr(from, line.find(" |", from) - from);
    std::istringstream items(played);
    for (std::string item; std::getline(items, item, ',');) {
      const size_t of = item.find(" of ");
      const size_t space = item.rfind(' ', of - 1);
      shown += (shown.empty() ? "" : ", ") + item.substr(space + 1);
    }
    EXPECT_EQ(shown, cards) << line;
    EXPECT_EQ(has(line, "discard pile"), served[t].str("to") == "pile") << line;
  }
  EXPECT_TRUE(has(run.out, "gap             : connection lost at trick 2, rejoined at trick " +
                               std::to_string(rejoinedAt) + ", " + std::to_string(rejoinedAt - kDropTrick) +
                               " trick(s) unseen"))
      << run.out;
  EXPECT_TRUE(has(run.out, "cards           : 52 accounted for at the rejoin")) << run.out;
  EXPECT_FALSE(has(run.out, "CARDS:")) << run.out;
  EXPECT_TRUE(exists(home_ + "/snapshots/rejoin.png"));
  // The rebuilt table as a player sees it: the trick's cards towards their
  // players, one Sort button, the discard pile a closed deck.
  EXPECT_TRUE(testsupport::matchesStoredPicture(home_ + "/snapshots/rejoin.png", "online_run_rejoin",
                                                hosttest::onlinePictureTolerance()));
  const std::vector<ServerLogEvent> results = tableEvents(*server_, "result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].conn(), rejoins[0].conn());
}

TEST_F(DropRunTest, ARefusedRejoinFailsTheRunWithItsSnapshotAndLastLines) {
  // Cut in the first trick, so the failure comes soon.
  const HostRun run = play(scenario("{\"game:iq:joinactivetable\": {\"error\": \"Table gone\"}}"), 1);
  ASSERT_TRUE(server_->started()) << server_->error();
  expectFailedRun(run, home_, "the rejoin did not happen");
  EXPECT_TRUE(has(run.out, "connection lost at trick 1")) << run.out;
  EXPECT_TRUE(tableEvents(*server_, "rejoined").empty());
}

TEST_F(DropRunTest, ARejoinNeverAnsweredFailsTheRunAtItsLimit) {
  const HostRun run =
      play(scenario("{\"game:iq:joinactivetable\": {\"result\": \"<choice>yes</choice>\", \"delay_ms\": 90000}}"), 1);
  ASSERT_TRUE(server_->started()) << server_->error();
  expectFailedRun(run, home_, "no rejoin within 30 s of the lost connection");
  EXPECT_TRUE(has(run.out, "last trick lines:")) << run.out;
}

TEST_F(DropRunTest, ADropAtATrickTheGameNeverReachesFailsTheRunAtTheGamesEnd) {
  // The game has three tricks, so the drop (asked of the server too) never comes.
  const HostRun run = play(scenario(), 9);
  ASSERT_TRUE(server_->started()) << server_->error();
  expectFailedRun(run, home_, "the game ended after 3 trick(s), before --drop-at trick:9");
  EXPECT_TRUE(tableEvents(*server_, "drop").empty());
}

}  // namespace
