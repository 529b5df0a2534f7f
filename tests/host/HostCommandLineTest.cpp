/*
 * Runs the host program with chosen arguments and judges it from outside, by its exit status, its
 * two output streams and the files it leaves behind. Refused options end with status 2 and a
 * reason on standard error, while a failure of the folder or of the picture's file ends with
 * status 1. Each test gives the run a home folder inside its own scratch folder and does not
 * create it first, so the folder's mere existence shows that a run wrote something. Table-driven
 * cases cover the refusals; single runs cover the option check, a plain start and the launch
 * snapshot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "tests/host/HostRun.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::exists;
using hosttest::HostRun;
using hosttest::runHost;

// Each of these must turn up in the usage text, whether it was asked for or printed after a
// mistake. An option listed here but left out of the usage fails every case of the first test.
const char* const kEveryOption[] = {"--server-host", "--tls-host",     "--tls-port",
                                    "--plain-host",  "--plain-port",   "--guest-domain",
                                    "--users-domain", "--service-host", "--trusted-root",
                                    "--session-seconds", "--snapshot", "--snapshot-after-ms", "--play",
                                    "--seed", "--snapshot-at", "--trick-log", "--background-at",
                                    "--drop-at", "--limit-seconds", "--check-options", "--help"};

// Two outcomes share one table: help asked for is a success, with the usage on standard output,
// and a bad option is status 2, with the usage on standard error behind the complaint. The plain
// start at the end comes last because it creates the home folder that the cases before it must
// find absent.
TEST(HostCommandLineTest, HelpAndBadOptionsPrintTheOptionsAndLeaveTheWritableFolderAlone) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    bool usageOnStdout;
    const char* complaint;  // on standard error
  } cases[] = {
      {"help", {"--help"}, 0, true, ""},
      {"help after other options", {"--tls-port", "5223", "--help"}, 0, true, ""},
      {"unknown option", {"--no-such-option"}, 2, false, "unknown option: --no-such-option"},
      {"option without its value", {"--tls-port"}, 2, false, "--tls-port needs a value"},
      {"port that is not one", {"--tls-port", "http"}, 2, false, "bad value for --tls-port: http"},
      {"snapshot time that is not one", {"--snapshot", "x.png", "--snapshot-after-ms", "soon"}, 2, false,
       "bad value for --snapshot-after-ms: soon"},
      {"play mode that is not one", {"--play", "sideways"}, 2, false, "bad value for --play: sideways"},
      {"seed that is not a number", {"--play", "offline", "--seed", "-3"}, 2, false, "bad value for --seed: -3"},
      {"snapshot moment that is not one", {"--snapshot-at", "deal,trick:0"}, 2, false,
       "bad value for --snapshot-at: deal,trick:0"},
      {"moment list that is empty", {"--snapshot-at", ","}, 2, false, "bad value for --snapshot-at: ,"},
      {"background point without its trick", {"--background-at", "5"}, 2, false,
       "bad value for --background-at: 5"},
      {"drop point of trick 0", {"--drop-at", "trick:0"}, 2, false, "bad value for --drop-at: trick:0"},
  };
  // The cases share one home folder, so if one run creates it, the cases after it report it too.
  // Look at the first that fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun run = runHost(c.args, home, scratch.path());
    EXPECT_EQ(c.exitCode, run.exitCode) << run.out << run.err;
    const std::string& usage = c.usageOnStdout ? run.out : run.err;
    for (const char* option : kEveryOption) EXPECT_NE(std::string::npos, usage.find(option)) << option;
    EXPECT_NE(std::string::npos, run.err.find(c.complaint)) << run.err;
    EXPECT_FALSE(exists(home)) << "nothing may be written, not even the folder";
  }

  // A plain start does write there (no server named: no session is tried).
  const HostRun run = runHost({}, home, scratch.path());
  // The counterpart to the checks above: an ordinary run given the same path does create the
  // folder, so its absence there means something.
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(exists(home + "/UserDefault.json"));
}

// What no run could do is refused before the game, like a bad value: status
// 2, the reason and the options on standard error, nothing written.
TEST(HostCommandLineTest, OptionsTheRunCannotMeetAreRefusedBeforeTheGame) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  // The trick cases sit just past the limit. The most tricks a run can show is the limit divided
  // by 0.9 s, rounded down, plus one: 60 s gives 66 + 1 = 67, so trick:68 is the first refused.
  // Where no limit is given, the offline default of 1800 s applies.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {"a drop offline", {"--play", "offline", "--drop-at", "trick:2"}, "--drop-at is a moment of an online game"},
      {"going to the background online",
       {"--play", "online", "--server-host", "127.0.0.1", "--background-at", "trick:2"},
       "--background-at is for an offline game"},
      {"an online game without a server", {"--play", "online"}, "an online game needs a game server"},
      {"a seed without a game", {"--seed", "7"}, "--seed belongs to a game: add --play offline or --play online"},
      {"a drop without a game", {"--drop-at", "trick:2"}, "--drop-at belongs to a game"},
      {"the session's limit in a game", {"--play", "offline", "--session-seconds", "5"},
       "--session-seconds is not used by a game"},
      {"a launch snapshot in a game", {"--play", "offline", "--snapshot", "x.png"}, "--snapshot is not used by a game"},
      {"a snapshot time without a snapshot", {"--snapshot-after-ms", "5"}, "--snapshot-after-ms needs --snapshot FILE"},
      // At least 0.9 s a trick: 1800 s hold 2001 trick ends, 9 s hold 11.
      {"a background trick past the default limit", {"--play", "offline", "--background-at", "trick:2002"},
       "--background-at trick:2002 cannot be reached: a game shows at most 2001 tricks in 1800 s"},
      {"a snapshot trick past the limit", {"--play", "offline", "--limit-seconds", "9", "--snapshot-at", "deal,trick:12"},
       "--snapshot-at trick:12 cannot be reached: a game shows at most 11 tricks in 9 s"},
      {"a snapshot laad past the limit", {"--play", "offline", "--limit-seconds", "9", "--snapshot-at", "laad:12"},
       "--snapshot-at laad:12 cannot be reached: a game shows at most 11 tricks in 9 s"},
      {"a drop trick past the limit",
       {"--play", "online", "--server-host", "127.0.0.1", "--limit-seconds", "60", "--drop-at", "trick:68"},
       "--drop-at trick:68 cannot be reached: a game shows at most 67 tricks in 60 s"},
      // The trick log is written at the game's end: what keeps it from
      // being written is found before the game.
      {"a trick log in a folder that does not exist", {"--play", "offline", "--trick-log", "no/such/folder/log.txt"},
       "--trick-log no/such/folder/log.txt: no folder no/such/folder (No such file or directory)"},
      {"a trick log below a file", {"--play", "offline", "--trick-log", "@/file/log.txt"},
       "--trick-log @/file/log.txt: @/file is not a folder"},
      {"a trick log that is a folder", {"--play", "offline", "--trick-log", "@"}, "--trick-log @ is a folder"},
  };
  // Must exist before the loop runs: the case with a log below a file needs a regular file where a
  // folder is expected.
  testsupport::writeWholeFile(scratch.file("file"), "x");
  // "@" stands for the scratch folder.
  auto inScratch = [&](std::string text) {
    // The scratch path ends in a slash, which is cut off so that "@/file" gets one slash and "@"
    // alone names the folder: with a path of /tmp/x/ they become /tmp/x/file and /tmp/x. Each
    // round searches from the start again, so the loop ends only while the path itself holds no
    // "@".
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, scratch.path().substr(0, scratch.path().size() - 1));
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    // Arguments and complaint go through the same replacement, since the program repeats the path
    // it was given in its message.
    for (const std::string& arg : c.args) args.push_back(inScratch(arg));
    const HostRun run = runHost(args, home, scratch.path());
    EXPECT_EQ(2, run.exitCode) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find("tivoka: " + inScratch(c.complaint))) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("usage: tivoka")) << run.err;
    // A refusal belongs wholly to standard error, so a script reading standard output gets nothing
    // from it.
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(exists(home)) << "nothing may be written, not even the folder";
  }
}

// --check-options: what a run would refuse is refused as it would be, and a
// run that could start is told its time limit; nothing is written either way.
TEST(HostCommandLineTest, CheckingTheOptionsRunsNothingAndWritesNothing) {
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  // The option check comes first in this run and among the others in the offline one below, as its
  // place must not matter.
  const HostRun online = runHost({"--check-options", "--play", "online", "--server-host", "127.0.0.1"}, home, scratch.path());
  EXPECT_EQ(0, online.exitCode) << online.out << online.err;
  // No limit was given, so this is the online default. Online time is counted on the wall clock,
  // whereas the offline run below reports its own 90 s as game time.
  EXPECT_TRUE(hosttest::has(online.out, "time limit      : 600 s of wall time")) << online.out;
  EXPECT_TRUE(hosttest::has(online.out, "options         : checked; nothing run")) << online.out;
  const HostRun offline =
      runHost({"--play", "offline", "--limit-seconds", "90", "--check-options", "--trick-log", scratch.file("t.txt")}, home,
              scratch.path());
  EXPECT_EQ(0, offline.exitCode) << offline.out << offline.err;
  EXPECT_TRUE(hosttest::has(offline.out, "time limit      : 90 s of game time")) << offline.out;
  // Checking does not soften a bad value: the status and message are those of a real run.
  const HostRun drop = runHost({"--check-options", "--play", "online", "--server-host", "127.0.0.1", "--drop-at", "trick:0"},
                               home, scratch.path());
  EXPECT_EQ(2, drop.exitCode) << drop.out << drop.err;
  EXPECT_TRUE(hosttest::has(drop.err, "bad value for --drop-at: trick:0")) << drop.err;
  // The writable folder as the run would find it.
  testsupport::writeWholeFile(scratch.file("file"), "x");
  // Here the options are sound but the home path is a regular file. That is status 1 rather than
  // 2, and the reason goes to standard output instead of standard error.
  const HostRun file = runHost({"--check-options", "--play", "offline"}, scratch.file("file"), scratch.path());
  EXPECT_EQ(1, file.exitCode) << file.out << file.err;
  EXPECT_TRUE(hosttest::has(file.out, "FAILED          : " + scratch.file("file") + " is not a folder")) << file.out;
  EXPECT_FALSE(exists(home)) << "nothing may be written, not even the folder";
  // The offline check named this log, and accepting the option must not create the file.
  EXPECT_FALSE(exists(scratch.file("t.txt")));
}

// Takes a picture after 250 ms of frames and reads it back through the engine's own image loader,
// so a file that exists but does not decode fails as well.
TEST(HostCommandLineTest, SnapshotWritesTheRunningSceneAfterTheGivenTime) {
  testsupport::TestHome scratch;
  const std::string picture = scratch.file("scene.png");
  const HostRun run = runHost({"--snapshot", picture, "--snapshot-after-ms", "250"}, scratch.file("home"),
                              scratch.path());
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("ran 250 ms of frames")) << run.out;
  plat::RefPtr<plat::Image> image(new plat::Image());
  // RefPtr holds a reference of its own, so the one that came with new is given up here, leaving
  // the pointer as sole owner.
  image->release();
  // Stops the test on failure, because the sizes below mean nothing for an image that did not
  // load.
  ASSERT_TRUE(image->initWithImageFile(picture)) << run.out;
  EXPECT_EQ(image->getWidth(), 960);
  EXPECT_EQ(image->getHeight(), 640);
  // A picture that cannot be written must show in the exit status, so that a caller does not take
  // the run for a success.
  const HostRun bad = runHost({"--snapshot", scratch.file("no/such/folder/scene.png")}, scratch.file("home"),
                              scratch.path());
  EXPECT_EQ(1, bad.exitCode) << bad.out;
}

}  // namespace
