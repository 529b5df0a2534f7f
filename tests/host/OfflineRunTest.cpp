// The main command's offline game: the host launched as a user starts it
// plays a seeded game through the real screens to its result and leaves by
// the app's own exit.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostRun.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::exists;
using hosttest::expectFailedRun;
using hosttest::has;
using hosttest::linesOf;
using hosttest::HostRun;
using hosttest::runHost;
using testsupport::readWholeFile;

const std::string kStoredLog = std::string(TIVOKA_HOST_DATA) + "/offline_trick_log_seed_7.txt";

// A trick line without its number ("trick 6: leader ..." -> "leader ...").
std::vector<std::string> tricksOf(const std::vector<std::string>& lines) {
  std::vector<std::string> tricks;
  for (const std::string& line : lines)
    if (line.rfind("trick ", 0) == 0) tricks.push_back(line.substr(line.find(": ") + 2));
  return tricks;
}

std::string resultOf(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.rfind("result:", 0) == 0) return line;
  return "";
}

// Plays the seeded game until `moment` and sends it to the background, which
// leaves its save in `home`.
void playToTheBackground(const std::string& seed, const std::string& moment, const std::string& home,
                         const testsupport::TestHome& scratch) {
  const HostRun run = runHost({"--play", "offline", "--seed", seed, "--background-at", moment}, home, scratch.path());
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;
  ASSERT_TRUE(exists(home + "/gamedata.json")) << run.out;
}

TEST(OfflineRunTest, ASeededGamePlaysThroughTheScreensToItsResultAndASecondRunShowsNoTerms) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const std::string tricks = scratch.file("tricks.txt");
  const HostRun run = runHost({"--play", "offline", "--seed", "7", "--trick-log", tricks}, home, scratch.path());
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(has(run.out, "seed            : 7")) << run.out;
  EXPECT_TRUE(has(run.out, "tap             : \"I Accept\"")) << run.out;
  EXPECT_TRUE(has(run.out, "tap             : \"Play Offline\"")) << run.out;
  EXPECT_TRUE(has(run.out, "cards           : 52 accounted for after each of 28 trick(s)")) << run.out;
  EXPECT_TRUE(has(run.out, "the app ended through its own exit")) << run.out;
  EXPECT_FALSE(has(run.out, "CARDS:")) << run.out;
  // What the screen showed, trick by trick, is what it showed before.
  EXPECT_EQ(readWholeFile(tricks), readWholeFile(kStoredLog));
  // Printed too.
  for (const std::string& line : linesOf(readWholeFile(kStoredLog))) EXPECT_TRUE(has(run.out, line)) << line;
  for (const char* moment : {"deal", "trick-3", "laad-1", "result"}) {
    SCOPED_TRACE(moment);
    EXPECT_TRUE(testsupport::matchesStoredPicture(home + "/snapshots/" + moment + ".png",
                                                  std::string("offline_run_") + moment));
  }
  // The game ended, so nothing is left to resume.
  EXPECT_FALSE(exists(home + "/gamedata.json"));

  // The terms were accepted once: the second launch goes straight to the
  // choice, and the same seed deals the same game.
  const HostRun again = runHost({"--play", "offline", "--seed", "7", "--snapshot-at", "result"}, home,
                                scratch.path());
  ASSERT_EQ(0, again.exitCode) << again.out << again.err;
  EXPECT_FALSE(has(again.out, "I Accept")) << again.out;
  EXPECT_TRUE(has(again.out, "terms           : not shown")) << again.out;
  EXPECT_TRUE(has(again.out, "tap             : \"Play Offline\"")) << again.out;
  EXPECT_EQ(readWholeFile(home + "/trick-log.txt"), readWholeFile(kStoredLog));
}

