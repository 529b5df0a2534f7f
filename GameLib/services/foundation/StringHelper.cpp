/*
 * Turns bytes into hexadecimal text and back, tests for such text, replaces substrings and formats
 * a duration as a clock time. The functions keep no state between calls, and replace is the one
 * that edits its argument in place.
 */
#include "GameLib/services/foundation/StringHelper.h"

#include <cstdio>
#include <sstream>

std::string StringHelper::string_to_hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127; 0xAF indexes 10, then 15,
  // and gives "af".
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string StringHelper::hex_to_string(const std::string& hex) {
  // Pairs are needed below, so text of odd length comes back unchanged.
  if (hex.size() % 2 != 0) return hex;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    std::istringstream in(hex.substr(i, 2));
    unsigned value = 0;
    in >> std::hex >> value;
    out += static_cast<char>(value);
  }
  return out;
}

bool StringHelper::is_hex_notation(const std::string& text) {
  return text.size() >= 3 && text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

bool StringHelper::replace(std::string& text, const std::string& from, const std::string& to,
                           bool all) {
  size_t pos = text.find(from);
  if (pos == std::string::npos) return false;
  text.replace(pos, from.size(), to);
  if (!all) return true;
  if (from.empty()) return true;
  if (to.find(from) != std::string::npos) {
    // Restarting from the front would find `from` inside `to` for ever.
    for (pos = text.find(from, pos + to.size()); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
      text.replace(pos, from.size(), to);
    return true;
  }
  while ((pos = text.find(from)) != std::string::npos) text.replace(pos, from.size(), to);
  return true;
}

std::string StringHelper::humanReadableTimeFromMillisecond(double ms) {
  long long seconds = static_cast<long long>(ms / 1000.0);
  // Whole days drop out: 90061000 ms is 90061 seconds, or 25:01:01, and prints as "01:01:01".
  long long hours = (seconds / 3600) % 24;
  long long minutes = (seconds / 60) % 60;
  seconds %= 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
  return buf;
}
