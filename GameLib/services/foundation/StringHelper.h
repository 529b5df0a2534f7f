#pragma once

#include <string>

class StringHelper {
 public:
  static std::string string_to_hex(const std::string& text);
  static std::string hex_to_string(const std::string& hex);
  static bool is_hex_notation(const std::string& text);
  // With `all`, each replacement restarts the search from the front, so
  // "aaaa" with "aa" -> "a" ends as "a". Where that could never end (an empty
  // `from`, or a `to` that contains `from`), the search moves on past each
  // inserted text instead.
  static bool replace(std::string& text, const std::string& from, const std::string& to, bool all);
  static std::string humanReadableTimeFromMillisecond(double ms);
};
