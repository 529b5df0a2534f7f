/*
 * Turns bytes into Base64 text and back through two lookup tables, one from value to character and
 * one from input byte to value or marker. The encoder walks its input in groups of three bytes and
 * pads the last group. The decoder loops over GetNextQuantum, which collects up to four 6-bit
 * values and moves a shared cursor past what it used. The loop joins those values into at most
 * three bytes and ends at the first group with fewer than four.
 */
#include "GameLib/talk/base/base64.h"

namespace talk_base {

namespace {
const unsigned char kIllegal = 255;
const unsigned char kSpace = 254;
const unsigned char kPad = 253;

// Being constexpr, the table can be computed at compile time, so it is ready before any start-up
// code runs. Bytes not named here keep kIllegal.
constexpr std::array<unsigned char, 256> buildDecodeTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = kIllegal;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
  table['='] = kPad;
  table[9] = table[10] = table[11] = table[12] = table[13] = table[32] = kSpace;
  return table;
}
}  // namespace

// The encoder reads the literal so it also works from other start-up code.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const std::string Base64::Base64Table = kAlphabet;

constexpr std::array<unsigned char, 256> kDecodeTable = buildDecodeTable();
const std::array<unsigned char, 256> Base64::DecodeTable = kDecodeTable;

bool Base64::IsBase64Char(char ch) {
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. The
  // three markers are all above 63, so one comparison excludes them.
  return kDecodeTable[static_cast<unsigned char>(ch)] < 64;
}

// True for an empty string. "=" is not an alphabet character, so padded text such as "TQ==" gives
// false.
bool Base64::IsBase64Encoded(const std::string& str) {
  for (char c : str) {
    if (!IsBase64Char(c)) return false;
  }
  return true;
}

void Base64::EncodeFromArray(const void* data, size_t len, std::string* result) {
  result->clear();
  // Rounds up to whole groups: 4 bytes give (6 / 3) * 4 = 8 characters.
  result->reserve(((len + 2) / 3) * 4);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < len; i += 3) {
    unsigned char b0 = bytes[i];
    result->push_back(kAlphabet[b0 >> 2]);
    if (i + 1 >= len) {
      // One byte is left, so its low two bits are filled up with zeros. "M" (77) gives 19 and 16,
      // which is "TQ==".
      result->push_back(kAlphabet[(b0 << 4) & 0x30]);
      result->append("==");
      break;
    }
    unsigned char b1 = bytes[i + 1];
    result->push_back(kAlphabet[((b0 << 4) & 0x30) | (b1 >> 4)]);
    if (i + 2 >= len) {
      // Two bytes are left: "Ma" ends with the low four bits of "a" shifted up, value 4, giving
      // "TWE=".
      result->push_back(kAlphabet[(b1 << 2) & 0x3C]);
      result->push_back('=');
      break;
    }
    unsigned char b2 = bytes[i + 2];
    result->push_back(kAlphabet[((b1 << 2) & 0x3C) | (b2 >> 6)]);
    result->push_back(kAlphabet[b2 & 0x3F]);
  }
}

size_t Base64::GetNextQuantum(int parse_mode, bool pads_illegal, const char* data, size_t len,
                              size_t* cursor, unsigned char values[4], bool* complete) {
  const auto& table = kDecodeTable;
  size_t count = 0;
  size_t pads = 0;
  size_t first_pad = 0;
  for (; count < 4 && *cursor < len; ++*cursor) {
    unsigned char entry = table[static_cast<unsigned char>(data[*cursor])];
    // Stored before it is classified; a marker does not advance count, so the next entry
    // overwrites it or the zero fill below does.
    values[count] = entry;
    if (entry == kIllegal || (pads_illegal && entry == kPad)) {
      if (parse_mode != DO_PARSE_ANY) break;
    } else if (entry == kSpace) {
      if (parse_mode == DO_PARSE_STRICT) break;
    } else if (entry == kPad) {
      // A pad can only stand in for the third or fourth value, so it needs two values before it.
      if (count < 2 || count + pads >= 4) {
        if (parse_mode != DO_PARSE_ANY) break;
      } else if (++pads == 1) {
        first_pad = *cursor;
      }
    } else {
      // Data after a pad ends the group, except in the lenient mode, which forgets the pads and
      // reads on.
      if (pads > 0) {
        if (parse_mode != DO_PARSE_ANY) break;
        pads = 0;
      }
      ++count;
    }
  }
  for (size_t i = count; i < 4; ++i) values[i] = 0;
  // "TQ==" has 2 values and 2 pads and is complete. "TQ=" has only 3 in all, so the cursor goes
  // back to index 2, the pad.
  if (count + pads == 4) {
    *complete = true;
  } else {
    *complete = false;
    // Unfinished pads are given back to the caller.
    if (pads > 0) *cursor = first_pad;
  }
  return count;
}

template <typename Container>
bool Base64::DecodeFromArrayTemplate(const char* data, size_t len, int flags, Container* result,
                                     size_t* consumed) {
  const int parse_mode = flags & DO_PARSE_MASK;
  const int pad_mode = flags & DO_PAD_MASK;
  const int term_mode = flags & DO_TERM_MASK;

  result->clear();
  result->reserve(len);
  size_t pos = 0;
  bool success = true;
  while (pos < len) {
    unsigned char q[4];
    bool complete = false;
    size_t count = GetNextQuantum(parse_mode, pad_mode == DO_PAD_NO, data, len, &pos, q, &complete);
    // leftover is the byte being built, and it is written once the next value has arrived. "TQ=="
    // gives q = 19, 16, 0, 0: the byte is 76 | 1 = 77 and leftover becomes 0. "TR==" has 17 in
    // second place and leaves 16.
    unsigned char leftover = static_cast<unsigned char>((q[0] << 2) | ((q[1] >> 4) & 3));
    if (count >= 2) {
      result->push_back(static_cast<char>(leftover));
      leftover = static_cast<unsigned char>(((q[1] << 4) & 0xF0) | ((q[2] >> 2) & 0x0F));
      if (count >= 3) {
        result->push_back(static_cast<char>(leftover));
        leftover = static_cast<unsigned char>(((q[2] << 6) & 0xC0) | q[3]);
        if (count >= 4) {
          result->push_back(static_cast<char>(leftover));
          leftover = 0;
        }
      }
    }
    // A short group ends decoding whatever follows it. Bytes already written stay in *result even
    // when the call returns false.
    if (count < 4) {
      if (term_mode != DO_TERM_ANY && leftover != 0) success = false;
      if (pad_mode == DO_PAD_YES && !complete) success = false;
      break;
    }
  }
  if (term_mode == DO_TERM_BUFFER && pos != len) success = false;
  if (consumed) *consumed = pos;
  return success;
}

bool Base64::DecodeFromArray(const char* data, size_t len, int flags, std::string* result,
                             size_t* consumed) {
  return DecodeFromArrayTemplate(data, len, flags, result, consumed);
}

bool Base64::DecodeFromArray(const char* data, size_t len, int flags, std::vector<char>* result,
                             size_t* consumed) {
  return DecodeFromArrayTemplate(data, len, flags, result, consumed);
}

}  // namespace talk_base
