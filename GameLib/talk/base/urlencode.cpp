/*
 * Percent-encodes and decodes NUL-terminated text, with two internal workers doing all the
 * conversion. The public functions only choose the two flags: whether a space is written as "+",
 * and whether just the unsafe characters are escaped. The string versions size a temporary buffer
 * for the worst case and then call the same workers. Encoder and decoder must agree on "+":
 * UrlEncode turns "a+b c" into "a%2Bb+c", which UrlDecode restores, while the variant that keeps
 * "+" would return "a+b+c".
 */
#include "GameLib/talk/base/urlencode.h"

#include <cstring>
#include <vector>

namespace {

const char kUpperHex[] = "0123456789ABCDEF";
// "%" is not in this set, so text that already holds escapes passes the unsafe-only encoder
// without being escaped twice.
const char kUnsafeChars[] = "\\\"^&`<>[]{}";

// Returns -1 for a character that is no hex digit, including NUL; the decoder relies on that to
// reject an escape.
int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace

bool IsValidUrlChar(char ch, bool only_unsafe) {
  if (only_unsafe) {
    // Signed on purpose: bytes from 128 up are escaped too.
    return static_cast<signed char>(ch) >= 33 && std::strchr(kUnsafeChars, ch) == nullptr;
  }
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  // strchr also matches the terminating NUL of its list, hence the separate test for it.
  return ch != '\0' && std::strchr("-_.!~*'()", ch) != nullptr;
}

// Writes whole pieces only, so a full buffer never ends in half an escape. With max 5 and spaces
// escaped, "a b" gives "a%20" and returns 4: the "b" would need a sixth byte. With max 0 nothing
// is written, not even the NUL.
int InternalUrlEncode(const char* src, char* dest, unsigned max, bool space_as_plus,
                      bool only_unsafe) {
  if (max == 0) return 0;
  unsigned count = 0;
  for (const char* p = src; *p; ++p) {
    char piece[3];
    unsigned piece_len;
    if (*p == ' ' && space_as_plus && !only_unsafe) {
      piece[0] = '+';
      piece_len = 1;
    } else if (IsValidUrlChar(*p, only_unsafe)) {
      piece[0] = *p;
      piece_len = 1;
    } else {
      unsigned char byte = static_cast<unsigned char>(*p);
      piece[0] = '%';
      piece[1] = kUpperHex[byte >> 4];
      piece[2] = kUpperHex[byte & 0x0F];
      piece_len = 3;
    }
    if (count + piece_len + 1 > max) break;
    std::memcpy(dest + count, piece, piece_len);
    count += piece_len;
  }
  dest[count] = '\0';
  return static_cast<int>(count);
}

int InternalUrlDecode(const char* src, char* dest, bool plus_as_space) {
  int count = 0;
  for (const char* p = src; *p; ++p) {
    if (*p == '%') {
      // The second digit is read only after the first proved valid, so a "%" at the end of the
      // text never leads past the NUL. A rejected escape consumes just the "%": "%4" becomes "?4".
      int hi = p[1] ? hexValue(p[1]) : -1;
      int lo = (hi >= 0 && p[2]) ? hexValue(p[2]) : -1;
      if (hi >= 0 && lo >= 0) {
        dest[count++] = static_cast<char>(hi * 16 + lo);
        p += 2;
      } else {
        dest[count++] = '?';
      }
    } else if (*p == '+') {
      dest[count++] = plus_as_space ? ' ' : '+';
    } else {
      dest[count++] = *p;
    }
  }
  dest[count] = '\0';
  return count;
}

int UrlEncode(const char* src, char* dest, unsigned max) {
  return InternalUrlEncode(src, dest, max, true, false);
}

int UrlEncodeWithoutEncodingSpaceAsPlus(const char* src, char* dest, unsigned max) {
  return InternalUrlEncode(src, dest, max, false, false);
}

int UrlEncodeOnlyUnsafeChars(const char* src, char* dest, unsigned max) {
  return InternalUrlEncode(src, dest, max, false, true);
}

int UrlDecode(const char* src, char* dest) { return InternalUrlDecode(src, dest, true); }

int UrlDecodeWithoutEncodingSpaceAsPlus(const char* src, char* dest) {
  return InternalUrlDecode(src, dest, false);
}

std::string InternalUrlEncodeString(const std::string& decoded, bool space_as_plus,
                                    bool only_unsafe) {
  const char* src = decoded.c_str();
  // Each byte grows to at most three characters, plus one for the NUL.
  size_t room = std::strlen(src) * 3 + 1;
  std::vector<char> buffer(room);
  InternalUrlEncode(src, buffer.data(), static_cast<unsigned>(room), space_as_plus, only_unsafe);
  return std::string(buffer.data());
}

std::string InternalUrlDecodeString(const std::string& encoded, bool plus_as_space) {
  const char* src = encoded.c_str();
  std::vector<char> buffer(std::strlen(src) + 1);
  InternalUrlDecode(src, buffer.data(), plus_as_space);
  return std::string(buffer.data());
}

std::string UrlEncodeString(const std::string& decoded) {
  return InternalUrlEncodeString(decoded, true, false);
}

std::string UrlEncodeStringWithoutEncodingSpaceAsPlus(const std::string& decoded) {
  return InternalUrlEncodeString(decoded, false, false);
}

std::string UrlEncodeStringForOnlyUnsafeChars(const std::string& decoded) {
  return InternalUrlEncodeString(decoded, false, true);
}

std::string UrlDecodeString(const std::string& encoded) {
  return InternalUrlDecodeString(encoded, true);
}

std::string UrlDecodeStringWithoutEncodingSpaceAsPlus(const std::string& encoded) {
  return InternalUrlDecodeString(encoded, false);
}
