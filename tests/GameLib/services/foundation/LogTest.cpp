#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

using testsupport::TestHome;
using zorva::Log;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Destruct(); }
  void TearDown() override { Log::Destruct(); }
  std::string dailyFile() const {
    std::string stamp = Log::getTimeStamp();
    return home.path() + stamp.substr(0, 10) + ".log.txt";
  }
  TestHome home;
  plat::RecordingSystemLog syslog;
};

TEST_F(LogTest, OnlyErrorsPassTheStartingMask) {
  Log* log = Log::getInstance();
  EXPECT_EQ(log->getLogMask(), 1u);
  log->writeLog(4, "TAG", "debug %d", 1);
  log->writeLog(8, "TAG", "info");
  EXPECT_TRUE(syslog.lines().empty());
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(dailyFile()));
  log->setLogMask(0xff);
  log->writeLog(4, "TAG", "debug %d", 2);
  ASSERT_EQ(syslog.lines().size(), 1u);
  EXPECT_EQ(syslog.lines()[0].text, "debug 2\n");
  // Below level 1, nothing reaches the file while file writing is off.
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(dailyFile()));
}

TEST_F(LogTest, LevelToPriorityTable) {
  struct Row {
    int level;
    int priority;
  } rows[] = {{1, 6}, {2, 5}, {4, 3}, {8, 4}, {16, 4}, {32, 3}, {3, 6}, {64, 6}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(Log::priorityForLevel(row.level), row.priority);
  }
}

TEST_F(LogTest, ErrorGoesToSystemLogAndDailyFileWithNewline) {
  Log::getInstance()->writeLog(1, "NET", "failed %s %d", "connect", 7);
  ASSERT_EQ(syslog.lines().size(), 1u);
  EXPECT_EQ(syslog.lines()[0].priority, 6);
  EXPECT_EQ(syslog.lines()[0].tag, "NET");
  EXPECT_EQ(testsupport::readWholeFile(dailyFile()), "failed connect 7\n");
  Log::getInstance()->writeLog(1, "NET", "second");
  EXPECT_EQ(testsupport::readWholeFile(dailyFile()), "failed connect 7\nsecond\n");
}

TEST_F(LogTest, SingleTextIsTheMessageUnderTheDefaultTag) {
  Log::getInstance()->writeLog(1, "SSL_CTX creation failed: 100%s");
  ASSERT_EQ(syslog.lines().size(), 1u);
  EXPECT_EQ(syslog.lines()[0].tag, "\t");
  // The text is not a format: its percent sign stays.
  EXPECT_EQ(syslog.lines()[0].text, "SSL_CTX creation failed: 100%s\n");
  EXPECT_EQ(testsupport::readWholeFile(dailyFile()), "SSL_CTX creation failed: 100%s\n");
}

TEST_F(LogTest, NotASingleBitLevelIsAnErrorPriorityButStaysOutOfTheFile) {
  Log::getInstance()->writeLog(3, "T", "odd level");
  ASSERT_EQ(syslog.lines().size(), 1u);
  EXPECT_EQ(syslog.lines()[0].priority, 6);
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(dailyFile()));
}

TEST_F(LogTest, NullFormatIsIgnored) {
  Log::getInstance()->writeLog(1, "T", static_cast<const char*>(nullptr));
  EXPECT_TRUE(syslog.lines().empty());
}

TEST_F(LogTest, OverLongMessageIsCutAndLosesItsNewline) {
  std::string big(70000, 'x');
  Log::getInstance()->writeLog(1, "T", "%s", big.c_str());
  ASSERT_EQ(syslog.lines().size(), 1u);
  EXPECT_EQ(syslog.lines()[0].text, std::string(65535, 'x'));
  std::string shortOne(65534, 'y');
  Log::getInstance()->writeLog(1, "T", "%s", shortOne.c_str());
  EXPECT_EQ(syslog.lines()[1].text, shortOne + "\n");
}

