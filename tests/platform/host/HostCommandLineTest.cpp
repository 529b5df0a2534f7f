#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "tests/platform/host/HostRun.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::exists;
using hosttest::HostRun;
using hosttest::runHost;

const char* const kEveryOption[] = {"--server-host", "--tls-host",     "--tls-port",
                                    "--plain-host",  "--plain-port",   "--guest-domain",
                                    "--users-domain", "--service-host", "--trusted-root",
                                    "--session-seconds", "--snapshot", "--snapshot-after-ms", "--play",
                                    "--seed", "--snapshot-at", "--trick-log", "--background-at",
                                    "--drop-at", "--limit-seconds", "--help"};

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
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(exists(home + "/UserDefault.json"));
}

TEST(HostCommandLineTest, SnapshotWritesTheRunningSceneAfterTheGivenTime) {
  testsupport::TestHome scratch;
  const std::string picture = scratch.file("scene.png");
  const HostRun run = runHost({"--snapshot", picture, "--snapshot-after-ms", "250"}, scratch.file("home"),
                              scratch.path());
  EXPECT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("ran 250 ms of frames")) << run.out;
  plat::RefPtr<plat::Image> image(new plat::Image());
  image->release();
  ASSERT_TRUE(image->initWithImageFile(picture)) << run.out;
  EXPECT_EQ(image->getWidth(), 960);
  EXPECT_EQ(image->getHeight(), 640);
  const HostRun bad = runHost({"--snapshot", scratch.file("no/such/folder/scene.png")}, scratch.file("home"),
                              scratch.path());
  EXPECT_EQ(1, bad.exitCode) << bad.out;
}

}  // namespace
