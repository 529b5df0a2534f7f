/*
 * Checks the layer under the engine: file lookup and atomic writes, the settings store, the
 * scheduler, the system log and the Java method registry. The tests that go through getInstance()
 * set up a TestHome first, so the singletons work on a folder of that test. Settings tests drop
 * the instance to imitate a restart and compare inode numbers to tell a rewritten file from an
 * untouched one. The order of syncs is watched through a hook in the program's own fsync.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/Image.h"
#include "platform/jni/Java.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::TestHome;

// Every fsync of this program passes through here, so a test can see what
// was synced and when; the real call always follows.
namespace {
// Empty means nobody is watching. A test that sets it must clear it before the captured locals go
// out of scope, because any later fsync would still call it.
std::function<void(int fd)> g_onFsync;
}
// A definition in the program itself is found before the C library's. The C linkage keeps the name
// plain, so that it matches.
extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  // RTLD_NEXT looks for the next definition after this one; an ordinary lookup could find this
  // function again and recurse without end. The static keeps the lookup to the first call.
  static Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
  // The hook runs before the real sync, so it sees the files as they are when the sync is asked
  // for.
  if (g_onFsync) g_onFsync(fd);
  return real(fd);
}

TEST(FileUtilsTest, WritablePathComesFromTheEnvironmentAndEndsInSlash) {
  TestHome home;
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), home.path());
}

TEST(FileUtilsTest, MissingWritableFolderIsCreatedPrivate) {
  TestHome home;
  std::string nested = home.path() + "a/b";
  ::setenv("TIVOKA_HOME", nested.c_str(), 1);
  // The variable has changed since the TestHome was set up, so the instance is reset before it is
  // asked for the path again.
  FileUtils::getInstance()->reset();
  // The variable has no final slash and neither "a" nor "a/b" exists yet, so the slash has to be
  // added and both levels created.
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), nested + "/");
  struct stat st;
  ASSERT_EQ(::stat(nested.c_str(), &st), 0);
  // st_mode also holds the file type, so the mask leaves only the permission bits for the
  // comparison.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FileUtilsTest, SearchPathsFindTheFirstFolderHoldingTheFile) {
  TestHome home;
  auto* fu = FileUtils::getInstance();
  ASSERT_TRUE(fu->createDirectories(home.path() + "one"));
  ASSERT_TRUE(fu->createDirectories(home.path() + "two"));
  testsupport::writeWholeFile(home.path() + "two/x.txt", "two");
  testsupport::writeWholeFile(home.path() + "one/y.txt", "one");
  testsupport::writeWholeFile(home.path() + "two/y.txt", "two");
  fu->setSearchPaths({home.path() + "one", home.path() + "two"});
  // x.txt is only in the second folder, so the search has to go on past the first. y.txt is in
  // both, and the folder listed first wins.
  EXPECT_EQ(fu->fullPathForFilename("x.txt"), home.path() + "two/x.txt");
  EXPECT_EQ(fu->fullPathForFilename("y.txt"), home.path() + "one/y.txt");
  EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
  EXPECT_EQ(fu->getStringFromFile(fu->fullPathForFilename("y.txt")), "one");
  // An absolute path comes back unchanged, whatever the search paths are.
  EXPECT_EQ(fu->fullPathForFilename(home.path() + "two/x.txt"), home.path() + "two/x.txt");
}

// A picture of the app's package is no loose file here, yet its bytes are
// there to read (a guest publishes a built-in avatar that way): the PNG of
// its drawing. Other names still fail.
TEST(FileUtilsTest, APictureOfTheAppPackageReadsAsItsPng) {
  TestHome home;
  auto* fu = FileUtils::getInstance();
  std::string bytes;
  ASSERT_TRUE(fu->readFile("guest_avatar_4.png", &bytes));
  RefPtr<Image> image(new Image());
  // The new object already counts one reference; giving it up leaves the RefPtr as the sole owner.
  image->release();
  ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  EXPECT_EQ(image->getWidth(), 128);
  EXPECT_EQ(image->getHeight(), 128);
  EXPECT_EQ(fu->fullPathForFilename("guest_avatar_4.png"), "") << "still no file to find";
  // The picture answers to its bare name only: the same name behind a folder path fails, as does
  // an empty name.
  for (const std::string& name : {std::string("no_such_picture.png"), home.path() + "guest_avatar_4.png", std::string()})
    EXPECT_FALSE(fu->readFile(name, &bytes)) << name;
}

TEST(FileUtilsTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  TestHome home;
  auto* fu = FileUtils::getInstance();
  std::string path = home.path() + "f";
  ASSERT_TRUE(fu->writeFileAtomically(path, "first"));
  ASSERT_TRUE(fu->writeFileAtomically(path, "second"));
  EXPECT_EQ(fu->getStringFromFile(path), "second");
  // Missing parent folders make the write fail; they are not created on the way.
  EXPECT_FALSE(fu->writeFileAtomically(home.path() + "no/such/folder/f", "x"));
  // Only the target remains in the folder.
  int entries = 0;
  // If the folder cannot be opened the loop does not run, entries stays 0 and the check below
  // fails.
  for (auto* d = ::opendir(home.path().c_str()); d;) {
    auto* e = ::readdir(d);
    if (!e) {
      ::closedir(d);
      break;
    }
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A rename is only durable once its folder is synced: the folder sync must
// come after the new file is in place.
TEST(FileUtilsTest, AtomicWriteSyncsTheFolderAfterTheRename) {
  TestHome home;
  auto* fu = FileUtils::getInstance();
  const std::string path = home.path() + "f";
  ASSERT_TRUE(fu->writeFileAtomically(path, "first"));
  std::string folder = home.path();
  folder.pop_back();  // no trailing "/"
  std::vector<std::string> syncs;  // what was synced, and what the file held then
  g_onFsync = [&](int fd) {
    char target[4096];
    // The link under /proc/self/fd turns the descriptor into a path. readlink adds no end marker,
    // so the string is built from the length it returns.
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) return;
    struct stat st {};
    ::fstat(fd, &st);
    const std::string name(target, static_cast<size_t>(n));
    // The target is read at the moment of the sync, so the record tells whether the rename had
    // happened by then: "second" can only be read once the new file is in place.
    syncs.push_back((S_ISDIR(st.st_mode) ? "folder " : "file ") + (name == folder ? "home" : name) +
                    " with " + fu->getStringFromFile(path));
  };
  const bool written = fu->writeFileAtomically(path, "second");
  // Cleared before any ASSERT, because a failing ASSERT returns from the test and would leave the
  // hook pointing at dead locals.
  g_onFsync = nullptr;
  ASSERT_TRUE(written);
  ASSERT_EQ(syncs.size(), 2u);
  // rfind with position 0 tests for a prefix, so the rest of the temporary file's name is left
  // open.
  EXPECT_EQ(syncs[0].rfind("file " + path + ".tmp", 0), 0u) << syncs[0];  // the data first
  EXPECT_EQ(syncs[1], "folder home with second");
}

TEST(UserDefaultTest, TypedValuesWithDefaults) {
  TestHome home;
  auto* ud = UserDefault::getInstance();
  EXPECT_TRUE(ud->getBoolForKey("b", true));
  EXPECT_EQ(ud->getIntegerForKey("i", 7), 7);
  EXPECT_EQ(ud->getStringForKey("s", "dflt"), "dflt");
  ud->setBoolForKey("b", false);
  ud->setIntegerForKey("i", -3);
  ud->setDoubleForKey("d", 2.5);
  ud->setStringForKey("s", "text \"quoted\"\n");
  EXPECT_FALSE(ud->getBoolForKey("b", true));
  EXPECT_EQ(ud->getIntegerForKey("i"), -3);
  EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d"), 2.5);
  EXPECT_EQ(ud->getStringForKey("s"), "text \"quoted\"\n");
  // A value of another type reads as the default.
  EXPECT_EQ(ud->getStringForKey("i", "none"), "none");
}

TEST(UserDefaultTest, FlushedValuesSurviveARestartUnflushedDoNot) {
  TestHome home;
  UserDefault::getInstance()->setStringForKey("kept", "yes");
  UserDefault::getInstance()->setIntegerForKey("n", 42);
  ASSERT_TRUE(UserDefault::getInstance()->flush());
  UserDefault::getInstance()->setStringForKey("lost", "yes");
  // Dropping the instance must not save on the way out: "lost" was set after the flush and has to
  // be missing from the reloaded store.
  UserDefault::destroyInstance();
  auto* ud = UserDefault::getInstance();
  EXPECT_EQ(ud->getStringForKey("kept"), "yes");
  EXPECT_EQ(ud->getIntegerForKey("n"), 42);
  EXPECT_FALSE(ud->hasKey("lost"));
  struct stat st;
  ASSERT_EQ(::stat(ud->filePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UserDefaultTest, AFlushOfWhatWasLastWrittenLeavesTheFileAlone) {
  TestHome home;
  auto* ud = UserDefault::getInstance();
  ud->setStringForKey("k", "v");
  ASSERT_TRUE(ud->flush());
  struct stat first;
  ASSERT_EQ(::stat(ud->filePath().c_str(), &first), 0);
  // Set again to the same value: nothing to write, the file stays the one written.
  ud->setStringForKey("k", "v");
  EXPECT_TRUE(ud->flush());
  struct stat again;
  ASSERT_EQ(::stat(ud->filePath().c_str(), &again), 0);
  // A write puts a new file in place, so the same inode number shows that none took place.
  EXPECT_EQ(again.st_ino, first.st_ino);
  // A change is written (a new file takes the old one's place).
  ud->setStringForKey("k", "w");
  EXPECT_TRUE(ud->flush());
  struct stat changed;
  ASSERT_EQ(::stat(ud->filePath().c_str(), &changed), 0);
  EXPECT_NE(changed.st_ino, first.st_ino);
  UserDefault::destroyInstance();
  EXPECT_EQ(UserDefault::getInstance()->getStringForKey("k"), "w");
  // After a restart the loaded store is what is on disk: flushing it as it
  // came writes nothing, a change is written.
  EXPECT_TRUE(UserDefault::getInstance()->flush());
  struct stat reloaded;
  ASSERT_EQ(::stat(UserDefault::getInstance()->filePath().c_str(), &reloaded), 0);
  // The comparison is with the file of the last change, since that one replaced the first.
  EXPECT_EQ(reloaded.st_ino, changed.st_ino);
  UserDefault::getInstance()->setBoolForKey("b", true);
  EXPECT_TRUE(UserDefault::getInstance()->flush());
  UserDefault::destroyInstance();
  EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("b", false));
  EXPECT_EQ(UserDefault::getInstance()->getStringForKey("k"), "w");
}

TEST(UserDefaultTest, CorruptStoreStartsEmpty) {
  TestHome home;
  // The text breaks off inside a value, so it is not valid JSON. The key "a" can be seen in it but
  // must not be taken over.
  testsupport::writeWholeFile(home.path() + "UserDefault.json", "{\"a\": tr");
  EXPECT_FALSE(UserDefault::getInstance()->hasKey("a"));
  UserDefault::getInstance()->setBoolForKey("a", true);
  // The broken file must not block later saving.
  EXPECT_TRUE(UserDefault::getInstance()->flush());
}

TEST(SchedulerTest, MainThreadQueueRunsInOrderAndDefersWhatRunningClosuresQueue) {
  TestHome home;
  auto* s = Scheduler::getInstance();
  std::vector<int> order;
  s->performFunctionInMainThread([&] { order.push_back(1); });
  s->performFunctionInMainThread([&] {
    order.push_back(2);
    s->performFunctionInMainThread([&] { order.push_back(4); });
  });
  s->performFunctionInMainThread([&] { order.push_back(3); });
  s->performFunctionInMainThread(nullptr);  // dropped
  // The null closure was never queued, and the one queued while the batch ran waits for the next
  // run, so three are counted here and one below.
  EXPECT_EQ(s->runFunctionsToBePerformed(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->runFunctionsToBePerformed(), 1u);
  EXPECT_EQ(order.back(), 4);
}

TEST(SchedulerTest, QueueAcceptsFromManyThreads) {
  TestHome home;
  auto* s = Scheduler::getInstance();
  int count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // The workers only queue; the increments run later on the test's own thread, so a plain int
      // is enough.
      for (int i = 0; i < 100; ++i) s->performFunctionInMainThread([&] { ++count; });
    });
  for (auto& t : threads) t.join();
  // Runs after the joins, when all 4 * 100 closures are in the queue.
  s->runFunctionsToBePerformed();
  EXPECT_EQ(count, 400);
}

TEST(SchedulerTest, SchedulesFireOnTheDrivenClock) {
  TestHome home;
  auto* director = Director::getInstance();
  auto* s = Scheduler::getInstance();
  // Only the address of owner is used, as the identity under which the schedules are kept.
  int owner = 0;
  int every = 0, once = 0, twice = 0;
  s->schedule(&owner, "every", [&](float) { ++every; }, 0.5f);
  s->scheduleOnce(&owner, "once", [&](float) { ++once; }, 1.0f);
  // The last argument counts repeats after the first call, so 1 gives two calls, at 0.25 s and 0.5
  // s.
  s->schedule(&owner, "twice", [&](float) { ++twice; }, 0.25f, 1);
  // Steps of 1 ms stop just short of 1 s: "every" has fired at 0.5 s, while its second call and
  // "once" are due with the very next step.
  director->advance(999, 0.001f);
  EXPECT_EQ(every, 1);
  EXPECT_EQ(once, 0);
  director->advance(1, 0.001f);
  EXPECT_EQ(every, 2);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(twice, 2);
  EXPECT_FALSE(s->isScheduled(&owner, "once"));
  EXPECT_EQ(EngineClock::nowMs(), 1000);
  s->unschedule(&owner, "every");
  // Two more seconds would bring four more calls of "every" had it not been unscheduled.
  director->advance(2000);
  EXPECT_EQ(every, 2);
  EXPECT_EQ(once, 1);
}

TEST(SchedulerTest, CallbackMayUnscheduleItselfAndOthers) {
  TestHome home;
  auto* s = Scheduler::getInstance();
  int a = 0, b = 0;
  int owner = 0;
  s->schedule(&owner, "a", [&](float) {
    ++a;
    s->unschedule(&owner, "a");
    s->unschedule(&owner, "b");
  }, 0.1f);
  s->schedule(&owner, "b", [&](float) { ++b; }, 0.1f);
  // Ten steps of 0.1 s. Both callbacks are due in the first one, where "a" runs first, so taking
  // "b" out has to work within the same pass. "a" does not come back in the other nine.
  Director::getInstance()->advance(1000, 0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(SystemLogTest, SinkSeesPriorityTagAndText) {
  RecordingSystemLog log;
  SystemLog::write(LOG_PRIO_WARN, "TAG", "hello");
  SystemLog::print(LOG_PRIO_ERROR, "T2", "n=%d", 5);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Compared with the number, not the constant, so a changed constant would show up here.
  EXPECT_EQ(lines[0].priority, 5);
  EXPECT_EQ(lines[0].tag, "TAG");
  EXPECT_EQ(lines[0].text, "hello");
  EXPECT_EQ(lines[1].text, "n=5");
}

TEST(JavaRegistryTest, MissingMethodIsAFailedLookupAndCallsAreRecorded) {
  TestHome home;
  auto* reg = jni::JavaRegistry::getInstance();
  EXPECT_FALSE(reg->callStatic("a/B", "m", "()I", {}).has_value());
  reg->registerStaticMethod("a/B", "m", "(I)I", [](const std::vector<jni::Value>& args) {
    // "(I)I" stands for one int in and an int out, so 41 comes back as 42.
    return jni::Value(std::get<int>(args.at(0)) + 1);
  });
  auto r = reg->callStatic("a/B", "m", "(I)I", {41});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(std::get<int>(*r), 42);
  EXPECT_FALSE(reg->callStatic("a/B", "m", "()I", {}).has_value());  // signature matters
  // Three calls were made, but only the one that found its method is recorded.
  ASSERT_EQ(reg->calls().size(), 1u);
  EXPECT_EQ(reg->calls()[0].method, "m");
}
