// Text transforms that write into a caller's character array. Every writer
// takes (out, out_len, in, in_len), writes at most out_len bytes including the
// terminating NUL, cuts its output at a whole piece, and returns the number of
// bytes written before the NUL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talk_base {

size_t escape(char* out, size_t out_len, const char* in, size_t in_len, const char* illegal,
              char escape_char);
size_t unescape(char* out, size_t out_len, const char* in, size_t in_len, char escape_char);

// Like escape, but illegal bytes become the escape character and two hex digits.
size_t encode(char* out, size_t out_len, const char* in, size_t in_len, const char* illegal,
              char escape_char);
size_t decode(char* out, size_t out_len, const char* in, size_t in_len, char escape_char);

// With a null `out` these two return the room they need at most.
size_t url_encode(char* out, size_t out_len, const char* in, size_t in_len);
size_t url_decode(char* out, size_t out_len, const char* in, size_t in_len);

size_t html_encode(char* out, size_t out_len, const char* in, size_t in_len);
size_t html_decode(char* out, size_t out_len, const char* in, size_t in_len);
size_t xml_encode(char* out, size_t out_len, const char* in, size_t in_len);
size_t xml_decode(char* out, size_t out_len, const char* in, size_t in_len);

size_t hex_encode(char* out, size_t out_len, const char* in, size_t in_len);
size_t hex_decode(char* out, size_t out_len, const char* in, size_t in_len);

// One digit; "!" for values above 15.
char hex_encode(unsigned char value);
// Digits are 0-9, and every ASCII letter counts as 10 plus its place.
bool hex_decode(char ch, unsigned char* value);
std::string hex_encode(const char* data, size_t len);

// One code point, 1 to 4 bytes, no NUL; 0 when it does not fit or is too large.
size_t utf8_encode(char* out, size_t out_len, unsigned long value);
// Bytes used by one code point, or 0 for an invalid or cut sequence.
size_t utf8_decode(const char* in, size_t in_len, unsigned long* value);

typedef size_t (*Transform)(char* out, size_t out_len, const char* in, size_t in_len);
size_t transform(std::string& value, size_t maxlen, const std::string& source, Transform fn);
// Only writers that answer the size question (url_encode, url_decode) give text.
std::string s_transform(const std::string& source, Transform fn);

// Non-empty fields only.
size_t tokenize(const std::string& source, char delimiter, std::vector<std::string>* fields);
// Every field, empty ones included.
size_t split(const std::string& source, char delimiter, std::vector<std::string>* fields);

char make_char_safe_for_filename(char c);
// Characters that `encode` must escape in a file name on this platform.
const char* unsafe_filename_characters();

// True when all `count` bytes equal the low byte of `c`.
bool memory_check(const void* memory, int c, size_t count);

// No socket library to start on this platform.
void EnsureWinsockInit();

}  // namespace talk_base
