#include "GameLib/xmpp/session/SessionSecrets.h"

#include "platform/ProtectedStorage.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"

namespace buzz {

const char* const kSecretUserKey = "user";
const char* const kSecretPassKey = "pass";
const char* const kSecretSocialTokenKey = "FB_AccessTokenKey";

namespace {

// Erases a copy an older version left in the plain store; false when the
// plain file still holds it.
bool dropPlainCopy(const char* key) {
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  if (!plain->hasKey(key)) return true;
  plain->deleteValueForKey(key);
  if (plain->flush()) return true;
  plat::SystemLog::print(plat::LOG_PRIO_ERROR, "SessionSecrets",
                         "the plain store still holds \"%s\"", key);
  return false;
}

}  // namespace

bool SessionSecrets::store(const char* key, const std::string& value) {
  if (!plat::ProtectedStorage::getInstance()->setString(key, value)) return false;
  dropPlainCopy(key);
  return true;
}

std::string SessionSecrets::read(const char* key) {
  plat::ProtectedStorage* vault = plat::ProtectedStorage::getInstance();
  if (vault->hasKey(key)) {
    dropPlainCopy(key);
    return vault->getString(key);
  }
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  if (!plain->hasKey(key)) return "";
  const std::string value = plain->getStringForKey(key);
  // Moved only once it is sealed: a failed write keeps the one copy there is.
  if (value.empty() || vault->setString(key, value)) dropPlainCopy(key);
  return value;
}

void SessionSecrets::moveAllFromPlainStore() {
  plat::UserDefault* plain = plat::UserDefault::getInstance();
  plat::ProtectedStorage* vault = plat::ProtectedStorage::getInstance();
  for (const char* key : {kSecretUserKey, kSecretPassKey, kSecretSocialTokenKey}) {
    if (!plain->hasKey(key)) continue;
    const std::string value = plain->getStringForKey(key);
    // A sealed value is newer than a plain one an older version left.
    if (!value.empty() && !vault->hasKey(key) && !vault->setString(key, value)) {
      plat::SystemLog::print(plat::LOG_PRIO_ERROR, "SessionSecrets", "\"%s\" could not be sealed; it stays", key);
      continue;
    }
    dropPlainCopy(key);
  }
}

bool SessionSecrets::erase(const char* key) {
  const bool sealedGone = plat::ProtectedStorage::getInstance()->remove(key);
  const bool plainGone = dropPlainCopy(key);
  return sealedGone && plainGone;
}

}  // namespace buzz
