#include "GameLib/talk/base/socketaddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/GameLib/talk/base/FakeResolverTestSupport.h"

namespace talk_base {
namespace {

IPAddress IP(const std::string& text) { return IPFromText(text); }

std::vector<std::string> CacheText() {
  std::vector<std::string> out;
  for (const DNSCache& e : SocketAddress::CacheSnapshot()) out.push_back(e.hostname + "=" + e.ip.ToString());
  return out;
}

class CacheTest : public testing::Test {
 protected:
  void SetUp() override {
    SocketAddress::clearCache();
    srand48(1);
  }
  void TearDown() override { SocketAddress::clearCache(); }
  ScopedFakeResolver resolver_;
};

TEST_F(CacheTest, NextRotatesThroughAHostsAddresses) {
  SocketAddress::AddCachedHost("h", IP("10.0.0.1"));
  SocketAddress::AddCachedHost("h", IP("10.0.0.2"));
  SocketAddress::AddCachedHost("h", IP("10.0.0.3"));
  std::vector<std::string> order = CacheText();  // x, y, z
  ASSERT_EQ(order.size(), 3u);

  std::optional<DNSCache> got = SocketAddress::next("h");
  ASSERT_TRUE(got);
  EXPECT_EQ("h=" + got->ip.ToString(), order[0]);
  EXPECT_EQ(CacheText(), (std::vector<std::string>{order[1], order[2], order[0]}));
  EXPECT_EQ("h=" + SocketAddress::FindCachedHost("h").ToString(), order[1]);

  got = SocketAddress::next("h");
  ASSERT_TRUE(got);
  EXPECT_EQ("h=" + got->ip.ToString(), order[1]);
  EXPECT_EQ(CacheText(), (std::vector<std::string>{order[2], order[0], order[1]}));

  std::vector<std::string> before = CacheText();
  EXPECT_FALSE(SocketAddress::next("nobody"));
  EXPECT_EQ(CacheText(), before);
}

TEST_F(CacheTest, AddPlacesAtRandomIndexNeverFrontAndRefusesDuplicates) {
  SocketAddress::AddCachedHost("a", IP("1.0.0.1"));  // empty cache: appended
  SocketAddress::AddCachedHost("a", IP("1.0.0.1"));  // duplicate: nothing
  EXPECT_EQ(SocketAddress::CacheSize(), 1);
  for (int i = 2; i <= 20; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> before = CacheText();
    srand48(i);
    size_t draw = static_cast<size_t>(lrand48()) % before.size();
    srand48(i);
    std::string name = "h" + std::to_string(i);
    SocketAddress::AddCachedHost(name, IP("2.0.0." + std::to_string(i)));
    std::vector<std::string> after = CacheText();
    size_t expected_index = draw == 0 ? before.size() : draw;
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[expected_index], name + "=2.0.0." + std::to_string(i));
    EXPECT_EQ(after[0], "a=1.0.0.1");
  }
}

TEST_F(CacheTest, RemoveAndClear) {
  SocketAddress::AddCachedHost("a", IP("1.0.0.1"));
  SocketAddress::AddCachedHost("a", IP("1.0.0.2"));
  SocketAddress::RemoveCachedHost(DNSCache{"a", IP("9.9.9.9")});
  EXPECT_EQ(SocketAddress::CacheSize(), 2);
  SocketAddress::RemoveCachedHost(DNSCache{"a", IP("1.0.0.1")});
  EXPECT_EQ(CacheText(), (std::vector<std::string>{"a=1.0.0.2"}));
  EXPECT_TRUE(SocketAddress::FindCachedHost("a", IP("1.0.0.2")));
  EXPECT_FALSE(SocketAddress::FindCachedHost("A", IP("1.0.0.2")));  // case-sensitive
  SocketAddress::clearCache();
  EXPECT_EQ(SocketAddress::CacheSize(), 0);
  EXPECT_EQ(SocketAddress::getRandomIndex(), 0);
}

TEST_F(CacheTest, StringToIPLiteralsNamesAndSeeding) {
  IPAddress ip;
  EXPECT_TRUE(SocketAddress::StringToIP("10.0.0.1", &ip, false));
  EXPECT_EQ(ip, IP("10.0.0.1"));
  EXPECT_FALSE(SocketAddress::StringToIP("game.test", &ip, false));
  EXPECT_TRUE(IPIsUnspec(ip));
  EXPECT_TRUE(FakeResolver::calls.empty());
  EXPECT_EQ(SocketAddress::CacheSize(), 0);

  FakeResolver::v4_answers = {"10.1.0.1", "10.1.0.2"};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SocketAddress::StringToIP("game.test", &ip, true));
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ip, IP("10.1.0.2"));  // the last of the list
  EXPECT_EQ(printed,
            "String To IP resolve game.test \n"
            "game.test resolved to 10.1.0.1\n"
            "game.test resolved to 10.1.0.2\n");
  EXPECT_EQ(SocketAddress::CacheSize(), 2);

  // A hit: no lookup, nothing printed, the first cached entry.
  FakeResolver::calls.clear();
  IPAddress first = SocketAddress::CacheSnapshot()[0].ip;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SocketAddress::StringToIP("game.test"), first);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(FakeResolver::calls.empty());
}

