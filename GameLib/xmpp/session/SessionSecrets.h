// Login secrets (the guest token "user", the password last used "pass", the
// social access token "FB_AccessTokenKey") live in the platform's protected
// storage, sealed at rest, and nowhere else: every reader and writer goes
// through this helper, and no code logs them. Older versions kept them in
// the plain user-default store: the launch moves every one found there over
// and erases it there (and a read does the same for its own key).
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
  // Moves each secret the plain store still holds into the protected store
  // and erases it from the plain file. A value that cannot be sealed stays
  // where it is (the one copy there is), and the line says so.
  static void moveAllFromPlainStore();
};

}  // namespace buzz
