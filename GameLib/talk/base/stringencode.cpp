#include "GameLib/talk/base/stringencode.h"

#include <cstdio>
#include <cstring>

namespace talk_base {

namespace {

const unsigned char URL_UNSAFE = 0x1;
const unsigned char XML_UNSAFE = 0x2;

constexpr unsigned char classOf(int c) {
  if (c < 32 || c == 127) return URL_UNSAFE;
  switch (c) {
    case '"': case '&': case '<': case '>':
      return URL_UNSAFE | XML_UNSAFE;
    case '\'':
      return XML_UNSAFE;
    case ' ': case '#': case '$': case '%': case '+': case ',': case '/': case ':': case ';':
    case '=': case '?': case '@': case '[': case '\\': case ']': case '^': case '`': case '{':
    case '|': case '}':
      return URL_UNSAFE;
    default:
      return 0;
  }
}

bool hasClass(unsigned char ch, unsigned char cls) { return ch < 128 && (classOf(ch) & cls) != 0; }

const char kLowerHex[] = "0123456789abcdef";

bool inSet(char ch, const char* set) { return ch != '\0' && std::strchr(set, ch) != nullptr; }

// Writes `piece` when it and the NUL still fit; false ends the writer.
bool put(char* out, size_t out_len, size_t* pos, const char* piece, size_t piece_len) {
  if (*pos + piece_len + 1 > out_len) return false;
  std::memcpy(out + *pos, piece, piece_len);
  *pos += piece_len;
  return true;
}

size_t finish(char* out, size_t pos) {
  out[pos] = '\0';
  return pos;
}

// Two digits under the letter rule; the pair is cut to one byte.
bool decodePair(char hi, char lo, char* byte) {
  unsigned char h, l;
  if (!hex_decode(hi, &h) || !hex_decode(lo, &l)) return false;
  *byte = static_cast<char>(((h << 4) + l) & 0xFF);
  return true;
}

size_t xmlEncodeWith(char* out, size_t out_len, const char* in, size_t in_len, bool html) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  size_t i = 0;
  while (i < in_len) {
    unsigned char ch = static_cast<unsigned char>(in[i]);
    char numeric[32];
    const char* piece = nullptr;
    size_t piece_len = 0;
    size_t used = 1;
    if (hasClass(ch, XML_UNSAFE)) {
      switch (ch) {
        case '"': piece = "&quot;"; break;
        case '&': piece = "&amp;"; break;
        case '\'': piece = html ? "&#39;" : "&apos;"; break;
        case '<': piece = "&lt;"; break;
        default: piece = "&gt;"; break;
      }
      piece_len = std::strlen(piece);
    } else if (html && ch >= 128) {
      unsigned long value;
      used = utf8_decode(in + i, in_len - i, &value);
      if (used == 0) {
        value = ch;
        used = 1;
      }
      int n = std::snprintf(numeric, sizeof(numeric), "&#%lu;", value);
      piece = numeric;
      piece_len = static_cast<size_t>(n);
    } else {
      piece = in + i;
      piece_len = 1;
    }
    if (!put(out, out_len, &pos, piece, piece_len)) break;
    i += used;
  }
  return finish(out, pos);
}

bool matchesAt(const char* in, size_t in_len, size_t i, const char* word) {
  size_t n = std::strlen(word);
  return i + n <= in_len && std::memcmp(in + i, word, n) == 0;
}

}  // namespace

size_t escape(char* out, size_t out_len, const char* in, size_t in_len, const char* illegal,
              char escape_char) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    char ch = in[i];
    char piece[2] = {escape_char, ch};
    bool escaped = ch == escape_char || inSet(ch, illegal);
    if (!put(out, out_len, &pos, escaped ? piece : piece + 1, escaped ? 2 : 1)) break;
  }
  return finish(out, pos);
}

size_t unescape(char* out, size_t out_len, const char* in, size_t in_len, char escape_char) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    if (in[i] == escape_char && i + 1 < in_len) ++i;
    if (!put(out, out_len, &pos, in + i, 1)) break;
  }
  return finish(out, pos);
}

size_t encode(char* out, size_t out_len, const char* in, size_t in_len, const char* illegal,
              char escape_char) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    char ch = in[i];
    if (ch == escape_char || inSet(ch, illegal)) {
      unsigned char byte = static_cast<unsigned char>(ch);
      char piece[3] = {escape_char, kLowerHex[byte >> 4], kLowerHex[byte & 0xF]};
      if (!put(out, out_len, &pos, piece, 3)) break;
    } else if (!put(out, out_len, &pos, &ch, 1)) {
      break;
    }
  }
  return finish(out, pos);
}