// The two parts of a game sent to the background are one game: the resumed
// run's trick log goes on from the first part's, numbered on, and the
// snapshots of both parts are kept.
TEST(OfflineRunTest, AGameSentToTheBackgroundResumesAtTheNextLaunchAndItsTrickLogGoesOn) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const std::string log = home + "/trick-log.txt";
  const HostRun first = runHost({"--play", "offline", "--seed", "7", "--background-at", "trick:5", "--snapshot-at",
                                 "deal,trick:3,trick:7"},
                                home, scratch.path());
  ASSERT_EQ(0, first.exitCode) << first.out << first.err;
  EXPECT_TRUE(has(first.out, "background      : after trick 5")) << first.out;
  ASSERT_TRUE(exists(home + "/gamedata.json")) << "the table is saved on going to the background";
  EXPECT_EQ(linesOf(readWholeFile(log)).back(), "sent to the background after trick 5");
  const std::string deal = readWholeFile(home + "/snapshots/deal.png");
  const std::string trick3 = readWholeFile(home + "/snapshots/trick-3.png");
  ASSERT_FALSE(deal.empty());
  ASSERT_FALSE(trick3.empty());

  const HostRun second =
      runHost({"--play", "offline", "--seed", "7", "--snapshot-at", "deal,trick:7,result"}, home, scratch.path());
  ASSERT_EQ(0, second.exitCode) << second.out << second.err;
  EXPECT_TRUE(has(second.out, "table           : resumed from the saved table")) << second.out;
  EXPECT_TRUE(has(second.out, "trick log       : goes on after trick 5 in " + log)) << second.out;
  EXPECT_FALSE(has(second.out, "Play Offline")) << "no choice: the saved table comes at once";
  EXPECT_FALSE(has(second.out, "CARDS:")) << second.out;
  EXPECT_TRUE(has(second.out, "the app ended through its own exit")) << second.out;
  EXPECT_FALSE(exists(home + "/gamedata.json"));

  // One log of the whole game: the stored game's tricks, numbers and all,
  // around the two lines of the pause, and its result.
  const std::vector<std::string> stored = linesOf(readWholeFile(kStoredLog));
  const std::vector<std::string> whole = linesOf(readWholeFile(log));
  std::vector<std::string> tricks;
  for (const std::string& line : whole)
    if (line.rfind("trick ", 0) == 0) tricks.push_back(line);
  std::vector<std::string> storedTricks;
  for (const std::string& line : stored)
    if (line.rfind("trick ", 0) == 0) storedTricks.push_back(line);
  EXPECT_EQ(tricks, storedTricks);
  EXPECT_EQ(resultOf(whole), resultOf(stored));
  const auto at = [&](const std::string& line) { return std::find(whole.begin(), whole.end(), line) - whole.begin(); };
  EXPECT_EQ(at("sent to the background after trick 5") + 1, at("resumed a saved table after trick 5"));
  EXPECT_EQ(at("sent to the background after trick 5") - 1, at(storedTricks[4]));
  // The first part's pictures stand as it drew them; the deal was not drawn
  // again on the resumed table, which deals nothing.
  EXPECT_EQ(readWholeFile(home + "/snapshots/deal.png"), deal);
  EXPECT_EQ(readWholeFile(home + "/snapshots/trick-3.png"), trick3);
  EXPECT_TRUE(exists(home + "/snapshots/trick-7.png"));
  EXPECT_TRUE(exists(home + "/snapshots/result.png"));
  EXPECT_FALSE(has(second.out, "/snapshots/deal.png")) << second.out;
}

// A moment the first part of a game has passed cannot come in its second.
TEST(OfflineRunTest, AMomentTheResumedGameHasPassedFailsTheRun) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const HostRun first = runHost({"--play", "offline", "--seed", "7", "--background-at", "trick:2"}, home, scratch.path());
  ASSERT_EQ(0, first.exitCode) << first.out << first.err;
  const HostRun second = runHost({"--play", "offline", "--seed", "7", "--background-at", "trick:1"}, home, scratch.path());
  expectFailedRun(second, home, "--background-at trick:1 has passed: the resumed game goes on after trick 2");
}

