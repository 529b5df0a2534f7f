#include <gtest/gtest.h>

#include <sstream>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/foundation/SHA1.h"

namespace {

TEST(MD5Test, RFC1321Suite) {
  struct Row {
    const char* text;
    const char* digest;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(zorva::md5(row.text), row.digest);
  }
}

TEST(MD5Test, PaddingBoundaries) {
  // Digests of runs of 'a' around the 56- and 64-byte padding boundaries.
  struct Row {
    size_t length;
    const char* digest;
  } rows[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},
      {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},
      {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    EXPECT_EQ(zorva::md5(std::string(row.length, 'a')), row.digest);
  }
}

TEST(MD5Test, ChunkedUpdateEqualsOneShotAndUnfinalizedIsEmpty) {
  std::string text(1000, 'q');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  for (unsigned chunk : {1u, 7u, 63u, 64u, 65u, 999u}) {
    zorva::MD5 m;
    EXPECT_EQ(m.hexdigest(), "");
    for (size_t i = 0; i < text.size(); i += chunk)
      m.update(text.data() + i, static_cast<unsigned>(std::min<size_t>(chunk, text.size() - i)));
    m.finalize();
    m.finalize();  // a second finalize changes nothing
    EXPECT_EQ(m.hexdigest(), zorva::md5(text)) << chunk;
  }
  std::ostringstream out;
  out << zorva::MD5("abc");
  EXPECT_EQ(out.str(), "900150983cd24fb0d6963f7d28e17f72");
}

std::string sha1Of(const std::string& text, int repeat = 1) {
  SHA1Context ctx;
  EXPECT_EQ(SHA1Reset(&ctx), 0);
  for (int i = 0; i < repeat; ++i)
    EXPECT_EQ(SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<unsigned>(text.size())),
              0);
  std::string out;
  EXPECT_EQ(SHA1Result(&ctx, out), 0);
  return out;
}

TEST(SHA1Test, FipsVectors) {
  EXPECT_EQ(sha1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(sha1Of("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(sha1Of("0123456701234567012345670123456701234567012345670123456701234567", 10),
            "dea356a2cddd90c7a7ecedc5ebb563934f460452");
  EXPECT_EQ(sha1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(SHA1Test, ResultAppendsAndInputAfterResultPoisons) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
  std::string out = "prefix:";
  ASSERT_EQ(SHA1Result(&ctx, out), 0);
  EXPECT_EQ(out, "prefix:a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("x"), 1), 3);
  EXPECT_EQ(SHA1Input(&ctx, reinterpret_cast<const unsigned char*>("x"), 1), 3);
  std::string again;
  EXPECT_EQ(SHA1Result(&ctx, again), 3);
  EXPECT_EQ(again, "");
}

TEST(SHA1Test, NullArguments) {
  SHA1Context ctx;
  std::string out;
  EXPECT_EQ(SHA1Reset(nullptr), 1);
  EXPECT_EQ(SHA1Result(nullptr, out), 1);
  SHA1Reset(&ctx);
  EXPECT_EQ(SHA1Input(&ctx, nullptr, 0), 0);
  EXPECT_EQ(SHA1Input(&ctx, nullptr, 1), 1);
  EXPECT_EQ(SHA1Input(nullptr, reinterpret_cast<const unsigned char*>("a"), 1), 1);
}

}  // namespace
