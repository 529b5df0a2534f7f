#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

struct HostRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the host with the arguments and its writable folder at `home`.
HostRun runHost(const std::vector<std::string>& args, const std::string& home, const std::string& scratch) {
  std::vector<std::string> env = {"TIVOKA_HOME=" + home, "PATH=/usr/bin:/bin"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ASAN_", 0) == 0 || entry.rfind("UBSAN_", 0) == 0 || entry.rfind("LSAN_", 0) == 0)
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  std::vector<std::string> argv = {TIVOKA_HOST_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(&arg[0]);
  argp.push_back(nullptr);

  const std::string outFile = scratch + "out.txt";
  const std::string errFile = scratch + "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  HostRun run;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = testsupport::readWholeFile(outFile);
  run.err = testsupport::readWholeFile(errFile);
  return run;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

const char* const kEveryOption[] = {"--server-host", "--tls-host",     "--tls-port",
                                    "--plain-host",  "--plain-port",   "--guest-domain",
                                    "--users-domain", "--service-host", "--trusted-root",
                                    "--session-seconds", "--snapshot", "--snapshot-after-ms", "--help"};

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