TEST_F(CacheTest, ClearWhileAnotherThreadRotatesAndReads) {
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      std::optional<DNSCache> e = SocketAddress::next("srv");
      if (e) {
        EXPECT_EQ(e->hostname, "srv");  // a whole copy, never torn
      }
      SocketAddress::FindCachedHost("srv");
      SocketAddress::CacheSize();
    }
  });
  for (int round = 0; round < 200; ++round) {
    SocketAddress::AddCachedHost("srv", IP("10.0.0.1"));
    SocketAddress::AddCachedHost("srv", IP("10.0.0.2"));
    SocketAddress::AddCachedHost("srv", IP("10.0.0.3"));
    SocketAddress::clearCache();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(SocketAddress::CacheSize(), 0);
}

TEST(SocketAddress, HostNameConstructorWithoutCacheLeavesAnyAddress) {
  SocketAddress addr("game.test", 5223, false);
  EXPECT_EQ(addr.hostname(), "game.test");
  EXPECT_EQ(addr.ipaddr(), IP("0.0.0.0"));
  EXPECT_EQ(addr.port(), 5223);
  EXPECT_FALSE(addr.IsUnresolvedIP());
  EXPECT_EQ(addr.ToString(), "game.test:5223");

  addr.SetIP(IPAddress());
  EXPECT_TRUE(addr.IsUnresolvedIP());
  SocketAddress set(IP("10.1.2.3"), 5223);
  EXPECT_EQ(set.ToString(), "10.1.2.3:5223");
  EXPECT_TRUE(set.ResolveIP(false, nullptr, true));
  EXPECT_EQ(set.ipaddr(), IP("10.1.2.3"));
  EXPECT_EQ(SocketAddress(IP("2001:db8::1"), 5222).ToString(), "2001:db8::1:5222");
}

TEST(SocketAddress, PredicatesTable) {
  struct Case {
    SocketAddress addr;
    bool loopback, complete, nil;
  } cases[] = {
      {SocketAddress(IP("127.0.0.1"), 1), true, true, false},
      {SocketAddress(IP("::1"), 1), true, true, false},
      {SocketAddress("localhost", 1, false), true, false, false},
      {SocketAddress(IP("127.0.0.2"), 0), false, false, false},
      {SocketAddress(), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addr.ToString());
    EXPECT_EQ(c.addr.IsLoopbackIP(), c.loopback);
    EXPECT_EQ(c.addr.IsComplete(), c.complete);
    EXPECT_EQ(c.addr.IsNil(), c.nil);
  }
}

TEST(SocketAddress, EqualityOrderAndHash) {
  SocketAddress a(IP("10.0.0.1"), 80), b(IP("10.0.0.1"), 81);
  EXPECT_TRUE(a < b);
  EXPECT_NE(a, b);
  SocketAddress h1("alpha", 80, false), h2("beta", 80, false);
  EXPECT_NE(h1, h2);  // any-address: host names decide
  EXPECT_TRUE(h1 < h2);
  EXPECT_TRUE(SocketAddress("al", 99, false) < h1);
  SocketAddress named = a;
  named.SetIP(IP("10.0.0.1"));
  EXPECT_EQ(SocketAddress(IP("10.0.0.1"), 80), named);
  EXPECT_EQ(a.Hash(), HashIP(IP("10.0.0.1")) ^ (80u * 65537u));
}

TEST(SocketAddress, SockAddrRoundTripsAndFromString) {
  SocketAddress a(IP("10.1.2.3"), 5222);
  sockaddr_in sa;
  a.ToSockAddr(&sa);
  SocketAddress b;
  ASSERT_TRUE(b.FromSockAddr(sa));
  EXPECT_EQ(b, a);
  SocketAddress v6(IP("::1"), 5);
  v6.ToSockAddr(&sa);
  EXPECT_EQ(sa.sin_family, 0);
  sockaddr_storage ss;
  EXPECT_EQ(v6.ToSockAddrStorage(&ss), 28u);
  EXPECT_EQ(a.ToSockAddrStorage(&ss), 16u);
  EXPECT_EQ(SocketAddress().ToSockAddrStorage(&ss), 0u);
  sa.sin_family = AF_INET6;
  EXPECT_FALSE(b.FromSockAddr(sa));
  EXPECT_EQ(SocketAddress::IPToString(INADDR_LOOPBACK), "127.0.0.1");

  SocketAddress parsed;
  EXPECT_FALSE(parsed.FromString("no-colon"));
  EXPECT_TRUE(parsed.FromString("10.0.0.9:5223"));
  EXPECT_EQ(parsed, SocketAddress(IP("10.0.0.9"), 5223));
  EXPECT_TRUE(parsed.FromString("10.0.0.9:junk"));
  EXPECT_EQ(parsed.port(), 0);
}

}  // namespace
}  // namespace talk_base
