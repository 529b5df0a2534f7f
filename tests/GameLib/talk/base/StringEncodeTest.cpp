/*
 * Pins the exact output and returned counts of the URL, XML, HTML, hex, UTF-8, splitting, wildcard
 * and formatting helpers, with stress on short buffers and malformed input. Larger groups of cases
 * are tables run in a loop, where SCOPED_TRACE names the failing row. Two URL decoders are covered
 * and differ on a broken escape: the UrlDecode family puts "?" for its percent sign, while
 * url_decode copies it. The buffer writers share one signature, so transform and s_transform can
 * take them as arguments and gather the result in a string.
 */
#include "GameLib/talk/base/stringencode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/talk/base/stringutils.h"
#include "GameLib/talk/base/urlencode.h"

namespace talk_base {
namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(UrlEncodeTest, GlobalEncoders) {
  // Encoding goes byte by byte: the tenth byte is a lone UTF-8 lead byte, yet it still comes out
  // as %C3.
  const std::string source = std::string("a b+c/~*&\xC3", 10);
  EXPECT_EQ("a+b%2Bc%2F~*%26%C3", UrlEncodeString(source));
  EXPECT_EQ("a%20b%2Bc%2F~*%26%C3", UrlEncodeStringWithoutEncodingSpaceAsPlus(source));
  EXPECT_EQ("a%20b+c/~*%26%C3", UrlEncodeStringForOnlyUnsafeChars(source));
  // "%" passes unchanged, so text that is already escaped is not escaped twice.
  EXPECT_EQ("/%#?+%20%26%7B", UrlEncodeStringForOnlyUnsafeChars("/%#?+ &{"));
  EXPECT_EQ("-_.!~*'()", UrlEncodeString("-_.!~*'()"));
}

TEST(UrlEncodeTest, CharacterArrayEncoderCutsAtWholePieces) {
  char out[6];
  EXPECT_EQ(0, UrlEncode("abc", out, 0));
  EXPECT_EQ(5, UrlEncode("ab/c", out, sizeof(out)));  // "ab%2F" + NUL fits, "c" does not
  EXPECT_STREQ("ab%2F", out);
  // "ab%2F" needs six bytes with its NUL. With five, the whole escape is dropped rather than cut
  // to "%2", and the count is 2.
  EXPECT_EQ(2, UrlEncode("ab/c", out, 5));
  EXPECT_STREQ("ab", out);
  EXPECT_EQ(0, UrlEncode("abc", out, 1));
  EXPECT_STREQ("", out);
}

TEST(UrlEncodeTest, GlobalDecodersTable) {
  // In a broken escape only the "%" becomes "?", and the characters after it are read on as plain
  // text. A decoded NUL ends the result, so "x%00y" gives "x".
  const TextCase kPlusAsSpace[] = {
      {"a+b", "a b"},        {"%2b%2B", "++"},        {"%41%4a", "AJ"},
      {"%zz1", "?zz1"},      {"ab%4", "ab?4"},        {"ab%", "ab?"},
      {"x%00y", "x"},        {"%e2%82%ac", "\xE2\x82\xAC"}, {"", ""},
  };
  for (const auto& c : kPlusAsSpace) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, UrlDecodeString(c.in));
  }
  EXPECT_EQ("a+b %", UrlDecodeStringWithoutEncodingSpaceAsPlus("a+b%20%25"));
  char out[16];
  // No buffer size is passed, so the caller must provide the room. The count leaves out the NUL.
  EXPECT_EQ(3, UrlDecode("a%2fb", out));
  EXPECT_STREQ("a/b", out);
}

