// Base64 with the standard alphabet. Decoding is driven by a word of three
// two-bit fields (parse mode, pad mode, termination) so that callers can pick
// between a strict reading of stored data and a lenient one for peer text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace talk_base {

class Base64 {
 public:
  enum DecodeOption {
    DO_PARSE_STRICT = 1,      // only alphabet and "="
    DO_PARSE_WHITE = 2,       // whitespace skipped
    DO_PARSE_ANY = 3,         // everything illegal skipped
    DO_PARSE_MASK = 3,

    DO_PAD_YES = 4,           // last quantum must be padded
    DO_PAD_ANY = 8,
    DO_PAD_NO = 12,           // "=" is illegal
    DO_PAD_MASK = 12,

    DO_TERM_BUFFER = 16,      // whole input must be consumed
    DO_TERM_CHAR = 32,        // may stop early; leftover bits must be zero
    DO_TERM_ANY = 48,         // may stop anywhere
    DO_TERM_MASK = 48,

    DO_STRICT = DO_PARSE_STRICT | DO_PAD_YES | DO_TERM_BUFFER,  // 21
    DO_LAX = DO_PARSE_ANY | DO_PAD_ANY | DO_TERM_CHAR,          // 43
  };

  static const std::string Base64Table;
  // Per input byte: 0-63 alphabet value, 253 pad, 254 whitespace, 255 illegal.
  static const std::array<unsigned char, 256> DecodeTable;

  static bool IsBase64Char(char ch);
  static bool IsBase64Encoded(const std::string& str);

  static void EncodeFromArray(const void* data, size_t len, std::string* result);
  static bool DecodeFromArray(const char* data, size_t len, int flags, std::string* result,
                              size_t* consumed);
  static bool DecodeFromArray(const char* data, size_t len, int flags, std::vector<char>* result,
                              size_t* consumed);

  static size_t GetNextQuantum(int parse_mode, bool pads_illegal, const char* data, size_t len,
                               size_t* cursor, unsigned char values[4], bool* complete);

 private:
  template <typename Container>
  static bool DecodeFromArrayTemplate(const char* data, size_t len, int flags, Container* result,
                                      size_t* consumed);
};

}  // namespace talk_base
