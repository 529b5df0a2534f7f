#include "GameLib/xmpp/session/SessionSecrets.h"

#include "platform/UserDefault.h"

namespace buzz {

const char* const kSecretUserKey = "user";
const char* const kSecretPassKey = "pass";
const char* const kSecretSocialTokenKey = "FB_AccessTokenKey";

bool SessionSecrets::store(const char* key, const std::string& value) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  const bool had = store->hasKey(key);
  const std::string before = store->getStringForKey(key);
  store->setStringForKey(key, value);
  if (store->flush()) return true;
  // Leave memory as the file is.
  if (had)
    store->setStringForKey(key, before);
  else
    store->deleteValueForKey(key);
  return false;
}

std::string SessionSecrets::read(const char* key) {
  return plat::UserDefault::getInstance()->getStringForKey(key);
}

bool SessionSecrets::erase(const char* key) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->deleteValueForKey(key);
  return store->flush();
}

}  // namespace buzz
