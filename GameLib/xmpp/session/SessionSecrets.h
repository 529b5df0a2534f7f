// Login secrets (the guest token "user", the password last used "pass", the
// social access token) live in the protected part of the user-default store.
// Protected here means: the store's file is always replaced atomically by one
// readable and writable by the user alone (mode 0600), the values are written
// through this helper, which flushes at once, and no code logs them. They are
// not enciphered: a key kept beside them in the same folder would add nothing.
#pragma once

#include <string>

namespace buzz {

extern const char* const kSecretUserKey;         // "user"
extern const char* const kSecretPassKey;         // "pass"
extern const char* const kSecretSocialTokenKey;  // "FB_AccessTokenKey"

class SessionSecrets {
 public:
  // Stores and flushes; false (and the old value kept) when the file could
  // not be written.
  static bool store(const char* key, const std::string& value);
  static std::string read(const char* key);
  static bool erase(const char* key);
};

}  // namespace buzz