size_t decode(char* out, size_t out_len, const char* in, size_t in_len, char escape_char) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    char byte;
    if (in[i] == escape_char && i + 2 < in_len && decodePair(in[i + 1], in[i + 2], &byte)) {
      if (!put(out, out_len, &pos, &byte, 1)) break;
      i += 2;
    } else if (!put(out, out_len, &pos, in + i, 1)) {
      break;
    }
  }
  return finish(out, pos);
}

size_t url_encode(char* out, size_t out_len, const char* in, size_t in_len) {
  if (!out) return in_len * 3 + 1;
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    unsigned char byte = static_cast<unsigned char>(in[i]);
    if (hasClass(byte, URL_UNSAFE)) {
      char piece[3] = {'%', kLowerHex[byte >> 4], kLowerHex[byte & 0xF]};
      if (!put(out, out_len, &pos, piece, 3)) break;
    } else if (!put(out, out_len, &pos, in + i, 1)) {
      break;
    }
  }
  return finish(out, pos);
}

size_t url_decode(char* out, size_t out_len, const char* in, size_t in_len) {
  if (!out) return in_len + 1;
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i < in_len; ++i) {
    char byte = in[i];
    if (byte == '%' && i + 2 < in_len && decodePair(in[i + 1], in[i + 2], &byte)) {
      i += 2;
    } else if (byte == '+') {
      byte = ' ';
    }
    if (!put(out, out_len, &pos, &byte, 1)) break;
  }
  return finish(out, pos);
}

size_t html_encode(char* out, size_t out_len, const char* in, size_t in_len) {
  return xmlEncodeWith(out, out_len, in, in_len, true);
}

size_t html_decode(char* out, size_t out_len, const char* in, size_t in_len) {
  return xml_decode(out, out_len, in, in_len);
}

size_t xml_encode(char* out, size_t out_len, const char* in, size_t in_len) {
  return xmlEncodeWith(out, out_len, in, in_len, false);
}

size_t xml_decode(char* out, size_t out_len, const char* in, size_t in_len) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  size_t i = 0;
  while (i < in_len && pos + 1 < out_len) {
    if (in[i] != '&') {
      out[pos++] = in[i++];
      continue;
    }
    static const struct {
      const char* entity;
      char ch;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}, {"&amp;", '&'}};
    bool named = false;
    for (const auto& e : kNamed) {
      if (matchesAt(in, in_len, i, e.entity)) {
        out[pos++] = e.ch;
        i += std::strlen(e.entity);
        named = true;
        break;
      }
    }
    if (named) continue;
    if (i + 1 >= in_len || in[i + 1] != '#') break;
    size_t j = i + 2;
    int base = 10;
    if (j < in_len && in[j] == 'x') {
      base = 16;
      ++j;
    }
    unsigned long value = 0;
    size_t digits_start = j;
    while (j < in_len) {
      unsigned char digit;
      char c = in[j];
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned char>(c - '0');
      } else if (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
        digit = static_cast<unsigned char>((c | 0x20) - 'a' + 10);
      } else {
        break;
      }
      if (value > 0x1FFFFF) break;  // already too large to write
      value = value * base + digit;
      ++j;
    }
    if (j == digits_start || j >= in_len || in[j] != ';') break;
    char utf8[4];
    size_t n = utf8_encode(utf8, sizeof(utf8), value);
    if (n == 0 || pos + n + 1 > out_len) break;
    std::memcpy(out + pos, utf8, n);
    pos += n;
    i = j + 1;
  }
  return finish(out, pos);
}

size_t hex_encode(char* out, size_t out_len, const char* in, size_t in_len) {
  if (out_len == 0) return 0;
  size_t bytes = (out_len - 1) / 2;
  if (bytes > in_len) bytes = in_len;
  for (size_t i = 0; i < bytes; ++i) {
    unsigned char byte = static_cast<unsigned char>(in[i]);
    out[2 * i] = kLowerHex[byte >> 4];
    out[2 * i + 1] = kLowerHex[byte & 0xF];
  }
  return finish(out, bytes * 2);
}

size_t hex_decode(char* out, size_t out_len, const char* in, size_t in_len) {
  if (out_len == 0) return 0;
  size_t pos = 0;
  for (size_t i = 0; i + 1 < in_len && pos + 1 < out_len; i += 2) {
    char byte;
    if (!decodePair(in[i], in[i + 1], &byte)) break;
    out[pos++] = byte;
  }
  return finish(out, pos);
}

