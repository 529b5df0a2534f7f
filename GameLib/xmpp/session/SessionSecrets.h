// Login secrets (the guest token "user", the password last used "pass", the
// social access token "FB_AccessTokenKey") live in the platform's protected
// storage, sealed at rest, and nowhere else: every reader and writer goes
// through this helper, and no code logs them. Older versions kept them in
// the plain user-default store; a value found there is moved over and erased
// there the first time it is read.
#pragma once

#include <string>

namespace buzz {

extern const char* const kSecretUserKey;         // "user"
extern const char* const kSecretPassKey;         // "pass"
extern const char* const kSecretSocialTokenKey;  // "FB_AccessTokenKey"

class SessionSecrets {
 public:
  // Stores at once; false (and the old value kept) when it could not be
  // written.
  static bool store(const char* key, const std::string& value);
  // Empty when nothing is stored, or when the protected store cannot be
  // opened (so a damaged store reads as no stored login).
  static std::string read(const char* key);
  static bool erase(const char* key);
};

}  // namespace buzz
