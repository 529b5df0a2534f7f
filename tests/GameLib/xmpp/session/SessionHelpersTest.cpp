/*
 * Tests three small helpers of the session: the closure queue, the choice of transport after a
 * refusal, and the store for secrets. The secrets tests work on real files in a temporary home and
 * destroy the store singletons to imitate a restart, so a value that was only in memory does not
 * pass for a saved one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "GameLib/xmpp/session/NotifierQueue.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/TransportChoice.h"
#include "platform/ProtectedStorage.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/support/TestHome.h"

namespace {

TEST(NotifierQueueTest, RunsOldestFirstOnceEachAndAClosureMayQueueAnother) {
  buzz::NotifierQueue queue;
  std::vector<int> ran;
  queue.append([&] { ran.push_back(1); });
  queue.append([&] {
    ran.push_back(2);
    // Appended while 2 runs, this closure lands behind 3, which was already waiting; hence the
    // order 1, 2, 3, 4.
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
  // The use count shows whether the closure is gone: the queued copy adds to it, and 1 means that
  // just this local pointer is left.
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
    // An empty optional means that the refusal gives no reason to try another transport.
    std::optional<bool> useTls;
  };
  // Error 14 leads to TLS whatever the setting, error 13 leads to plain only where plain is
  // allowed, and the other errors listed change nothing.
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
  // A fresh home has no stored setting, so the first check sees the default.
  testsupport::TestHome home;
  EXPECT_FALSE(buzz::AllowPlainFallback());
  plat::UserDefault::getInstance()->setBoolForKey("allow_plain_fallback", true);
  EXPECT_TRUE(buzz::AllowPlainFallback());
}

const char* const kSecretKeys[] = {buzz::kSecretUserKey, buzz::kSecretPassKey,
                                   buzz::kSecretSocialTokenKey};
// Paired by index with kSecretKeys. The values are unusual strings, so finding one in a file or a
// log line points to a leak and not to chance.
const char* const kSecretValues[] = {"device-4c1d9e", "password-77aa", "social-token-x9Qe"};

// Both stores read their files again, as after a restart of the app.
void restartStores() {
  // The next getInstance() builds a new store, which has to load its contents from disk.
  plat::UserDefault::destroyInstance();
  plat::ProtectedStorage::destroyInstance();
}

// No secret in the clear in any file of the writable folder or any log line.
void expectNoSecretInTheClear(const testsupport::TestHome& home, const plat::RecordingSystemLog& log) {
  for (const char* secret : kSecretValues) {
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // files that hold the secret.
    EXPECT_EQ(testsupport::filesContaining(home.path(), secret), std::vector<std::string>()) << secret;
    for (const plat::SystemLogLine& line : log.lines())
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
}

TEST(SessionSecretsTest, SecretsLiveSealedInTheProtectedStoreOnly) {
  testsupport::TestHome home;
  // Created before the first store call, so that lines logged while saving are recorded too.
  plat::RecordingSystemLog log;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(buzz::SessionSecrets::store(kSecretKeys[i], kSecretValues[i]));
  restartStores();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buzz::SessionSecrets::read(kSecretKeys[i]), kSecretValues[i]);
    EXPECT_TRUE(plat::ProtectedStorage::getInstance()->hasKey(kSecretKeys[i]));
    EXPECT_FALSE(plat::UserDefault::getInstance()->hasKey(kSecretKeys[i]));
  }
  expectNoSecretInTheClear(home, log);

  EXPECT_TRUE(buzz::SessionSecrets::erase(buzz::kSecretPassKey));
  // The restart shows that the erasure reached the file; the user key read below shows that the
  // other entries stayed.
  restartStores();
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretPassKey), "");
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretUserKey), kSecretValues[0]);
}

TEST(SessionSecretsTest, ValuesAnOlderVersionLeftInThePlainStoreMoveAtFirstRead) {
  testsupport::TestHome home;
  plat::RecordingSystemLog log;
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  for (int i = 0; i < 3; ++i) plain->setStringForKey(kSecretKeys[i], kSecretValues[i]);
  // An ordinary setting beside the secrets, used to check that the move leaves other keys where
  // they are.
  plain->setStringForKey("LoginKey", "GUEST");
  // The old values must be on disk before the restart, or there would be nothing to move.
  ASSERT_TRUE(plain->flush());
  restartStores();

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kSecretKeys[i]);
    EXPECT_EQ(buzz::SessionSecrets::read(kSecretKeys[i]), kSecretValues[i]);
    // Erased from the plain file at once, not at some later flush.
    plat::UserDefault::destroyInstance();
    EXPECT_FALSE(plat::UserDefault::getInstance()->hasKey(kSecretKeys[i]));
  }
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("LoginKey"), "GUEST");
  restartStores();
  // The plain copies are gone by now, so these reads can be answered only by the protected store.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buzz::SessionSecrets::read(kSecretKeys[i]), kSecretValues[i]);
  expectNoSecretInTheClear(home, log);

  // A write also clears a plain copy that was never read.
  plat::UserDefault::getInstance()->setStringForKey(buzz::kSecretPassKey, "stale-plain-copy");
  ASSERT_TRUE(plat::UserDefault::getInstance()->flush());
  // The protected store already holds this same value, so the write must clear the plain copy even
  // when the secret itself does not change.
  ASSERT_TRUE(buzz::SessionSecrets::store(buzz::kSecretPassKey, kSecretValues[1]));
  EXPECT_EQ(testsupport::filesContaining(home.path(), "stale-plain-copy"), std::vector<std::string>());
}

TEST(SessionSecretsTest, AFailedMoveKeepsThePlainValue) {
  testsupport::TestHome home;
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  plain->setStringForKey(buzz::kSecretUserKey, kSecretValues[0]);
  ASSERT_TRUE(plain->flush());
  // The protected store cannot write: a folder stands where its file goes.
  ASSERT_EQ(::mkdir(plat::ProtectedStorage::getInstance()->filePath().c_str(), 0700), 0);
  // The read still answers from the plain store although the move fails, so the user's value is
  // not lost.
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretUserKey), kSecretValues[0]);
  // The plain copy may be erased only after the protected write has succeeded; the other order
  // would lose the value here.
  EXPECT_TRUE(plain->hasKey(buzz::kSecretUserKey));
  EXPECT_FALSE(buzz::SessionSecrets::store(buzz::kSecretPassKey, kSecretValues[1]));
  // A store call that reported failure must not leave its value readable from memory, as it would
  // vanish at the next restart.
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretPassKey), "");
}

}  // namespace