char hex_encode(unsigned char value) { return value < 16 ? kLowerHex[value] : '!'; }

bool hex_decode(char ch, unsigned char* value) {
  if (ch >= '0' && ch <= '9') {
    *value = static_cast<unsigned char>(ch - '0');
  } else if (ch >= 'A' && ch <= 'Z') {
    *value = static_cast<unsigned char>(ch - 'A' + 10);
  } else if (ch >= 'a' && ch <= 'z') {
    *value = static_cast<unsigned char>(ch - 'a' + 10);
  } else {
    return false;
  }
  return true;
}

std::string hex_encode(const char* data, size_t len) {
  std::string result;
  result.reserve(len * 2);
  for (size_t i = 0; i < len; ++i) {
    unsigned char byte = static_cast<unsigned char>(data[i]);
    result.push_back(kLowerHex[byte >> 4]);
    result.push_back(kLowerHex[byte & 0xF]);
  }
  return result;
}

size_t utf8_encode(char* out, size_t out_len, unsigned long value) {
  if (value <= 0x7F) {
    if (out_len < 1) return 0;
    out[0] = static_cast<char>(value);
    return 1;
  }
  if (value < 0x800) {
    if (out_len < 2) return 0;
    out[0] = static_cast<char>(0xC0 | (value >> 6));
    out[1] = static_cast<char>(0x80 | (value & 0x3F));
    return 2;
  }
  if (value < 0x10000) {
    if (out_len < 3) return 0;
    out[0] = static_cast<char>(0xE0 | (value >> 12));
    out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (value & 0x3F));
    return 3;
  }
  if (value <= 0x1FFFFF) {
    if (out_len < 4) return 0;
    out[0] = static_cast<char>(0xF0 | (value >> 18));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
  }
  return 0;
}

size_t utf8_decode(const char* in, size_t in_len, unsigned long* value) {
  if (in_len == 0) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(in);
  auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (s[0] < 0x80) {
    *value = s[0];
    return 1;
  }
  if (in_len < 2 || !continuation(s[1])) return 0;
  if ((s[0] & 0xE0) == 0xC0) {
    *value = ((s[0] & 0x1FUL) << 6) | (s[1] & 0x3F);
    return 2;
  }
  if (in_len < 3 || !continuation(s[2])) return 0;
  if ((s[0] & 0xF0) == 0xE0) {
    *value = ((s[0] & 0x0FUL) << 12) | ((s[1] & 0x3FUL) << 6) | (s[2] & 0x3F);
    return 3;
  }
  if (in_len < 4 || (s[0] & 0xF8) != 0xF0 || !continuation(s[3])) return 0;
  *value = ((s[0] & 0x07UL) << 18) | ((s[1] & 0x3FUL) << 12) | ((s[2] & 0x3FUL) << 6) |
           (s[3] & 0x3F);
  return 4;
}

size_t transform(std::string& value, size_t maxlen, const std::string& source, Transform fn) {
  std::vector<char> buffer(maxlen + 1);
  size_t len = fn(buffer.data(), buffer.size(), source.data(), source.size());
  value.assign(buffer.data(), len);
  return len;
}

std::string s_transform(const std::string& source, Transform fn) {
  size_t room = fn(nullptr, 0, source.data(), source.size());
  if (room == 0) return std::string();
  std::vector<char> buffer(room);
  size_t len = fn(buffer.data(), buffer.size(), source.data(), source.size());
  return std::string(buffer.data(), len);
}

size_t tokenize(const std::string& source, char delimiter, std::vector<std::string>* fields) {
  fields->clear();
  size_t last = 0;
  for (size_t i = 0; i <= source.size(); ++i) {
    if (i == source.size() || source[i] == delimiter) {
      if (i != last) fields->push_back(source.substr(last, i - last));
      last = i + 1;
    }
  }
  return fields->size();
}

size_t split(const std::string& source, char delimiter, std::vector<std::string>* fields) {
  fields->clear();
  size_t last = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == delimiter) {
      fields->push_back(source.substr(last, i - last));
      last = i + 1;
    }
  }
  fields->push_back(source.substr(last));
  return fields->size();
}

char make_char_safe_for_filename(char c) {
  if (static_cast<unsigned char>(c) < 32) return '_';
  switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
      return '_';
    default:
      return c;
  }
}

const char* unsafe_filename_characters() { return ""; }

bool memory_check(const void* memory, int c, size_t count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(memory);
  const unsigned char expected = static_cast<unsigned char>(c);
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != expected) return false;
  }
  return true;
}

void EnsureWinsockInit() {}

}  // namespace talk_base
