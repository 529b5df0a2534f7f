// A writable folder that cannot be written stops the run at once, with the
// system's reason and status 1, and leaves no half-written file behind.
// Every case works for any user, root too: a folder below a file, a limit on
// the size of every file the host writes, /dev/full; a folder without write
// permission only stops a user who is not root.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/host/HostRun.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::exists;
using hosttest::has;
using hosttest::HostRun;

// Every file below `folder`, as paths relative to it.
void listFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>* out) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::lstat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) listFiles(folder + "/" + name, prefix + name + "/", out);
    else out->push_back(prefix + name);
  }
  ::closedir(dir);
}

std::vector<std::string> filesBelow(const std::string& folder) {
  std::vector<std::string> files;
  listFiles(folder, "", &files);
  return files;
}

TEST(WritableFolderTest, AFolderThatCannotBeWrittenStopsTheRunAtOnceWithItsCause) {
  struct Case {
    const char* name;
    // Prepares the scratch folder; returns the writable folder to use.
    std::function<std::string(const testsupport::TestHome&)> prepare;
    std::vector<std::string> args;
    long long maxFileBytes;  // 0: no limit
    const char* cause;       // after "FAILED          : cannot write "
    const char* stoppedBefore;  // a line the run must not reach
    const char* notWritten;     // a file that did not fit, or ""
  } cases[] = {
      {"a folder below a file",
       [](const testsupport::TestHome& s) {
         testsupport::writeWholeFile(s.file("file"), "x");
         return s.file("file/home");
       },
       {"--play", "offline", "--seed", "7"}, 0, "/UserDefault.json: Not a directory", "game            :", ""},
      // Not even the settings store fits: the run ends before the game.
      {"no room for any file", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7"}, 1, "/UserDefault.json: File too large", "game            :", "UserDefault.json"},
      // The settings store fits, the first picture does not: the run stops
      // at the deal's snapshot and plays no trick.
      {"no room for a picture", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7"}, 16 * 1024, "/snapshots/deal.png: File too large", "trick 1:", "snapshots/deal.png"},
      {"a full device for the trick log", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7", "--background-at", "trick:1", "--trick-log", "/dev/full"}, 0,
       "/dev/full: No space left on device", "trick 2:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestHome scratch;
    const std::string home = c.prepare(scratch);
    const HostRun run = c.maxFileBytes > 0 ? hosttest::runHostWithFileLimit(c.args, home, c.maxFileBytes)
                                           : hosttest::runHost(c.args, home, scratch.path());
    EXPECT_EQ(1, run.exitCode) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "cannot write ")) << run.out;
    EXPECT_TRUE(has(run.out, c.cause)) << run.out;
    EXPECT_FALSE(has(run.out, c.stoppedBefore)) << run.out;
    EXPECT_TRUE(has(run.out, "\nFAILED\n")) << run.out;
    // Nothing half-written: no temporary file is left, and what is there
    // was written whole.
    for (const std::string& file : filesBelow(home)) EXPECT_FALSE(has(file, ".tmp")) << file;
    if (*c.notWritten) {
      EXPECT_FALSE(exists(home + "/" + c.notWritten)) << c.notWritten;
    }
  }
}

// A folder without write permission, for a user who is not root (root
// writes there all the same; the file-size cases above stand for it).
TEST(WritableFolderTest, AReadOnlyFolderStopsTheRunForAUserWhoIsNotRoot) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  ASSERT_EQ(0, ::mkdir(home.c_str(), 0500));
  const HostRun run = hosttest::runHost({"--play", "offline", "--seed", "7"}, home, scratch.path());
  ::chmod(home.c_str(), 0700);
  EXPECT_EQ(1, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(has(run.out, "/UserDefault.json: Permission denied")) << run.out;
  EXPECT_FALSE(has(run.out, "game            :")) << run.out;
  EXPECT_TRUE(filesBelow(home).empty());
}

}  // namespace
