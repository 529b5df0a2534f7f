/*
 * Gives the game one shared object for keeping booleans, integers and strings in the platform's
 * user-default store. Callers take it from getInstance and pass a getter the same prefix and key
 * as the setter.
 */
#pragma once

#include <string>

namespace zorva {

// Values in the user-default store under "<prefix><key>".
class SharedPreference {
 public:
  static SharedPreference* getInstance();

  void setBoolForKey(const char* key, bool value, const char* prefix);
  void setIntegerForKey(const char* key, int value, const char* prefix);
  void setStringForKey(const char* key, std::string value, const char* prefix);
  bool getBoolForKey(const char* key, const char* prefix);
  int getIntegerForKey(const char* key, const char* prefix);
  std::string getStringForKey(const char* key, const char* prefix);
  std::string getKey(const char* prefix, const char* key);

 private:
  // Private, so outside code cannot construct a second one.
  SharedPreference() = default;
};

std::string wstring_to_string(const std::wstring& text);
std::wstring string_to_wstring(const std::string& text);

}  // namespace zorva