// A save no table can hold (here: a table of 2,147,483,647 seats) is reported
// as refused, with its reason, and a fresh game is dealt and played instead.
TEST(OfflineRunTest, ASavedTableThatCannotBeResumedIsReportedAsRefused) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const std::string save = home + "/gamedata.json";
  ASSERT_NO_FATAL_FAILURE(playToTheBackground("7", "trick:3", home, scratch));
  std::string text = readWholeFile(save);
  const size_t at = text.find("\"m_maxPlayers\":4");
  ASSERT_NE(at, std::string::npos) << text;
  testsupport::writeWholeFile(save, text.replace(at, 16, "\"m_maxPlayers\":2147483647"));

  const std::string tricks = scratch.file("tricks.txt");
  const HostRun second = runHost({"--play", "offline", "--seed", "7", "--trick-log", tricks}, home, scratch.path());
  ASSERT_EQ(0, second.exitCode) << second.out << second.err;
  const std::string refused = "saved table refused: maxplayer = 2147483647: outside 1 to 10";
  EXPECT_TRUE(has(second.out, "table           : " + refused + "; a fresh game is dealt")) << second.out;
  EXPECT_FALSE(has(second.out, "resumed from the saved table")) << second.out;
  EXPECT_TRUE(has(readWholeFile(tricks), refused + "\n")) << readWholeFile(tricks);
  EXPECT_FALSE(has(readWholeFile(tricks), "resumed a saved table"));
  EXPECT_TRUE(has(second.out, "cards           : 52 accounted for after each of")) << second.out;
}

// A save taken while a trick waits to be judged, in which a player laid the
// last card: the next launch shows the trick, judges it once and names the
// finisher once, with 52 cards on the screen after every trick. The save is
// made from a real one (seed 15, after trick 22: the player to move leads,
// and the next seat still in play holds one card of another suit, a laad),
// written as the engine writes that step: the finisher among the winners.
TEST(OfflineRunTest, ASaveOfATrickThatMadeAWinnerResumesWithFiftyTwoCardsOnTheScreen) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const std::string save = home + "/gamedata.json";
  ASSERT_NO_FATAL_FAILURE(playToTheBackground("15", "trick:22", home, scratch));
  rapidjson::Document d;
  d.Parse(readWholeFile(save).c_str());
  ASSERT_TRUE(d.IsObject());
  ASSERT_STREQ(d["m_generatorState"].GetString(), "GENEREATOR_PLAYER_TURN");
  auto& alloc = d.GetAllocator();
  const std::string mover = d["m_currentTurnId"].GetString();
  auto& seats = d["m_arrayOfPlayers"];
  auto& winners = d["m_arrayOfWinners"];
  auto finished = [&](const std::string& id) {
    for (const auto& w : winners.GetArray())
      if (id == w["m_playerId"].GetString()) return true;
    return false;
  };
  rapidjson::SizeType at = 0;
  while (at < seats.Size() && mover != seats[at]["m_playerId"].GetString()) ++at;
  ASSERT_LT(at, seats.Size());
  rapidjson::SizeType next = (at + 1) % seats.Size();
  while (finished(seats[next]["m_playerId"].GetString())) next = (next + 1) % seats.Size();
  auto& leaderHand = seats[at]["m_arrayHandCards"];
  auto& lastHand = seats[next]["m_arrayHandCards"];
  ASSERT_EQ(lastHand.Size(), 1u) << "the seed's deal changed: choose another moment";
  const int lastSuit = lastHand[0]["m_cardSuit"].GetInt();
  rapidjson::SizeType lead = 0;
  while (lead < leaderHand.Size() && leaderHand[lead]["m_cardSuit"].GetInt() == lastSuit) ++lead;
  ASSERT_LT(lead, leaderHand.Size());

  rapidjson::Value leadCard(leaderHand[lead], alloc), lastCard(lastHand[0], alloc);
  leaderHand.Erase(leaderHand.Begin() + lead);
  lastHand.Erase(lastHand.Begin());
  for (auto& pile : d["m_arrayOfPile"].GetArray())
    if (pile["m_tag"].GetInt() == 1) {
      pile["m_arrayOfPileCards"].PushBack(rapidjson::Value(leadCard, alloc), alloc);
      pile["m_arrayOfPileCards"].PushBack(rapidjson::Value(lastCard, alloc), alloc);
    }
  const std::string finisher = seats[next]["m_playerId"].GetString();
  const std::string takerName = seats[at]["m_name"].GetString(), finisherName = seats[next]["m_name"].GetString();
  rapidjson::Value winner(rapidjson::kObjectType);
  winner.AddMember("m_playerId", rapidjson::Value(finisher.c_str(), alloc), alloc);
  winner.AddMember("m_rank", static_cast<int>(winners.Size()) + 1, alloc);
  winners.PushBack(winner, alloc);
  d["m_wasCaseOfLaad"] = true;
  d["m_playerIdWhoGotLaad"].SetString(mover.c_str(), alloc);
  d["m_roundStartPlayerId"].SetString(mover.c_str(), alloc);
  d["m_generatorState"].SetString("GENERATOR_ROUND_RESULT");
  rapidjson::Value laid(rapidjson::kArrayType);
  for (auto [id, card] : {std::pair{mover, &leadCard}, std::pair{finisher, &lastCard}}) {
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("m_card", rapidjson::Value(*card, alloc), alloc);
    entry.AddMember("m_playerId", rapidjson::Value(id.c_str(), alloc), alloc);
    laid.PushBack(entry, alloc);
  }
  rapidjson::Value onTable(rapidjson::kObjectType);
  onTable.AddMember("m_arrayOfPlayerAndCard", laid, alloc);
  d.AddMember("m_mapOfPlayerAndCard", onTable, alloc);
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  d.Accept(writer);
  testsupport::writeWholeFile(save, text.GetString());

  const std::string tricks = scratch.file("tricks.txt");
  const HostRun second = runHost({"--play", "offline", "--seed", "15", "--trick-log", tricks}, home, scratch.path());
  ASSERT_EQ(0, second.exitCode) << second.out << second.err;
  EXPECT_TRUE(has(second.out, "table           : resumed from the saved table")) << second.out;
  EXPECT_FALSE(has(second.out, "CARDS:")) << second.out;
  const std::string rank = ", rank " + std::to_string(winners.Size());
  const std::vector<std::string> lines = tricksOf(linesOf(readWholeFile(tricks)));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(has(lines[0], "laad, taken by " + takerName)) << lines[0];
  EXPECT_TRUE(has(lines[0], finisherName + " finished" + rank)) << lines[0];
  EXPECT_TRUE(has(second.out, "cards           : 52 accounted for after each of")) << second.out;
  EXPECT_TRUE(has(second.out, "the app ended through its own exit")) << second.out;
}