TEST(StringEncodeTest, UrlEncodeAndDecodeInNamespace) {
  // Unlike UrlEncodeString, this encoder writes lowercase hex digits and copies high bytes as they
  // are.
  EXPECT_EQ(std::string("a%20b%2fc\xC3", 10), s_transform(std::string("a b/c\xC3", 6), url_encode));
  // For "%zz", z counts as 35, and 35 * 16 + 35 = 595, whose low byte is 0x53.
  const TextCase kDecode[] = {
      {"a+b", "a b"},
      {"%41", "A"},
      {"%zz", "\x53"},  // every letter counts as a digit
      {"%!1", "%!1"},   // not a digit: the escape is copied
      {"ab%4", "ab%4"},
  };
  for (const auto& c : kDecode) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, s_transform(c.in, url_decode));
  }
  // A null buffer asks for the room needed. The answer is the worst case, three characters per
  // input byte plus the NUL: 13 here, although "abcd" has nothing to escape.
  EXPECT_EQ(3u * 4 + 1, url_encode(nullptr, 0, "abcd", 4));
  EXPECT_EQ(5u, url_decode(nullptr, 0, "abcd", 4));
  EXPECT_EQ("", s_transform("abc", xml_encode));  // no size answer
}

TEST(StringEncodeTest, EscapeAndHexEscapes) {
  std::string out;
  // The lambda fixes the character set and the escape character, so that escape fits the
  // four-argument shape transform calls. The escape character is escaped too, without being in the
  // set.
  transform(out, 64, "a/b\\c", [](char* o, size_t ol, const char* i, size_t il) {
    return escape(o, ol, i, il, "/", '\\');
  });
  EXPECT_EQ("a\\/b\\\\c", out);
  transform(out, 64, "a\\/b\\", [](char* o, size_t ol, const char* i, size_t il) {
    return unescape(o, ol, i, il, '\\');
  });
  EXPECT_EQ("a/b\\", out);
  transform(out, 64, "a/b%c", [](char* o, size_t ol, const char* i, size_t il) {
    return encode(o, ol, i, il, "/", '%');
  });
  EXPECT_EQ("a%2fb%25c", out);
  // "%g%" is copied because its second character is no digit, and the final "%4" because it has no
  // second digit.
  transform(out, 64, "a%2fb%25c%g%4", [](char* o, size_t ol, const char* i, size_t il) {
    return decode(o, ol, i, il, '%');
  });
  EXPECT_EQ("a/b%c%g%4", out);
}

TEST(StringEncodeTest, XmlAndHtmlEscaping) {
  std::string out;
  transform(out, 128, "<a href=\"x\">&'</a>\xC3\xA9", xml_encode);
  EXPECT_EQ("&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;\xC3\xA9", out);
  // Here é becomes its code point, &#233;, where xml_encode kept its two bytes. \xFF is not valid
  // UTF-8 and is written by its byte value.
  transform(out, 128, "'\xC3\xA9\xFF<", html_encode);
  EXPECT_EQ("&#39;&#233;&#255;&lt;", out);

  const TextCase kDecode[] = {
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#65;&#x41;&#39;", "AA'"},
      {"&#8364;", "\xE2\x82\xAC"},
      {"ab&nbsp;cd", "ab"},   // unknown entity ends the decoding
      {"ab&#65", "ab"},       // no closing ";"
      {"ab&", "ab"},
      {"&lt", ""},
      {"plain", "plain"},
  };
  for (const auto& c : kDecode) {
    SCOPED_TRACE(c.in);
    // One table serves both decoders. On a bad entity they keep what was decoded before it.
    transform(out, 64, c.in, xml_decode);
    EXPECT_EQ(c.out, out);
    transform(out, 64, c.in, html_decode);
    EXPECT_EQ(c.out, out);
  }
}

TEST(StringEncodeTest, WritersGivenOneByteWriteOnlyTheNul) {
  // "4142" is input that all eight accept, hex_decode included, so the zero counts come from the
  // buffer size alone.
  const Transform kWriters[] = {url_encode, url_decode, html_encode, html_decode,
                                xml_encode, xml_decode, hex_encode,  hex_decode};
  for (Transform fn : kWriters) {
    char out[1] = {'x'};
    EXPECT_EQ(0u, fn(out, 1, "4142", 4));
    EXPECT_EQ('\0', out[0]);
    char untouched[1] = {'x'};
    EXPECT_EQ(0u, fn(untouched, 0, "4142", 4));
    EXPECT_EQ('x', untouched[0]);
  }
}

