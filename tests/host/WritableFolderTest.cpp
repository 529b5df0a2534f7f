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
    // What follows "FAILED          : ", the scratch folder written "@".
    const char* failed;
    const char* stoppedBefore;  // a line the run must not reach
    const char* notWritten;     // a file that did not fit, or ""
  } cases[] = {
      // Seen before anything is written: no file, no folder is made.
      {"a folder below a file",
       [](const testsupport::TestHome& s) {
         testsupport::writeWholeFile(s.file("file"), "x");
         return s.file("file/home");
       },
       {"--play", "offline", "--seed", "7"}, 0, "cannot make @/file/home: @/file is not a folder", "settings store  :", ""},
      {"a folder that is a file",
       [](const testsupport::TestHome& s) {
         testsupport::writeWholeFile(s.file("home"), "x");
         return s.file("home");
       },
       {"--play", "offline", "--seed", "7"}, 0, "@/home is not a folder", "settings store  :", ""},
      // Not even the settings store fits: the run ends before the game.
      {"no room for any file", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7"}, 1, "cannot write @/home/UserDefault.json: File too large", "game            :",
       "UserDefault.json"},
      // The settings store fits, the first picture does not: the run stops
      // at the deal's snapshot and plays no trick.
      {"no room for a picture", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7"}, 16 * 1024, "cannot write @/home/snapshots/deal.png: File too large", "trick 1:",
       "snapshots/deal.png"},
      {"a full device for the trick log", [](const testsupport::TestHome& s) { return s.file("home"); },
       {"--play", "offline", "--seed", "7", "--background-at", "trick:1", "--trick-log", "/dev/full"}, 0,
       "the trick log: cannot write /dev/full: No space left on device", "trick 2:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestHome scratch;
    const std::string home = c.prepare(scratch);
    const HostRun run = c.maxFileBytes > 0 ? hosttest::runHostWithFileLimit(c.args, home, c.maxFileBytes)
                                           : hosttest::runHost(c.args, home, scratch.path());
    EXPECT_EQ(1, run.exitCode) << run.out << run.err;
    std::string failed = c.failed;
    for (size_t at; (at = failed.find('@')) != std::string::npos;)
      failed.replace(at, 1, scratch.path().substr(0, scratch.path().size() - 1));
    EXPECT_TRUE(has(run.out, "FAILED          : " + failed)) << run.out;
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
// writes there all the same; the file-size cases above stand for it): new,
// or holding an earlier run, whose settings store is not written again, it
// stops the run before anything is written, naming the folder.
TEST(WritableFolderTest, AReadOnlyFolderStopsTheRunForAUserWhoIsNotRoot) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  testsupport::TestHome scratch;
  const std::string home = scratch.file("home");
  ASSERT_EQ(0, ::mkdir(home.c_str(), 0500));
  const HostRun run = hosttest::runHost({"--play", "offline", "--seed", "7"}, home, scratch.path());
  ::chmod(home.c_str(), 0700);
  EXPECT_EQ(1, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(has(run.out, "FAILED          : cannot write in " + home + ": Permission denied")) << run.out;
  EXPECT_FALSE(has(run.out, "settings store  :")) << run.out;
  EXPECT_TRUE(filesBelow(home).empty());

  // An earlier run's folder made read only, its snapshots too.
  const HostRun earlier =
      hosttest::runHost({"--play", "offline", "--seed", "7", "--background-at", "trick:1"}, home, scratch.path());
  ASSERT_EQ(0, earlier.exitCode) << earlier.out << earlier.err;
  const std::vector<std::string> before = filesBelow(home);
  for (const std::string& folder : {home + "/snapshots", home}) ASSERT_EQ(0, ::chmod(folder.c_str(), 0500));
  const HostRun again = hosttest::runHost({"--play", "offline", "--seed", "7"}, home, scratch.path());
  for (const std::string& folder : {home, home + "/snapshots"}) ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(1, again.exitCode) << again.out << again.err;
  EXPECT_TRUE(has(again.out, "FAILED          : cannot write in " + home + ": Permission denied")) << again.out;
  EXPECT_FALSE(has(again.out, "game            :")) << again.out;
  EXPECT_EQ(filesBelow(home), before);
  // Only its snapshots' folder read only: named as that.
  ASSERT_EQ(0, ::chmod((home + "/snapshots").c_str(), 0500));
  const HostRun pictures = hosttest::runHost({"--play", "offline", "--seed", "7"}, home, scratch.path());
  ::chmod((home + "/snapshots").c_str(), 0700);
  EXPECT_EQ(1, pictures.exitCode) << pictures.out << pictures.err;
  EXPECT_TRUE(has(pictures.out, "FAILED          : cannot write in " + home + "/snapshots: Permission denied"))
      << pictures.out;
}

}  // namespace
