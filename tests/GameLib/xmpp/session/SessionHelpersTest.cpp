#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "GameLib/xmpp/session/NotifierQueue.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/TransportChoice.h"
#include "platform/UserDefault.h"
#include "tests/support/TestHome.h"

namespace {

TEST(NotifierQueueTest, RunsOldestFirstOnceEachAndAClosureMayQueueAnother) {
  buzz::NotifierQueue queue;
  std::vector<int> ran;
  queue.append([&] { ran.push_back(1); });
  queue.append([&] {
    ran.push_back(2);
    queue.append([&] { ran.push_back(4); });  // the lock is not held here
  });
  queue.append([&] { ran.push_back(3); });
  while (queue.runOldest()) {
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(queue.runOldest()) << "an empty queue runs nothing";
}

TEST(NotifierQueueTest, ClearDropsWhatHasNotRun) {
  buzz::NotifierQueue queue;
  bool ran = false;
  auto held = std::make_shared<int>(0);
  queue.append([&ran, held] { ran = true; });
  EXPECT_EQ(queue.size(), 1u);
  queue.clear();
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(queue.runOldest());
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1) << "the dropped closure's captures are released";
}

TEST(TransportChoiceTest, TheServerCanAskForTlsButNeverTalkTheClientDown) {
  struct Case {
    int error;
    bool allowPlain;
    std::optional<bool> useTls;
  };
  const std::vector<Case> cases = {
      {14, false, true}, {14, true, true},  {13, false, std::nullopt}, {13, true, false},
      {4, true, std::nullopt}, {10, false, std::nullopt}, {0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("error " + std::to_string(c.error) + (c.allowPlain ? " plain allowed" : ""));
    EXPECT_EQ(buzz::TransportAfterRefusal(c.error, c.allowPlain), c.useTls);
  }
}

TEST(TransportChoiceTest, PlainFallbackIsOffUnlessSet) {
  testsupport::TestHome home;
  EXPECT_FALSE(buzz::AllowPlainFallback());
  plat::UserDefault::getInstance()->setBoolForKey("allow_plain_fallback", true);
  EXPECT_TRUE(buzz::AllowPlainFallback());
}

TEST(SessionSecretsTest, SecretsReachAFileOnlyTheUserCanReadAndSurviveARestart) {
  testsupport::TestHome home;
  ASSERT_TRUE(buzz::SessionSecrets::store(buzz::kSecretPassKey, "token-1"));
  ASSERT_TRUE(buzz::SessionSecrets::store(buzz::kSecretUserKey, "device-1"));
  struct stat st;
  ASSERT_EQ(::stat(plat::UserDefault::getInstance()->filePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  plat::UserDefault::destroyInstance();  // a restart reads the file again
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretPassKey), "token-1");
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretUserKey), "device-1");
  EXPECT_TRUE(buzz::SessionSecrets::erase(buzz::kSecretPassKey));
  plat::UserDefault::destroyInstance();
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretPassKey), "");
}

}  // namespace
