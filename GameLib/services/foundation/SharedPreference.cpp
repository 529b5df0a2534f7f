/*
 * Reads and writes settings through plat::UserDefault, with one shared object that holds no data
 * of its own in front of it. Each setter and getter builds its store key with getKey first, so a
 * value is found again under the same prefix and key that wrote it.
 */
#include "GameLib/services/foundation/SharedPreference.h"

#include "platform/UserDefault.h"

namespace zorva {

SharedPreference* SharedPreference::getInstance() {
  static SharedPreference instance;
  return &instance;
}

// A null part counts as empty text, so a null prefix leaves the bare key. No separator is put
// between the parts: "ab" with "c" gives "abc".
std::string SharedPreference::getKey(const char* prefix, const char* key) {
  return std::string(prefix ? prefix : "") + (key ? key : "");
}

void SharedPreference::setBoolForKey(const char* key, bool value, const char* prefix) {
  plat::UserDefault::getInstance()->setBoolForKey(getKey(prefix, key).c_str(), value);
}

void SharedPreference::setIntegerForKey(const char* key, int value, const char* prefix) {
  plat::UserDefault::getInstance()->setIntegerForKey(getKey(prefix, key).c_str(), value);
}

void SharedPreference::setStringForKey(const char* key, std::string value, const char* prefix) {
  plat::UserDefault::getInstance()->setStringForKey(getKey(prefix, key).c_str(), value);
}

// The fallback handed to the store is fixed here as false; the integer getter passes 0.
bool SharedPreference::getBoolForKey(const char* key, const char* prefix) {
  return plat::UserDefault::getInstance()->getBoolForKey(getKey(prefix, key).c_str(), false);
}

int SharedPreference::getIntegerForKey(const char* key, const char* prefix) {
  return plat::UserDefault::getInstance()->getIntegerForKey(getKey(prefix, key).c_str(), 0);
}

std::string SharedPreference::getStringForKey(const char* key, const char* prefix) {
  return plat::UserDefault::getInstance()->getStringForKey(getKey(prefix, key).c_str(), "");
}

std::string wstring_to_string(const std::wstring&) { return std::string(); }
std::wstring string_to_wstring(const std::string&) { return std::wstring(); }

}  // namespace zorva
