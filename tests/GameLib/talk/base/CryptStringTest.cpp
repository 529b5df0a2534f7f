#include "GameLib/talk/base/cryptstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace talk_base {
namespace {

CryptString makeSecret(const std::string& text) {
  InsecureCryptStringImpl impl;
  impl.password() = text;
  return CryptString(impl);
}

std::string plain(const CryptString& secret) {
  std::vector<char> out(secret.GetLength() + 1, 'x');
  secret.CopyTo(out.data(), true);
  EXPECT_EQ('\0', out.back());
  return std::string(out.data(), secret.GetLength());
}

// Counts live copies so the tests see each implementation destroyed.
class CountingImpl : public EmptyCryptStringImpl {
 public:
  explicit CountingImpl(int* live) : live_(live) { ++*live_; }
  ~CountingImpl() override { --*live_; }
  CryptStringImpl* Copy() const override { return new CountingImpl(live_); }

 private:
  int* live_;
};

TEST(CryptStringTest, CopiesAreDeepAndIndependent) {
  CryptString original = makeSecret("s3cret");
  CryptString copy(original);
  CryptString assigned;
  assigned = original;
  original.Clear();
  EXPECT_EQ(0u, original.GetLength());
  EXPECT_EQ("s3cret", plain(copy));
  EXPECT_EQ("s3cret", plain(assigned));
  std::vector<unsigned char> raw = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  copy.CopyRawTo(&raw);
  EXPECT_EQ(std::vector<unsigned char>({'s', '3', 'c', 'r', 'e', 't'}), raw);
}

TEST(CryptStringTest, SelfAssignmentKeepsTheImplementation) {
  int live = 0;
  {
    CryptString secret{CountingImpl(&live)};
    EXPECT_EQ(1, live);  // the temporary is gone, the held copy stays
  }
  EXPECT_EQ(0, live);
  CountingImpl source(&live);
  CryptString secret(source);
  ASSERT_EQ(2, live);
  CryptString& self = secret;
  secret = self;
  EXPECT_EQ(2, live);
}

TEST(CryptStringTest, ClearAndDestructionDropTheSecret) {
  int live = 0;
  CountingImpl source(&live);
  CryptString secret(source);
  ASSERT_EQ(2, live);
  secret.Clear();
  EXPECT_EQ(1, live);
  EXPECT_EQ(0u, secret.GetLength());
  char out[1] = {'x'};
  secret.CopyTo(out, true);
  EXPECT_EQ('\0', out[0]);
  std::vector<unsigned char> raw = {1};
  secret.CopyRawTo(&raw);
  EXPECT_TRUE(raw.empty());
  EXPECT_EQ("", secret.UrlEncode());
}

TEST(CryptStringTest, WipeOverwritesTheBytes) {
  std::string text(40, 'k');  // on the heap, not in the small-string room
  const char* bytes = text.data();
  WipeString(&text);
  EXPECT_TRUE(text.empty());
  for (int i = 0; i < 40; ++i) EXPECT_EQ('\0', bytes[i]) << i;
}

TEST(CryptStringTest, UrlEncodeEscapesReservedCharacters) {
  EXPECT_EQ("a+b%26c%3Dd%2F%25", makeSecret("a b&c=d/%").UrlEncode());
  EXPECT_EQ("plain", makeSecret("plain").UrlEncode());
}

}  // namespace
}  // namespace talk_base
