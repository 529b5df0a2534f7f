#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using zorva::DeviceHelper;

namespace {

struct Entry {
  std::string name;
  std::string data;  // ignored for folder entries (names ending in "/")
};

// Builds an archive with minizip's writer; data is stored uncompressed so a
// test can find and spoil it.
void makeZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    0, 0, 0),
              ZIP_OK);
    if (!e.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())),
                ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// One entry of `bytes` zeros, deflated: a small file that unpacks to a lot.
void makeZeroBomb(const std::string& path, const std::string& name, uint64_t bytes) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_BEST_SPEED, 1),
            ZIP_OK);
  const std::string zeros(1 << 20, '\0');
  for (uint64_t left = bytes; left > 0;) {
    unsigned n = static_cast<unsigned>(std::min<uint64_t>(left, zeros.size()));
    ASSERT_EQ(zipWriteInFileInZip(zip, zeros.data(), n), ZIP_OK);
    left -= n;
  }
  ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::vector<std::string> listTree(const std::string& root, const std::string& prefix = "") {
  std::vector<std::string> names;
  DIR* dir = ::opendir((root + prefix).c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string rel = prefix + n;
    struct stat st;
    ::lstat((root + rel).c_str(), &st);
    if (S_ISDIR(st.st_mode)) {
      names.push_back(rel + "/");
      for (auto& sub : listTree(root, rel + "/")) names.push_back(sub);
    } else {
      names.push_back(rel);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The writable folder sits one level down, so an escape would show in
    // the test's own folder.
    writable = home.path() + "w/";
    ::setenv("TIVOKA_HOME", writable.c_str(), 1);
    plat::FileUtils::getInstance()->reset();
    ASSERT_EQ(plat::FileUtils::getInstance()->getWritablePath(), writable);
    archives = home.path() + "archives/";
    ASSERT_TRUE(plat::FileUtils::getInstance()->createDirectories(archives));
    savedMask = zorva::Log::getInstance()->getLogMask();
    zorva::Log::getInstance()->setLogMask(savedMask | zorva::Log::LOG_DEBUG);
  }
  void TearDown() override { zorva::Log::getInstance()->setLogMask(savedMask); }

  struct Outcome {
    bool done = false;
    bool success = false;
    std::string rootPath;
  };
  // Unpacks on the test thread and runs the main-thread queue.
  Outcome unpack(const std::string& zipPath) {
    Outcome out;
    DeviceHelper::unCompressZipedFileHelper(zipPath, [&out](bool ok, std::string root) {
      out = {true, ok, root};
    });
    EXPECT_FALSE(out.done);  // only through the main-thread queue
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    EXPECT_TRUE(out.done);
    return out;
  }
  bool logged(const std::string& text) { return devicetest::linesWith(log, text) > 0; }

  testsupport::TestHome home;
  plat::RecordingSystemLog log;
  std::string writable, archives;
  uint32_t savedMask = 0;
};

TEST_F(ArchiveTest, EmptyArchiveSucceedsWithNoRoot) {
  makeZip(archives + "empty.zip", {});
  Outcome out = unpack(archives + "empty.zip");
  EXPECT_TRUE(out.success);
  EXPECT_EQ(out.rootPath, "");
  EXPECT_TRUE(logged("start uncompressing"));
  EXPECT_TRUE(logged("end uncompressing"));
  EXPECT_TRUE(listTree(writable).empty());
}

TEST_F(ArchiveTest, FolderEntryFirstGivesTheFolderAsRoot) {
  testsupport::writeWholeFile(writable + "keep.txt", "mine");
  makeZip(archives + "a.zip", {{"pack/", ""}, {"pack/a.txt", "alpha"}, {"pack/sub/b.txt", "b"}});
  Outcome out = unpack(archives + "a.zip");
  EXPECT_TRUE(out.success);
  EXPECT_EQ(out.rootPath, writable + "pack");
  EXPECT_EQ(listTree(writable), (std::vector<std::string>{"keep.txt", "pack/", "pack/a.txt",
                                                          "pack/sub/", "pack/sub/b.txt"}));
  EXPECT_EQ(testsupport::readWholeFile(writable + "pack/a.txt"), "alpha");
  for (const char* folder : {"pack", "pack/sub"}) {
    struct stat st;
    ASSERT_EQ(::stat((writable + folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u) << folder << " is world-writable";
  }

  // A second archive overlays the first: same names replaced, others kept.
  makeZip(archives + "b.zip", {{"pack/a.txt", "newer"}});
  EXPECT_TRUE(unpack(archives + "b.zip").success);
  EXPECT_EQ(testsupport::readWholeFile(writable + "pack/a.txt"), "newer");
  EXPECT_EQ(testsupport::readWholeFile(writable + "pack/sub/b.txt"), "b");
}

TEST_F(ArchiveTest, NestedFileWithoutFolderEntriesCreatesItsFolders) {
  makeZip(archives + "n.zip", {{"x/y/z.txt", "deep"}});
  Outcome out = unpack(archives + "n.zip");
  EXPECT_TRUE(out.success);
  EXPECT_EQ(out.rootPath, writable + "x/y/z.txt");
  EXPECT_EQ(listTree(writable), (std::vector<std::string>{"x/", "x/y/", "x/y/z.txt"}));
  EXPECT_EQ(testsupport::readWholeFile(writable + "x/y/z.txt"), "deep");
}

TEST_F(ArchiveTest, NotAZipFails) {
  testsupport::writeWholeFile(archives + "plain.zip", "this is not an archive");
  for (const std::string& path : {archives + "plain.zip", archives + "missing.zip"}) {
    SCOPED_TRACE(path);
    Outcome out = unpack(path);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.rootPath, "");
    EXPECT_TRUE(logged("can not open zip file " + path));
  }
}

TEST_F(ArchiveTest, CorruptEntryInTheMiddleLeavesNothingBehind) {
  testsupport::writeWholeFile(writable + "keep.txt", "mine");
  const std::string marker = "MIDDLE-ENTRY-PAYLOAD";
  makeZip(archives + "c.zip", {{"one.txt", "first"}, {"two.txt", marker}, {"three.txt", "3"}});
  std::string bytes = testsupport::readWholeFile(archives + "c.zip");
  size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  bytes[at] ^= 0x20;  // the checksum no longer matches
  testsupport::writeWholeFile(archives + "c.zip", bytes);

  Outcome out = unpack(archives + "c.zip");
  EXPECT_FALSE(out.success);
  EXPECT_EQ(out.rootPath, writable + "one.txt");
  EXPECT_EQ(listTree(writable), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(ArchiveTest, EntriesThatWouldLeaveTheFolderAreRefused) {
  const std::vector<std::vector<Entry>> archivesWithEscapes = {
      {{"../evil.txt", "x"}},
      {{"ok.txt", "fine"}, {"sub/../../evil.txt", "x"}},
      {{"/tmp/evil-absolute.txt", "x"}},
      {{"fine/", ""}, {"fine/..", ""}},
  };
  int n = 0;
  for (const auto& entries : archivesWithEscapes) {
    SCOPED_TRACE(entries.back().name);
    std::string path = archives + "t" + std::to_string(n++) + ".zip";
    makeZip(path, entries);
    Outcome out = unpack(path);
    EXPECT_FALSE(out.success);
    EXPECT_TRUE(listTree(writable).empty());
    EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(home.path() + "evil.txt"));
  }
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist("/tmp/evil-absolute.txt"));
}

TEST_F(ArchiveTest, ArchivesPastTheirCapsFailWholeAndWriteNothing) {
  DeviceHelper::UnzipLimits small;
  small.maxEntries = 3;
  small.maxEntryBytes = 1000;
  small.maxTotalBytes = 1500;
  const std::string k1000(1000, 'a'), k600(600, 'b');
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    bool success;
    const char* line;
  } cases[] = {
      {"at every cap", {{"d/", ""}, {"d/a", k1000}, {"d/b", std::string(500, 'c')}}, true,
       "end uncompressing"},
      {"one entry too many", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, false,
       "archive has more than 3 entries"},
      {"an entry one byte over", {{"a", "1"}, {"big", k1000 + "!"}}, false,
       "entry big unpacks to more than 1000 bytes"},
      {"all entries over the total", {{"a", k600}, {"b", k600}, {"c", k600}}, false,
       "archive unpacks to more than 1500 bytes"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    std::string path = archives + "cap" + std::to_string(n++) + ".zip";
    makeZip(path, c.entries);
    Outcome out;
    DeviceHelper::unCompressZipedFileHelper(
        path, [&out](bool ok, std::string root) { out = {true, ok, root}; }, small);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.success, c.success);
    EXPECT_TRUE(logged(c.line));
    if (c.success) {
      EXPECT_EQ(listTree(writable), (std::vector<std::string>{"d/", "d/a", "d/b"}));
      testsupport::removeTree(writable + "d");
    } else {
      EXPECT_TRUE(listTree(writable).empty());
    }
  }
}

// A few megabytes that unpack to a gibibyte: refused by the default caps
// before anything is written.
TEST_F(ArchiveTest, AZipBombIsRefusedByTheDefaultCaps) {
  makeZeroBomb(archives + "bomb.zip", "bomb.bin", uint64_t{1} << 30);
  Outcome out = unpack(archives + "bomb.zip");
  EXPECT_FALSE(out.success);
  EXPECT_TRUE(logged("entry bomb.bin unpacks to more than 16777216 bytes"));
  EXPECT_TRUE(listTree(writable).empty());
}

TEST_F(ArchiveTest, WorkerThreadHandsTheOutcomeToTheMainThread) {
  makeZip(archives + "w.zip", {{"w.txt", "worker"}});
  bool done = false;
  bool success = false;
  std::thread::id ranOn;
  DeviceHelper::getInstance()->unCompressZipedFile(
      archives + "w.zip", [&](bool ok, std::string) {
        done = true;
        success = ok;
        ranOn = std::this_thread::get_id();
      });
  // The worker is a real thread: wait for its outcome to be queued.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (plat::Scheduler::getInstance()->pendingFunctionCount() == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_FALSE(done);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  ASSERT_TRUE(done);
  EXPECT_TRUE(success);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(testsupport::readWholeFile(writable + "w.txt"), "worker");
  DeviceHelper::destroyInstance();
}

TEST_F(ArchiveTest, CreateDirectoryMakesOneLevel) {
  EXPECT_TRUE(DeviceHelper::createDirectory((writable + "one").c_str()));
  EXPECT_TRUE(DeviceHelper::createDirectory((writable + "one").c_str()));  // exists
  EXPECT_FALSE(DeviceHelper::createDirectory((writable + "a/b").c_str()));
  testsupport::writeWholeFile(writable + "file", "x");
  EXPECT_FALSE(DeviceHelper::createDirectory((writable + "file").c_str()));
}

}  // namespace
