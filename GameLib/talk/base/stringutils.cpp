/*
 * Formats into fixed buffers and matches, replaces and trims strings; the functions do not call
 * one another and keep no state between calls.
 */
#include "GameLib/talk/base/stringutils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace talk_base {

namespace {
const char kWhitespace[] = " \n\r\t";

char upperAscii(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Bytes from 128 up pass unchanged, so only ASCII letters are folded.
  return u < 128 ? static_cast<char>(std::toupper(u)) : c;
}
}  // namespace

size_t sprintfn(char* buffer, size_t size, const char* format, ...) {
  if (size == 0) return 0;
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs: "hello" with size 4 gives 5, leaves "hel"
  // and returns 3.
  if (len < 0 || static_cast<size_t>(len) >= size) {
    buffer[size - 1] = '\0';
    return size - 1;
  }
  return static_cast<size_t>(len);
}

bool string_match(const char* target, const char* pattern) {
  while (*pattern) {
    if (*pattern == '*') {
      if (!*++pattern) return true;
      // Tries the rest of the pattern at each position: "*ab" on "aab" fails from the first "a"
      // and matches from the second.
      while (*target) {
        if (upperAscii(*target) == upperAscii(*pattern) &&
            string_match(target + 1, pattern + 1)) {
          return true;
        }
        ++target;
      }
      return false;
    }
    if (upperAscii(*pattern) != upperAscii(*target)) return false;
    ++target;
    ++pattern;
  }
  return !*target;
}

void replace_substrs(const char* search, size_t search_len, const char* replace,
                     size_t replace_len, std::string* s) {
  if (search_len == 0) return;
  size_t pos = 0;
  while ((pos = s->find(search, pos, search_len)) != std::string::npos) {
    s->replace(pos, search_len, replace, replace_len);
    // Stepping past the new text lets "a" become "aa" without looping forever.
    pos += replace_len;
  }
}

bool starts_with(const char* s1, const char* s2) { return std::strncmp(s1, s2, std::strlen(s2)) == 0; }

std::string string_trim(const std::string& s) {
  size_t first = s.find_first_not_of(kWhitespace);
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(kWhitespace);
  return s.substr(first, last - first + 1);
}

}  // namespace talk_base
