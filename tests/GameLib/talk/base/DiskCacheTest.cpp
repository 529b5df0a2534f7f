/*
 * These tests drive a DiskCache over real files in a temporary home, with a limit of 1000 bytes. A
 * resource is locked, written through streams and then unlocked. Its size is counted when a writer
 * stream is destroyed, so the tests control when streams close as carefully as when locks change.
 * Modification times are set by hand to decide which resource is evicted first. Later tests check
 * how ids map to file names and back, and what deletion and purging leave on disk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "GameLib/talk/base/diskcache.h"
#include "GameLib/talk/base/fileutils.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// A cache whose platform hooks work over the real file system, with a way
// to set modification times so that eviction order is fixed.
class FileBackedCache : public DiskCache {
 public:
  // Accepts the folder as it is and builds no entries from it, so the cache starts out empty
  // whatever files are there.
  bool InitializeEntries() override { return true; }
  bool PurgeFiles() override {
    return Filesystem::EnsureDefaultFilesystem()->DeleteFolderContents(Pathname(folder_));
  }
  bool FileExists(const std::string& filename) const override {
    return Filesystem::IsFile(Pathname(filename));
  }
  bool DeleteFile(const std::string& filename) const override {
    return Filesystem::DeleteFile(Pathname(filename));
  }

  // The id must already have an entry, because the returned pointer is used without a check.
  void SetModified(const std::string& id, time_t when) {
    GetOrCreateEntry(id, false)->last_modified = when;
  }
  size_t EntrySize(const std::string& id) const { return GetEntry(id)->size; }
  size_t StreamCount(const std::string& id) const { return GetEntry(id)->streams; }
  size_t TotalSize() const { return total_size_; }
  using DiskCache::FilenameToId;
  using DiskCache::IdToFilename;
};

class DiskCacheTest : public testing::Test {
 protected:
  // The limit of 1000 is the figure that the sizes in the eviction tests are chosen around.
  void SetUp() override { ASSERT_TRUE(cache_.Initialize(folder(), 1000)); }
  std::string folder() const { return home_.path() + "cache/"; }

  // Writes one stream of a resource that is already locked.
  void WriteStream(const std::string& id, size_t index, const std::string& data) {
    // The smart pointer closes the stream when this helper returns, and that is the moment its
    // bytes join the entry's size. A failed ASSERT leaves this helper, not the calling test.
    std::unique_ptr<StreamInterface> s(cache_.WriteResource(id, index));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->WriteAll(data.data(), data.size(), nullptr, nullptr), STREAM_SUCCESS);
  }
  // The time is set after the unlock, so an eviction started by that unlock runs before this id
  // has its scripted time.
  void Store(const std::string& id, const std::string& data, time_t when) {
    ASSERT_TRUE(cache_.LockResource(id));
    WriteStream(id, 0, data);
    ASSERT_TRUE(cache_.UnlockResource(id));
    cache_.SetModified(id, when);
  }
  std::string ReadStream(const std::string& id, size_t index) {
    std::unique_ptr<StreamInterface> s(cache_.ReadResource(id, index));
    // A marker instead of an empty string keeps a refused read apart from a stream that holds no
    // data.
    if (!s) return "<none>";
    std::string out;
    // Data longer than the buffer is gathered over several reads. The loop ends at the first
    // result other than success, so the end of the stream and an error look the same here.
    char buf[256];
    size_t count;
    while (s->Read(buf, sizeof(buf), &count, nullptr) == STREAM_SUCCESS) out.append(buf, count);
    return out;
  }

  // Declared before cache_ and so destroyed after it: the home outlives the cache that keeps paths
  // into it.
  testsupport::TestHome home_;
  FileBackedCache cache_;
};

TEST_F(DiskCacheTest, InitializeOnlyOnce) {
  EXPECT_TRUE(Filesystem::EnsureDefaultFilesystem()->IsFolder(Pathname(folder())));
  EXPECT_FALSE(cache_.Initialize(folder(), 1000));
  DiskCacheStd std_cache;
  EXPECT_FALSE(std_cache.Initialize(home_.path() + "std/", 10));  // no hooks
  FileBackedCache no_folder;
  // The hooks work here, but the path has no trailing slash and so does not name a folder.
  EXPECT_FALSE(no_folder.Initialize(home_.path() + "not-a-folder", 10));
}

TEST_F(DiskCacheTest, LockStatesGateReadersAndWriters) {
  EXPECT_EQ(cache_.WriteResource("r", 0), nullptr);  // no entry
  EXPECT_FALSE(cache_.UnlockResource("r"));
  ASSERT_TRUE(cache_.LockResource("r"));
  EXPECT_FALSE(cache_.LockResource("r"));
  EXPECT_EQ(cache_.ReadResource("r", 0), nullptr);  // locked

  std::unique_ptr<StreamInterface> writer(cache_.WriteResource("r", 0));
  ASSERT_NE(writer, nullptr);
  writer->WriteAll("abc", 3, nullptr, nullptr);
  // Unlocking with the writer open waits for it.
  EXPECT_TRUE(cache_.UnlockResource("r"));
  // The unlock was accepted but is still pending. Until the writer closes, reads are refused and
  // the three bytes already written are missing from the total.
  EXPECT_EQ(cache_.ReadResource("r", 0), nullptr);
  EXPECT_EQ(cache_.TotalSize(), 0u);
  // Closing the last writer completes the pending unlock: the total goes from 0 to 3 and reading
  // becomes possible.
  writer.reset();
  EXPECT_EQ(cache_.TotalSize(), 3u);
  EXPECT_EQ(ReadStream("r", 0), "abc");

  EXPECT_EQ(cache_.WriteResource("r", 0), nullptr);  // unlocked
  EXPECT_FALSE(cache_.UnlockResource("r"));
  // One open reader is enough to refuse a lock, a delete and a purge. Closing it lets the lock at
  // the end succeed.
  std::unique_ptr<StreamInterface> reader(cache_.ReadResource("r", 0));
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(cache_.LockResource("r"));  // being read
  EXPECT_FALSE(cache_.DeleteResource("r"));
  EXPECT_FALSE(cache_.Purge());
  reader.reset();
  EXPECT_TRUE(cache_.LockResource("r"));
}

TEST_F(DiskCacheTest, UnlockingEntryCanBeLockedAgain) {
  ASSERT_TRUE(cache_.LockResource("u"));
  std::unique_ptr<StreamInterface> writer(cache_.WriteResource("u", 0));
  ASSERT_TRUE(cache_.UnlockResource("u"));
  // Locking during a pending unlock cancels that unlock, so closing the writer afterwards leaves
  // the resource locked and unreadable.
  EXPECT_TRUE(cache_.LockResource("u"));
  writer.reset();
  EXPECT_EQ(cache_.ReadResource("u", 0), nullptr);  // locked again, not unlocked
}

TEST_F(DiskCacheTest, StreamIndexesAboveTheWrittenOnesReadAsAbsent) {
  ASSERT_TRUE(cache_.LockResource("s"));
  WriteStream("s", 3, "three");
  ASSERT_TRUE(cache_.UnlockResource("s"));
  // The count is the highest written index plus one, here 3 + 1 = 4. It says nothing about the
  // gaps, so indexes 0 to 2 lie below the count and still have to read as absent.
  EXPECT_EQ(cache_.StreamCount("s"), 4u);
  EXPECT_TRUE(cache_.HasResource("s"));
  EXPECT_TRUE(cache_.HasResourceStream("s", 3));
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(cache_.HasResourceStream("s", i));
    EXPECT_EQ(cache_.ReadResource("s", i), nullptr);
  }
  EXPECT_FALSE(cache_.HasResourceStream("s", 4));
  EXPECT_EQ(ReadStream("s", 3), "three");
  EXPECT_FALSE(cache_.HasResource("none"));
}

TEST_F(DiskCacheTest, RewritingAStreamReplacesItsSize) {
  ASSERT_TRUE(cache_.LockResource("w"));
  WriteStream("w", 0, std::string(200, 'a'));
  WriteStream("w", 1, std::string(300, 'b'));
  ASSERT_TRUE(cache_.UnlockResource("w"));
  EXPECT_EQ(cache_.EntrySize("w"), 500u);
  ASSERT_TRUE(cache_.LockResource("w"));
  {
    std::unique_ptr<StreamInterface> s(cache_.WriteResource("w", 0));
    // Opening a stream for rewriting takes its old size off at once: 500 - 200 = 300. Closing it
    // adds the new two bytes, giving 302. Without the subtraction the old 200 bytes would be
    // counted for good.
    EXPECT_EQ(cache_.EntrySize("w"), 300u);
    s->WriteAll("xy", 2, nullptr, nullptr);
  }
  EXPECT_EQ(cache_.EntrySize("w"), 302u);
  EXPECT_EQ(cache_.TotalSize(), 302u);
}

TEST_F(DiskCacheTest, EvictsTheOldestUnusedResource) {
  Store("older", std::string(600, 'o'), 100);
  // 600 + 500 = 1100 is over 1000, so the unlock drops "older" and 500 bytes remain.
  Store("newer", std::string(500, 'n'), 200);  // over the limit on unlock
  EXPECT_FALSE(cache_.HasResource("older"));
  EXPECT_TRUE(cache_.HasResource("newer"));
  EXPECT_EQ(cache_.TotalSize(), 500u);
  EXPECT_TRUE(Filesystem::IsFile(Pathname(cache_.IdToFilename("newer", 0))));
  EXPECT_FALSE(Filesystem::IsFile(Pathname(cache_.IdToFilename("older", 0))));
}

TEST_F(DiskCacheTest, EvictionStopsAtAResourceInUse) {
  // The first two stores add up to 800 and stay within the limit. "c" raises the total to 1200,
  // and "a" has the later time, so "b" is the candidate for eviction.
  Store("a", std::string(400, 'a'), 300);
  Store("b", std::string(400, 'b'), 100);  // the oldest
  std::unique_ptr<StreamInterface> reader(cache_.ReadResource("b", 0));
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(cache_.LockResource("c"));
  WriteStream("c", 0, std::string(400, 'c'));
  // "b" is chosen, but it is being read: nothing can go.
  EXPECT_TRUE(cache_.UnlockResource("c"));
  EXPECT_TRUE(cache_.HasResource("a"));
  EXPECT_TRUE(cache_.HasResource("b"));
  EXPECT_EQ(cache_.TotalSize(), 1200u);
  // Locking also tries to make room first. With "b" held by the reader it cannot, so it fails.
  // Once the reader is gone, "b" is evicted, 1200 - 400 = 800 fits, and the same call succeeds.
  EXPECT_FALSE(cache_.LockResource("d"));  // over the limit and stuck
  reader.reset();
  EXPECT_TRUE(cache_.LockResource("d"));
  EXPECT_FALSE(cache_.HasResource("b"));
  EXPECT_EQ(cache_.TotalSize(), 800u);
}

TEST_F(DiskCacheTest, PurgeEmptiesEverything) {
  Store("p1", "one", 1);
  Store("p2", "two", 2);
  EXPECT_TRUE(cache_.Purge());
  EXPECT_FALSE(cache_.HasResource("p1"));
  EXPECT_FALSE(cache_.HasResource("p2"));
  EXPECT_EQ(cache_.TotalSize(), 0u);
  EXPECT_FALSE(Filesystem::IsFile(Pathname(cache_.IdToFilename("p1", 0))));
  // A cache that was not initialised has no folder to empty, so Purge reports failure.
  DiskCacheStd uninitialised;
  EXPECT_FALSE(uninitialised.Purge());
}

TEST_F(DiskCacheTest, IdsNeverLeaveTheFolder) {
  // These ids hold separators, parent references and the escape character itself, which would lead
  // out of the folder or clash if used as file names unchanged.
  const std::string ids[] = {"a%b", "../escape", "a/b", "..\\win", "/abs", "..",
                             "http://host/p?q=1"};
  std::set<std::string> names;
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const std::string filename = cache_.IdToFilename(id, 7);
    Pathname path(filename);
    // An unescaped slash in the id would show up here as a different folder.
    EXPECT_EQ(path.folder(), folder());
    names.insert(filename);
    std::string back;
    size_t index = 0;
    ASSERT_TRUE(cache_.FilenameToId(filename, &back, &index));
    EXPECT_EQ(back, id);
    EXPECT_EQ(index, 7u);

    Store(id, "data", 1);
    EXPECT_EQ(ReadStream(id, 0), "data");
    EXPECT_TRUE(cache_.DeleteResource(id));
  }
  // Distinct ids must give distinct names. The percent sign is escaped too: otherwise an id
  // spelled "a%2fb" would share a file with "a/b".
  EXPECT_EQ(names.size(), std::size(ids));
  EXPECT_EQ(cache_.IdToFilename("a%b", 1), folder() + "a%25b.1");
  EXPECT_EQ(cache_.IdToFilename("a/b", 1), folder() + "a%2fb.1");
  // Used unescaped, "../escape" with stream 0 would have been written to this path, one level
  // above the cache folder.
  EXPECT_TRUE(Filesystem::EnsureDefaultFilesystem()->IsAbsent(Pathname(home_.path() + "escape.0")));
  // A NUL would cut the file name short: such an id is refused.
  EXPECT_FALSE(cache_.LockResource(std::string("nul\0x", 5)));
}

TEST_F(DiskCacheTest, FilenameToIdReadsTheIndex) {
  std::string id;
  size_t index = 0;
  EXPECT_TRUE(cache_.FilenameToId(cache_.IdToFilename("a%b", 12), &id, &index));
  EXPECT_EQ(id, "a%b");
  EXPECT_EQ(index, 12u);
  // The part after the dot must be a number to its last character, so "txt", a missing suffix and
  // "1x" are refused.
  EXPECT_FALSE(cache_.FilenameToId(folder() + "name.txt", &id, &index));
  EXPECT_FALSE(cache_.FilenameToId(folder() + "name", &id, &index));
  EXPECT_FALSE(cache_.FilenameToId(folder() + "name.1x", &id, &index));
}

TEST_F(DiskCacheTest, DeleteResourceRemovesFiles) {
  // Deleting an id that has no entry counts as success, since there is nothing left to remove.
  EXPECT_TRUE(cache_.DeleteResource("never"));
  Store("d", "x", 1);
  ASSERT_TRUE(cache_.LockResource("d"));
  EXPECT_FALSE(cache_.DeleteResource("d"));  // locked
  ASSERT_TRUE(cache_.UnlockResource("d"));
  EXPECT_TRUE(cache_.DeleteResource("d"));
  EXPECT_FALSE(Filesystem::IsFile(Pathname(cache_.IdToFilename("d", 0))));
  EXPECT_EQ(cache_.TotalSize(), 0u);
}

}  // namespace
}  // namespace talk_base