TEST(StringEncodeTest, HexForms) {
  EXPECT_EQ('f', hex_encode(static_cast<unsigned char>(15)));
  EXPECT_EQ('!', hex_encode(static_cast<unsigned char>(16)));
  unsigned char v = 0;
  // Letters beyond "f" keep counting up to z = 35, which is why url_decode takes "%zz" as an
  // escape.
  EXPECT_TRUE(hex_decode('z', &v));
  EXPECT_EQ(35, v);
  EXPECT_FALSE(hex_decode('-', &v));
  EXPECT_EQ("00ff10", hex_encode("\x00\xff\x10", 3));
  char out[6];
  // Two bytes take four digits and a NUL, five in all; a third would need seven.
  EXPECT_EQ(4u, hex_encode(out, sizeof(out), "\x01\x02\x03", 3));  // room for two bytes
  EXPECT_STREQ("0102", out);
  std::string text;
  // Decoding stops at the broken pair "4-", so the valid "43" after it is not reached.
  transform(text, 16, "41424-43", hex_decode);
  EXPECT_EQ("AB", text);
  transform(text, 16, "41424", hex_decode);
  EXPECT_EQ("AB", text);
}

TEST(StringEncodeTest, Utf8Helpers) {
  const struct {
    unsigned long value;
    std::string bytes;
  } kCases[] = {{0x41, "A"},
                {0xE9, "\xC3\xA9"},
                {0x20AC, "\xE2\x82\xAC"},
                {0x1F600, "\xF0\x9F\x98\x80"},
                {0x1FFFFF, "\xF7\xBF\xBF\xBF"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    char out[4];
    ASSERT_EQ(c.bytes.size(), utf8_encode(out, sizeof(out), c.value));
    EXPECT_EQ(c.bytes, std::string(out, c.bytes.size()));
    // One byte too few gives 0, not a partial sequence.
    EXPECT_EQ(0u, utf8_encode(out, c.bytes.size() - 1, c.value));
    unsigned long value = 0;
    EXPECT_EQ(c.bytes.size(), utf8_decode(c.bytes.data(), c.bytes.size(), &value));
    EXPECT_EQ(c.value, value);
    // The factor makes the one-byte row pass whatever is returned; empty input has its own check
    // below.
    EXPECT_EQ(0u, utf8_decode(c.bytes.data(), c.bytes.size() - 1, &value) * (c.bytes.size() > 1));
  }
  char out[4];
  EXPECT_EQ(0u, utf8_encode(out, 4, 0x200000));
  unsigned long value;
  EXPECT_EQ(0u, utf8_decode("", 0, &value));
  // Refused in turn: a continuation byte in first place, a lead byte without its continuation, and
  // a lead byte beyond the four-byte form.
  EXPECT_EQ(0u, utf8_decode("\x80\x80", 2, &value));
  EXPECT_EQ(0u, utf8_decode("\xC3\x41", 2, &value));
  EXPECT_EQ(0u, utf8_decode("\xF8\x80\x80\x80", 4, &value));
}

TEST(StringEncodeTest, TokenizeKeepsOnlyNonEmptyFieldsSplitKeepsAll) {
  std::vector<std::string> fields;
  EXPECT_EQ(2u, tokenize(",a,,b,", ',', &fields));
  EXPECT_EQ(std::vector<std::string>({"a", "b"}), fields);
  // The vector still holds the tokenize result, so this also shows that split replaces old
  // contents.
  EXPECT_EQ(5u, split(",a,,b,", ',', &fields));
  EXPECT_EQ(std::vector<std::string>({"", "a", "", "b", ""}), fields);
  EXPECT_EQ(0u, tokenize("", ',', &fields));
  EXPECT_EQ(1u, split("", ',', &fields));
  EXPECT_EQ(std::vector<std::string>({""}), fields);
  EXPECT_EQ(1u, tokenize("abc", ',', &fields));
  EXPECT_EQ("abc", fields[0]);
}

TEST(StringEncodeTest, FileNameAndMemoryHelpers) {
  const std::string unsafe = "\"*/:<>?\\|\x01\x1F";
  for (char c : unsafe) EXPECT_EQ('_', make_char_safe_for_filename(c)) << int(c);
  EXPECT_EQ('a', make_char_safe_for_filename('a'));
  // Where char is signed this value is negative, and it must not be mistaken for a control
  // character below space.
  EXPECT_EQ('\xE9', make_char_safe_for_filename('\xE9'));
  EXPECT_STREQ("", unsafe_filename_characters());
  const char bytes[] = {7, 7, 7, 8};
  EXPECT_TRUE(memory_check(bytes, 7, 3));
  EXPECT_FALSE(memory_check(bytes, 7, 4));
  // Only the low byte of the value counts: 0x107 is compared as 7.
  EXPECT_TRUE(memory_check(bytes, 0x107, 3));
  EXPECT_TRUE(memory_check(bytes, 1, 0));
}

TEST(StringUtilsTest, WildcardMatchTable) {
  const struct {
    const char* target;
    const char* pattern;
    bool match;
  } kCases[] = {
      {"www.Example.COM", "*.example.com", true},
      {"example.com", "*.example.com", false},
      {"a.example.co", "*.example.com", false},
      {"a.example.com", "*.example.co", false},
      {"", "*", true},
      {"anything", "*", true},
      {"abc", "abc", true},
      {"abc", "ABC", true},
      {"abcd", "abc", false},
      {"abc", "a*c", true},
      {"ab", "a*c", false},
      {"a?c", "a?c", true},
      {"abc", "a?c", false},  // no single-character wildcard
      {"\xC3\xA9", "\xC3\x89", false},  // high bytes compare exactly
      {"", "", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.target) + " ~ " + c.pattern);
    EXPECT_EQ(c.match, string_match(c.target, c.pattern));
  }
}

