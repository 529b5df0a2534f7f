#include "GameLib/talk/base/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace talk_base {
namespace {

TEST(Base64Test, EncodesRfc4648Vectors) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
                {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                {"foobar", "Zm9vYmFy"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    std::string result = "stale";
    Base64::EncodeFromArray(c.in, std::strlen(c.in), &result);
    EXPECT_EQ(c.out, result);
    std::string decoded;
    size_t consumed = 99;
    EXPECT_TRUE(Base64::DecodeFromArray(c.out, std::strlen(c.out), Base64::DO_STRICT, &decoded,
                                        &consumed));
    EXPECT_EQ(c.in, decoded);
    EXPECT_EQ(std::strlen(c.out), consumed);
  }
}

TEST(Base64Test, EncodesEveryByteValueAndDecodesBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::string encoded;
  Base64::EncodeFromArray(all.data(), all.size(), &encoded);
  EXPECT_EQ(344u, encoded.size());
  std::vector<char> decoded;
  ASSERT_TRUE(Base64::DecodeFromArray(encoded.data(), encoded.size(), Base64::DO_STRICT, &decoded,
                                      nullptr));
  EXPECT_EQ(all, std::string(decoded.begin(), decoded.end()));
}

struct DecodeCase {
  const char* name;
  std::string input;
  int flags;
  bool ok;
  std::string bytes;
  size_t consumed;
};

TEST(Base64Test, DecodeFlagsTable) {
  const int kStrict = Base64::DO_STRICT;  // 21
  const int kLax = Base64::DO_LAX;        // 43
  const DecodeCase kCases[] = {
      {"empty strict", "", kStrict, true, "", 0},
      {"empty lax", "", kLax, true, "", 0},
      {"empty any-term", "", 3 + 12 + 48, true, "", 0},
      {"space between quanta lax", "Zm9v Zm9v", kLax, true, "foofoo", 9},
      {"space between quanta strict", "Zm9v Zm9v", kStrict, false, "foo", 4},
      {"illegal between quanta lax", "Zm9v!Zm9v", kLax, true, "foofoo", 9},
      {"illegal between quanta strict", "Zm9v!Zm9v", kStrict, false, "foo", 4},
      {"whitespace mode skips space", "Zm9v\nZm9v", 2 + 4 + 16, true, "foofoo", 9},
      {"whitespace mode stops on illegal", "Zm9v!Zm9v", 2 + 4 + 16, false, "foo", 4},
      {"missing pad lax", "Zm8", kLax, true, "fo", 3},
      {"missing pad strict", "Zm8", kStrict, false, "fo", 3},
      {"pad present strict", "Zm8=", kStrict, true, "fo", 4},
      {"leftover bits lax", "Zm9", kLax, false, "fo", 3},
      {"lone pad lax", "Zg=", kLax, true, "f", 2},
      {"lone pad strict", "Zg=", kStrict, false, "f", 2},
      {"lone A lax", "Zm9vA", kLax, true, "foo", 5},
      {"lone char lax", "Zm9vZ", kLax, false, "foo", 5},
      {"lone char buffer term", "Zm9vZ", 3 + 8 + 16, false, "foo", 5},
      {"lone char any term", "Zm9vZ", 3 + 8 + 48, true, "foo", 5},
      {"pad inside data lax", "Zm=9v", kLax, true, "foo", 5},
      {"pad inside data strict", "Zm=9v", kStrict, false, "f", 2},
      {"pads forbidden", "Zm8=", 3 + 12 + 32, true, "fo", 4},
      {"pads forbidden strict", "Zm8=", 1 + 12 + 16, false, "fo", 3},
      {"high byte strict", "Zm9v\xC3", kStrict, false, "foo", 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string result = "stale";
    size_t consumed = 999;
    EXPECT_EQ(c.ok, Base64::DecodeFromArray(c.input.data(), c.input.size(), c.flags, &result,
                                            &consumed));
    EXPECT_EQ(c.bytes, result);
    EXPECT_EQ(c.consumed, consumed);
  }
}

TEST(Base64Test, CharacterTests) {
  EXPECT_TRUE(Base64::IsBase64Char('A'));
  EXPECT_TRUE(Base64::IsBase64Char('/'));
  EXPECT_FALSE(Base64::IsBase64Char('='));
  EXPECT_FALSE(Base64::IsBase64Char(' '));
  EXPECT_FALSE(Base64::IsBase64Char('\xFF'));
  EXPECT_TRUE(Base64::IsBase64Encoded(""));
  EXPECT_TRUE(Base64::IsBase64Encoded("Zm9v+/"));
  EXPECT_FALSE(Base64::IsBase64Encoded("Zm8="));
  EXPECT_EQ(253, Base64::DecodeTable['=']);
  EXPECT_EQ(254, Base64::DecodeTable['\v']);
  EXPECT_EQ(255, Base64::DecodeTable[200]);
  EXPECT_EQ(63, Base64::DecodeTable['/']);
  EXPECT_EQ(64u, Base64::Base64Table.size());
}

}  // namespace
}  // namespace talk_base
