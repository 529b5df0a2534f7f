/*
 * Exercises the default Unix filesystem, and the CreateUniqueFile helper built around it, on real
 * files below a temporary home. Tests set up files and folders, call the interface, and often
 * confirm the outcome with direct system calls rather than with the code under test. The default
 * filesystem object keeps state between calls, such as the organization and application names and
 * the application temporary folder, so some tests reset it or allow for values set earlier in the
 * process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/fileutils.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

class FilesystemTest : public testing::Test {
 protected:
  FilesystemInterface* fs() { return Filesystem::EnsureDefaultFilesystem(); }
  Pathname At(const std::string& relative) {
    return Pathname(home_.path() + relative);
  }
  void Touch(const std::string& relative, const std::string& contents = "") {
    testsupport::writeWholeFile(home_.path() + relative, contents);
  }
  // Uses lstat, so a symbolic link counts as existing even when its target is gone, and the check
  // does not depend on the interface being tested.
  bool Exists(const std::string& relative) {
    struct stat st;
    return lstat((home_.path() + relative).c_str(), &st) == 0;
  }
  // Keeps just the permission bits. A path that cannot be examined gives 0, so a comparison with a
  // real mode fails for a missing file too.
  mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }

  testsupport::TestHome home_;
};

TEST_F(FilesystemTest, CreateFolderMakesMissingParents) {
  EXPECT_TRUE(fs()->CreateFolder(At("x/")));
  EXPECT_TRUE(fs()->CreateFolder(At("x/y/z/")));
  EXPECT_TRUE(fs()->IsFolder(At("x/y/")));
  EXPECT_TRUE(fs()->IsFolder(At("x/y/z/")));
  EXPECT_TRUE(fs()->CreateFolder(At("x/y/z/")));  // already there

  // Without the trailing slash the last part is a file name, not a folder, and the call refuses
  // rather than guess.
  EXPECT_FALSE(fs()->CreateFolder(At("x/w")));  // no trailing delimiter
  EXPECT_FALSE(fs()->IsFolder(At("x/w/")));
  Touch("x/file");
  // A plain file is in the way, first as the folder itself and then as a parent of it.
  EXPECT_FALSE(fs()->CreateFolder(At("x/file/")));
  EXPECT_FALSE(fs()->CreateFolder(At("x/file/sub/")));
}

TEST_F(FilesystemTest, FileQueries) {
  Touch("f.txt", "hello");
  EXPECT_TRUE(fs()->IsFile(At("f.txt")));
  EXPECT_FALSE(fs()->IsFolder(At("f.txt")));
  EXPECT_FALSE(fs()->IsAbsent(At("f.txt")));
  EXPECT_TRUE(fs()->IsAbsent(At("none")));
  EXPECT_FALSE(fs()->IsFile(At("none")));

  size_t size = 0;
  EXPECT_TRUE(fs()->GetFileSize(At("f.txt"), &size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(fs()->GetFileSize(At("none"), &size));

  time_t when = 0;
  struct stat st;
  ASSERT_EQ(stat(At("f.txt").pathname().c_str(), &st), 0);
  EXPECT_TRUE(fs()->GetFileTime(At("f.txt"), FILE_TIME_CREATED, &when));
  // The "created" time is really st_ctime, which Unix updates whenever the inode changes, for
  // example on a chmod.
  EXPECT_EQ(when, st.st_ctime);
  EXPECT_TRUE(fs()->GetFileTime(At("f.txt"), FILE_TIME_MODIFIED, &when));
  EXPECT_EQ(when, st.st_mtime);
  // A type value outside the supported ones is reported as a failure.
  EXPECT_FALSE(fs()->GetFileTime(At("f.txt"), static_cast<FileTimeType>(3), &when));

  EXPECT_TRUE(fs()->CreatePrivateFile(At("secret")));
  EXPECT_EQ(ModeOf(At("secret").pathname()), 0600u);
  // An existing file is refused, so success means that this call made the file.
  EXPECT_FALSE(fs()->CreatePrivateFile(At("secret")));

  EXPECT_FALSE(fs()->DeleteFile(At("none")));
  EXPECT_TRUE(fs()->DeleteFile(At("f.txt")));
  EXPECT_TRUE(fs()->IsAbsent(At("f.txt")));
}

TEST_F(FilesystemTest, DeleteFolderAndContentsGoesDepthFirst) {
  // A directory can be removed only when it is empty, so "b" has to go before "a", and "a" before
  // "t".
  ASSERT_TRUE(fs()->CreateFolder(At("t/a/b/")));
  Touch("t/1");
  Touch("t/a/2");
  Touch("t/a/b/3");
  EXPECT_TRUE(fs()->DeleteFolderAndContents(At("t/")));
  EXPECT_FALSE(Exists("t"));
}

// Refuses to delete files named "keep", as a file without permission would.
class StubbornFilesystem : public UnixFilesystem {
 public:
  // The recursive delete reaches this override through the virtual call, which lets a test make
  // one file fail without changing permissions.
  bool DeleteFile(const Pathname& filename) override {
    if (filename.filename() == "keep") return false;
    return UnixFilesystem::DeleteFile(filename);
  }
};

TEST_F(FilesystemTest, DeleteFolderContentsGoesOnPastAFailure) {
  ASSERT_TRUE(fs()->CreateFolder(At("t/locked/")));
  ASSERT_TRUE(fs()->CreateFolder(At("t/open/")));
  Touch("t/locked/keep");
  Touch("t/open/x");
  Touch("t/y");
  StubbornFilesystem stubborn;
  // The result is false because "keep" stays, and with it the folders above it. Its siblings
  // "open" and "y" must still go, whichever order the directory is listed in.
  EXPECT_FALSE(stubborn.DeleteFolderAndContents(At("t/")));
  EXPECT_TRUE(Exists("t/locked/keep"));
  EXPECT_FALSE(Exists("t/open"));
  EXPECT_FALSE(Exists("t/y"));
}

TEST_F(FilesystemTest, DeleteRemovesLinksNotWhatTheyPointAt) {
  ASSERT_TRUE(fs()->CreateFolder(At("outside/")));
  Touch("outside/precious", "keep");
  ASSERT_TRUE(fs()->CreateFolder(At("t/")));
  // The link points at a folder. Code that followed it would take it for a subfolder, descend, and
  // delete the file outside the tree.
  ASSERT_EQ(symlink(At("outside/").pathname().c_str(),
                    At("t/link").pathname().c_str()), 0);
  EXPECT_TRUE(fs()->DeleteFolderAndContents(At("t/")));
  EXPECT_FALSE(Exists("t"));
  EXPECT_TRUE(Exists("outside/precious"));
}

TEST_F(FilesystemTest, CopyAndMove) {
  ASSERT_TRUE(fs()->CreateFolder(At("src/sub/")));
  Touch("src/a.txt", std::string(1000, 'a'));
  Touch("src/sub/b.txt", "bee");
  EXPECT_TRUE(fs()->CopyFolder(At("src/"), At("dst/")));
  EXPECT_EQ(testsupport::readWholeFile(home_.file("dst/a.txt")), std::string(1000, 'a'));
  EXPECT_EQ(testsupport::readWholeFile(home_.file("dst/sub/b.txt")), "bee");

  // The source decides which kind of copy is made, and here it is a plain file.
  EXPECT_TRUE(fs()->CopyFileOrFolder(At("src/a.txt"), At("copy.txt")));
  EXPECT_EQ(testsupport::readWholeFile(home_.file("copy.txt")), std::string(1000, 'a'));
  EXPECT_FALSE(fs()->CopyFile(At("missing"), At("x")));

  EXPECT_TRUE(fs()->MoveFile(At("copy.txt"), At("moved.txt")));
  EXPECT_TRUE(fs()->IsAbsent(At("copy.txt")));
  EXPECT_TRUE(fs()->IsFile(At("moved.txt")));
  // The two move calls are strict about kind: a folder is refused here, and a file is refused by
  // MoveFolder below.
  EXPECT_FALSE(fs()->MoveFile(At("src/"), At("x")));  // not a file

  EXPECT_TRUE(fs()->MoveFolder(At("dst/"), At("dst2/")));
  EXPECT_TRUE(fs()->IsFolder(At("dst2/sub/")));
  EXPECT_TRUE(fs()->IsAbsent(At("dst/")));
  EXPECT_FALSE(fs()->MoveFolder(At("moved.txt"), At("y/")));
}

TEST_F(FilesystemTest, IterateListsEveryEntry) {
  ASSERT_TRUE(fs()->CreateFolder(At("d/sub/")));
  Touch("d/f", "12345");
  std::unique_ptr<DirectoryIterator> it(fs()->IterateDirectory());
  ASSERT_TRUE(it->Iterate(At("d/")));
  std::map<std::string, std::pair<bool, size_t>> seen;
  // Iterate already stands on the first entry, so that entry is read before the first call to
  // Next. A plain while loop on Next would skip it.
  do {
    // The size of a directory depends on the file system, so 0 is recorded in its place.
    seen[it->Name()] = {it->IsDirectory(), it->IsDirectory() ? 0 : it->FileSize()};
  } while (it->Next());
  // The four are "sub", "f" and the two dot entries, which the iterator does not filter out.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen.count("."));
  EXPECT_TRUE(seen.count(".."));
  EXPECT_EQ(seen["sub"], std::make_pair(true, size_t{0}));
  EXPECT_EQ(seen["f"], std::make_pair(false, size_t{5}));
  EXPECT_FALSE(it->Iterate(At("missing/")));
}

TEST_F(FilesystemTest, TemporaryFolderIsPrivateAndPathTestComparesComponents) {
  const std::string root = UnixFilesystem::StorageRoot();
  EXPECT_EQ(root, home_.path() + "storage/");
  Pathname temp;
  ASSERT_TRUE(fs()->GetTemporaryFolder(temp, true, nullptr));
  EXPECT_EQ(temp.pathname(), root);
  EXPECT_EQ(ModeOf(root), 0700u);
  const std::string sub = "sub";
  // With a name given, that folder is created below the root and must get the same private mode.
  // With null, the root itself is returned.
  ASSERT_TRUE(fs()->GetTemporaryFolder(temp, true, &sub));
  EXPECT_EQ(temp.pathname(), root + "sub/");
  EXPECT_EQ(ModeOf(root + "sub/"), 0700u);

  struct Case {
    std::string path;
    bool temporary;
  } cases[] = {
      {root, true},
      {root.substr(0, root.size() - 1), true},
      {root + "a/b.txt", true},
      {home_.path() + "storage2/x", false},   // a sibling sharing the prefix
      {home_.path() + "storagex", false},
      {root + "../escape", false},
      {root + "a/../../escape", false},
      {home_.path(), false},
      {"/tmp/x", false},
  };
  // Parent references are resolved before comparing: "a/../../escape" goes into "a", back to the
  // root and then one level above it, so it is outside although the text begins with the root.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs()->IsTemporaryPath(Pathname(c.path)), c.temporary);
  }
}

TEST_F(FilesystemTest, AppFoldersArePrivate) {
  fs()->SetOrganizationName("org");
  fs()->SetApplicationName("app");
  Pathname data;
  ASSERT_TRUE(fs()->GetAppDataFolder(&data, true));
  EXPECT_EQ(data.pathname(), UnixFilesystem::StorageRoot() + "org/app/");
  EXPECT_EQ(ModeOf(data.pathname()), 0700u);
  // The folder in between is checked as well, because making only the last one private would leave
  // "org" open.
  EXPECT_EQ(ModeOf(UnixFilesystem::StorageRoot() + "org/"), 0700u);

  // The application temporary folder is made once per process; a later
  // home keeps the first one, so only its shape is checked here.
  Pathname temp;
  ASSERT_TRUE(fs()->GetAppTempFolder(&temp));
  EXPECT_EQ(temp.basename(), "");
  EXPECT_NE(temp.folder_name().find("-" + std::to_string(getpid()) + "-"), std::string::npos);
  Pathname again;
  ASSERT_TRUE(fs()->GetAppTempFolder(&again));
  EXPECT_EQ(again.pathname(), temp.pathname());
  // The names stay set on the filesystem object after this test, so they are cleared for whatever
  // runs next.
  fs()->SetOrganizationName("");
  fs()->SetApplicationName("");
}

TEST_F(FilesystemTest, CleanAppTempFolderKeepsTheFolder) {
  Pathname temp;
  ASSERT_TRUE(fs()->GetAppTempFolder(&temp));
  // When an earlier test made the folder under another home, it lies outside the current storage
  // root and there is nothing meaningful to clean.
  if (!fs()->IsTemporaryPath(temp)) GTEST_SKIP() << "made under an earlier home";
  ASSERT_TRUE(fs()->CreateFolder(Pathname(temp.pathname() + "x/")));
  testsupport::writeWholeFile(temp.pathname() + "x/f", "1");
  EXPECT_TRUE(fs()->CleanAppTempFolder());
  EXPECT_TRUE(fs()->IsFolder(temp));
  EXPECT_TRUE(fs()->IsAbsent(Pathname(temp.pathname() + "x/")));
}

TEST_F(FilesystemTest, TempFilenameCreatesTheFile) {
  const std::string name = fs()->TempFilename(Pathname(home_.path()), "pre");
  // "/pre" is four characters, so the comparison covers the folder and the prefix and ignores the
  // unique part that follows.
  EXPECT_EQ(name.compare(0, home_.path().size() + 4, home_.path() + "/pre"), 0);
  EXPECT_TRUE(fs()->IsFile(Pathname(name)));
  EXPECT_EQ(ModeOf(name), 0600u);
}

TEST_F(FilesystemTest, DiskFreeSpaceMeasuresTheFirstExistingAncestor) {
  int64_t free_bytes = -1;
  // None of these folders exist, so the search climbs until it reaches the home, which does.
  EXPECT_TRUE(fs()->GetDiskFreeSpace(At("no/such/folder/file"), &free_bytes));
  EXPECT_GT(free_bytes, 0);
  EXPECT_TRUE(fs()->GetDiskFreeSpace(Pathname("relative-missing"), &free_bytes));
}

TEST_F(FilesystemTest, CurrentDirectoryAndAppPath) {
  Pathname cwd = fs()->GetCurrentDirectory();
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
  // getcwd returns the path without a trailing slash, while a Pathname folder ends in one.
  EXPECT_EQ(cwd.folder(), std::string(buffer) + "/");
  Pathname app;
  EXPECT_TRUE(fs()->GetAppPathname(&app));
  EXPECT_FALSE(app.filename().empty());
}

TEST_F(FilesystemTest, CreateUniqueFileCountsUp) {
  Touch("f.log");
  Touch("f-1.log");
  Pathname path(home_.file("f.log"));
  // The path is both input and output. "f.log" and "f-1.log" are taken, so it comes back as
  // "f-2.log".
  ASSERT_TRUE(CreateUniqueFile(path, true));
  EXPECT_EQ(path.pathname(), home_.file("f-2.log"));
  EXPECT_TRUE(fs()->IsFile(path));

  Pathname fresh(home_.file("new.txt"));
  // With false the name is chosen but no file stays behind, so nothing reserves it against a later
  // caller.
  ASSERT_TRUE(CreateUniqueFile(fresh, false));
  EXPECT_EQ(fresh.pathname(), home_.file("new.txt"));
  EXPECT_TRUE(fs()->IsAbsent(fresh));
}

TEST_F(FilesystemTest, CreateUniqueFileFailsWhenEveryNameIsTaken) {
  Touch("g.txt");
  // Together with "g.txt" this takes 100 names, and the numbering gives up after 99 instead of
  // going on to "g-100.txt".
  for (int n = 1; n <= 99; ++n) Touch("g-" + std::to_string(n) + ".txt");
  Pathname path(home_.file("g.txt"));
  EXPECT_FALSE(CreateUniqueFile(path, true));
}

TEST_F(FilesystemTest, CreateUniqueFileFillsInFolderAndName) {
  // A name without a folder is placed in the storage root.
  Pathname bare("plain.txt");
  ASSERT_TRUE(CreateUniqueFile(bare, true));
  EXPECT_EQ(bare.pathname(), UnixFilesystem::StorageRoot() + "plain.txt");
  EXPECT_TRUE(fs()->IsFile(bare));

  Pathname generated;
  // A folder without a name gets a generated one that begins with "gt".
  generated.SetFolder(home_.path());
  ASSERT_TRUE(CreateUniqueFile(generated, true));
  EXPECT_EQ(generated.basename().compare(0, 2, "gt"), 0);
  EXPECT_TRUE(fs()->IsFile(generated));

  Pathname removed;
  removed.SetFolder(home_.path());
  ASSERT_TRUE(CreateUniqueFile(removed, false));
  EXPECT_TRUE(fs()->IsAbsent(removed));
}

}  // namespace
}  // namespace talk_base