// A moment the game never brings ends the run once that is known: at the
// game's end (the seeded game has 28 tricks), or as soon as the time left
// cannot hold the tricks still to come.
TEST(OfflineRunTest, AMomentTheGameNeverBringsFailsTheRunOnceItIsKnown) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {"a background trick after the last", {"--background-at", "trick:40"},
       "the game ended after 28 trick(s), before --background-at trick:40"},
      {"a snapshot trick the time cannot hold", {"--limit-seconds", "100", "--snapshot-at", "trick:100"},
       "--snapshot-at trick:100 cannot be reached: at most "},
      {"a snapshot laad the time cannot hold", {"--limit-seconds", "100", "--snapshot-at", "laad:100"},
       "--snapshot-at laad:100 cannot be reached: at most "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestHome scratch;
    const std::string home = scratch.file("home");
    std::vector<std::string> args = {"--play", "offline", "--seed", "7"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const HostRun run = runHost(args, home, scratch.path());
    expectFailedRun(run, home, c.reason);
  }
}

TEST(OfflineRunTest, ARunOutOfTimeFailsWithASnapshotAndTheLastLines) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  const HostRun run = runHost({"--play", "offline", "--seed", "7", "--limit-seconds", "40"}, home, scratch.path());
  expectFailedRun(run, home, "time limit of 40 s");
  EXPECT_TRUE(has(run.out, "last trick lines:")) << run.out;
  EXPECT_TRUE(has(run.out, "    trick 1: leader")) << run.out;
  EXPECT_TRUE(has(run.out, "\nFAILED\n")) << run.out;
  // The log's lines every run writes, good ones too, are not the failure's
  // last lines: they are left out and said apart, with their reason.
  const std::string tail = run.out.substr(run.out.find("last log lines:"));
  for (const char* everyRun : {"Error in opening disk cache file", "not able to initiate protocolUser"}) {
    SCOPED_TRACE(everyRun);
    for (const std::string& line : linesOf(tail)) {
      if (line.rfind("    ", 0) == 0) {
        EXPECT_FALSE(has(line, everyRun)) << line;
      }
    }
    EXPECT_TRUE(has(tail, "left out        : ")) << tail;
    EXPECT_TRUE(has(tail, std::string("\"") + everyRun + "\", which every run writes (")) << tail;
  }
  EXPECT_TRUE(has(tail, "    host started")) << tail;
}

}  // namespace
