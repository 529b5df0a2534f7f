// Secrets an older version left in the plain settings file: one guest launch
// moves every one of them into the protected store, and afterwards none is in
// any file of the writable folder but the sealed store; the game server's log
// holds no login blob.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "platform/FileUtils.h"
#include "platform/ProtectedStorage.h"
#include "platform/UserDefault.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

// Every regular file under the folder, with its path.
void filesUnder(const std::string& folder, std::vector<std::string>& out) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      filesUnder(path, out);
    else if (S_ISREG(st.st_mode))
      out.push_back(path);
  }
  ::closedir(dir);
}

class SecretsAtLaunchTest : public apptest::HubFixture {};

TEST_F(SecretsAtLaunchTest, AGuestLaunchMovesEverySecretOutOfThePlainFile) {
  // A guest of an older version: its token, its password and a social token
  // still in the plain store.
  const std::string guestToken = "old-guest-token-31415";
  const std::string password = "old-pass-92653";
  const std::string socialToken = "old-social-token-58979";
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  plain->setStringForKey(buzz::kSecretUserKey, guestToken);
  plain->setStringForKey(buzz::kSecretPassKey, password);
  plain->setStringForKey(buzz::kSecretSocialTokenKey, socialToken);
  plain->setStringForKey("GuestLoginKey", "GUEST");
  ASSERT_TRUE(plain->flush());
  ASSERT_NE(testsupport::readWholeFile(plain->filePath()).find(socialToken), std::string::npos);

  startServer("{}");
  launch();
  // Moved at the launch, before any sign-in reads one.
  EXPECT_FALSE(plain->hasKey(buzz::kSecretSocialTokenKey));
  EXPECT_EQ(testsupport::readWholeFile(plain->filePath()).find(socialToken), std::string::npos);
  EXPECT_EQ(plat::ProtectedStorage::getInstance()->getString(buzz::kSecretSocialTokenKey), socialToken);

  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn() && hub->getMineInfo(); }));
  // The stored guest signed in with its own token.
  const std::vector<testsupport::ServerLogEvent> auth = server->events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].str("user"), zorva::md5(guestToken));
  EXPECT_EQ(auth[0].str("outcome"), "success");
  endHub();

  const std::string sealed = plat::ProtectedStorage::getInstance()->getString(buzz::kSecretUserKey);
  EXPECT_EQ(sealed, guestToken);
  std::vector<std::string> files;
  filesUnder(plat::FileUtils::getInstance()->getWritablePath(), files);
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    if (path.find(plat::ProtectedStorage::kFileName) != std::string::npos) continue;
    SCOPED_TRACE(path);
    const std::string contents = testsupport::readWholeFile(path);
    for (const std::string& secret : {guestToken, password, socialToken})
      EXPECT_EQ(contents.find(secret), std::string::npos) << secret;
  }
  const std::string credentials = std::string(1, '\0') + zorva::md5(guestToken) + std::string(1, '\0') + guestToken;
  std::string blob;
  talk_base::Base64::EncodeFromArray(credentials.data(), credentials.size(), &blob);
  for (const testsupport::ServerLogEvent& line : server->events()) {
    EXPECT_EQ(line.line().find(blob), std::string::npos) << line.event();
    EXPECT_EQ(line.line().find(guestToken), std::string::npos) << line.event();
  }
}

}  // namespace