TEST(StringUtilsTest, ReplaceStartsWithTrim) {
  std::string s = "aaa";
  // The search resumes after the inserted text. Rescanning it would find new "a"s without end.
  replace_substrs("a", 1, "aa", 2, &s);
  EXPECT_EQ("aaaaaa", s);
  s = "one two one";
  replace_substrs("one", 3, "1", 1, &s);
  EXPECT_EQ("1 two 1", s);
  EXPECT_TRUE(starts_with("prefix", "pre"));
  EXPECT_TRUE(starts_with("prefix", ""));
  EXPECT_FALSE(starts_with("pre", "prefix"));
  EXPECT_FALSE(starts_with("Prefix", "pre"));
  EXPECT_EQ("", string_trim(" \t \t "));
  EXPECT_EQ("a b", string_trim("\r\n a b\t\n"));
  EXPECT_EQ("\va\f", string_trim(" \va\f "));
}

TEST(StringUtilsTest, SprintfnCutsAtTheBufferSize) {
  char out[6];
  EXPECT_EQ(3u, sprintfn(out, sizeof(out), "%d", 123));
  EXPECT_STREQ("123", out);
  // The count is what was written, 5, not the 8 that snprintf would report. The exact fit below
  // also returns 5, so the count alone does not reveal a cut.
  EXPECT_EQ(5u, sprintfn(out, sizeof(out), "%s", "abcdefgh"));
  EXPECT_STREQ("abcde", out);
  EXPECT_EQ(5u, sprintfn(out, sizeof(out), "%s", "abcde"));
  char one[1] = {'x'};
  EXPECT_EQ(0u, sprintfn(one, 1, "%s", "abc"));
  EXPECT_EQ('\0', one[0]);
}

}  // namespace
}  // namespace talk_base