// Short lines are formatted in a small buffer, longer ones in one of their
// own size: the lengths around that edge come out whole.
TEST_F(LogTest, LinesAroundTheSmallBufferComeOutWhole) {
  const size_t lengths[] = {0, 1, 1022, 1023, 1024, 1025, 4096};
  for (size_t i = 0; i < std::size(lengths); ++i) {
    const std::string text(lengths[i], static_cast<char>('a' + i));
    Log::getInstance()->writeLog(1, "T", "%s", text.c_str());
    ASSERT_EQ(syslog.lines().size(), i + 1);
    EXPECT_EQ(syslog.lines()[i].text, text + "\n") << lengths[i];
  }
}

TEST_F(LogTest, UnopenableFileIsReportedAndTheCallReturns) {
  // A folder in the file's place makes the open fail.
  ASSERT_EQ(::mkdir(dailyFile().c_str(), 0700), 0);
  Log::getInstance()->writeLog(1, "T", "lost line");
  auto lines = syslog.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "lost line\n");
  EXPECT_EQ(lines[1].tag, "File Error");
  EXPECT_EQ(lines[1].text, "Can't Open " + dailyFile() + " Log File");
}

TEST_F(LogTest, FileWriteSendsEveryLevelButTraceToTheNamedFile) {
  Log* log = Log::getInstance();
  log->setLogMask(0xffffffff);
  log->setFileWrite(true, "named.txt");
  EXPECT_EQ(log->getLogFileName(), home.path() + "named.txt");
  for (int level : {1, 2, 4, 8, 16, 32}) log->writeLog(level, "T", "L%d", level);
  EXPECT_EQ(testsupport::readWholeFile(home.path() + "named.txt"), "L1\nL2\nL4\nL8\nL16\n");
}

// The daily file only ever grows: no line of it is moved aside or lost,
// however large it already is.
TEST_F(LogTest, TheDailyFileIsNeitherRotatedNorDeleted) {
  const off_t sizes[] = {0, (off_t{1} << 20) - 3, off_t{1} << 20, (off_t{3} << 20) + 1};
  for (off_t size : sizes) {
    SCOPED_TRACE(size);
    std::remove(dailyFile().c_str());
    if (size > 0) {
      testsupport::writeWholeFile(dailyFile(), "");
      ASSERT_EQ(::truncate(dailyFile().c_str(), size), 0);
    }
    Log::getInstance()->writeLog(1, "T", "%s", "after the old lines");
    struct stat st;
    ASSERT_EQ(::stat(dailyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size + 20);
    EXPECT_NE(::stat((dailyFile() + ".old").c_str(), &st), 0) << "nothing is moved aside";
    std::ifstream in(dailyFile(), std::ios::binary);
    in.seekg(size);
    std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(tail, "after the old lines\n");
  }
}

TEST_F(LogTest, TimeStampShapeAndJavaEntries) {
  std::string stamp = Log::getTimeStamp();
  ASSERT_EQ(stamp.size(), 19u);
  EXPECT_EQ(stamp[4], '-');
  EXPECT_EQ(stamp[10], ' ');
  JNIEnv* env = plat::jni::currentEnv();
  jstring name = Java_com_zorva_DeviceHelper_OLog_getLogFileName(env, nullptr);
  EXPECT_EQ(plat::jni::Env::toStdString(name), dailyFile());
  jstring ts = Java_com_zorva_DeviceHelper_OLog_getTimeStamp(env, nullptr);
  EXPECT_EQ(plat::jni::Env::toStdString(ts).size(), 19u);
  env->deleteLocalRef(name);
  env->deleteLocalRef(ts);
}

TEST_F(LogTest, SetFileWriteTellsTheJavaLogClass) {
  bool seen = false;
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "com/zorva/DeviceHelper/OLog", "setFileWrite", "(Z)V",
      [&](const std::vector<plat::jni::Value>& args) {
        seen = std::get<bool>(args.at(0));
        return plat::jni::Value();
      });
  Log::getInstance()->setFileWrite(true, "");
  EXPECT_TRUE(seen);
}

}  // namespace
