/*
 * Checks parsing, printing, ordering, classification and masking of IP addresses, then host name
 * lookup. Most of the address checks start from text turned into an address by the IP() helper, so
 * they rely on the parser that the first test covers. The lookup tests share a fixture holding a
 * fake resolver: they plant answers or a failure in its static fields, call ResolveHostname, and
 * then read its call log to see which families were asked and how often.
 */
#include "GameLib/talk/base/ipaddress.h"

#include "tests/GameLib/talk/base/FakeResolverTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace talk_base {
namespace {

// A bad literal marks the test as failed but does not stop it, so the text is added to the message
// to find the culprit.
IPAddress IP(const std::string& text) {
  IPAddress ip;
  EXPECT_TRUE(IPFromString(text, &ip)) << text;
  return ip;
}

TEST(IPAddress, ParseAndPrintTable) {
  struct Case {
    const char* text;
    bool ok;
    int family;
    const char* printed;
  } cases[] = {
      {"10.1.2.3", true, AF_INET, "10.1.2.3"},
      {"0.0.0.0", true, AF_INET, "0.0.0.0"},
      {"fe80::1", true, AF_INET6, "fe80::1"},
      {"2001:db8:0:0:0:0:0:1", true, AF_INET6, "2001:db8::1"},
      {"::ffff:1.2.3.4", true, AF_INET6, "::ffff:1.2.3.4"},
      {"example.org", false, AF_UNSPEC, ""},
      {"1.2.3", false, AF_UNSPEC, ""},
      {"", false, AF_UNSPEC, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IPAddress ip(0x01020304u);
    EXPECT_EQ(IPFromString(c.text, &ip), c.ok);
    EXPECT_EQ(ip.family(), c.family);
    EXPECT_EQ(ip.ToString(), c.printed);
  }
  EXPECT_FALSE(IPFromString("1.2.3.4", nullptr));
}

// Here a failed parse must leave the output as it was, both address and flags, unlike the plain
// IPAddress overload, which clears it. The flags are printed in hexadecimal after the address.
TEST(IPAddress, InterfaceAddressParseLeavesOutputOnFailure) {
  InterfaceAddress out(IP("9.9.9.9"), 3);
  EXPECT_FALSE(IPFromString("nope", 5, &out));
  EXPECT_EQ(out, InterfaceAddress(IP("9.9.9.9"), 3));
  EXPECT_TRUE(IPFromString("fe80::2", 5, &out));
  EXPECT_EQ(out.ipv6_flags(), 5);
  std::ostringstream os;
  os << out;
  EXPECT_EQ(os.str(), "fe80::2|flags:0x5");
}

TEST(IPAddress, EqualityAndOrder) {
  EXPECT_EQ(IPAddress(), IPAddress());
  // An IPv4 address and its mapped IPv6 form are different values until one of them is converted
  // by Normalized() or AsIPv6Address().
  EXPECT_NE(IP("1.2.3.4"), IP("::ffff:1.2.3.4"));
  EXPECT_EQ(IP("::ffff:1.2.3.4").Normalized(), IP("1.2.3.4"));
  EXPECT_EQ(IP("1.2.3.4").AsIPv6Address(), IP("::ffff:1.2.3.4"));
  // Family is compared before value: unspecified comes before IPv4 and IPv4 before IPv6, so even
  // the highest IPv4 address is less than "::".
  EXPECT_TRUE(IPAddress() < IP("255.255.255.255"));
  EXPECT_TRUE(IP("255.255.255.255") < IP("::"));
  EXPECT_TRUE(IP("9.0.0.1") < IP("10.0.0.0"));
  EXPECT_TRUE(IP("10.0.0.0") > IP("9.0.0.1"));
  EXPECT_FALSE(IP("10.0.0.0") > IP("10.0.0.0"));
  EXPECT_TRUE(IP("fe80::1") < IP("fe80::2"));
  EXPECT_EQ(IPAddress().ToString(), "");
  // The hidden form drops the last octet of an IPv4 address and keeps the first three groups of an
  // IPv6 one.
  EXPECT_EQ(IP("10.1.2.3").ToSensitiveString(), "10.1.2.x");
  EXPECT_EQ(IP("2001:db8:1:2::5").ToSensitiveString(), "2001:db8:1:x:x:x:x:x");
  EXPECT_EQ(IP("10.1.2.3").v4AddressAsHostOrderInteger(), 0x0A010203u);
  EXPECT_EQ(IPAddress(0x0A010203u), IP("10.1.2.3"));
}

TEST(IPAddress, ClassifiersTable) {
  struct Case {
    const char* text;
    bool any, loopback, priv;
  } cases[] = {
      {"0.0.0.0", true, false, false},        {"::", true, false, false},
      {"::ffff:0.0.0.0", true, false, false}, {"127.0.0.1", false, true, true},
      {"127.0.0.2", false, false, true},      {"::1", false, true, true},
      {"10.9.9.9", false, false, true},       {"172.16.0.1", false, false, true},
      {"172.32.0.1", false, false, false},    {"192.168.1.1", false, false, true},
      {"169.254.3.3", false, false, true},    {"8.8.8.8", false, false, false},
      {"fe80::1", false, false, true},        {"2001:db8::1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IPAddress ip = IP(c.text);
    EXPECT_EQ(IPIsAny(ip), c.any);
    EXPECT_EQ(IPIsLoopback(ip), c.loopback);
    EXPECT_EQ(IPIsPrivate(ip), c.priv);
  }
  EXPECT_TRUE(IPIsUnspec(IPAddress()));
  EXPECT_FALSE(IPIsAny(IPAddress()));
  EXPECT_EQ(HashIP(IPAddress()), 0u);
  // Only the last 32-bit word of ::1 is non-zero. It holds 1 in network order, and the hash must
  // equal that word.
  EXPECT_EQ(HashIP(IP("::1")), static_cast<size_t>(htonl(1)));
}

// A higher number means a more preferred address. A mapped address ranks with IPv4 at 30, below
// ordinary IPv6 at 40, and the 6to4 (2002::) and Teredo (2001:0::) tunnel prefixes rank below
// both. The unspecified address gets 0, under every row in the table.
TEST(IPAddress, PrefixTestsAndPrecedence) {
  struct Case {
    const char* text;
    int precedence;
  } cases[] = {
      {"1.2.3.4", 30},      {"::1", 60},        {"fd00::1", 50},   {"::ffff:1.2.3.4", 30},
      {"2002::1", 20},      {"2001:0::5", 10},  {"::1.2.3.4", 1},  {"fec0::1", 1},
      {"3ffe::1", 1},       {"2a00::1", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IPAddressPrecedence(IP(c.text)), c.precedence);
  }
  EXPECT_EQ(IPAddressPrecedence(IPAddress()), 0);
  EXPECT_TRUE(IPIsLinkLocal(IP("fe80::9")));
  // An interface part made from a MAC address has ff:fe in its middle: 00:11:22:33:44:55 becomes
  // 0211:22ff:fe33:4455, with one bit of the first byte flipped.
  EXPECT_TRUE(IPIsMacBased(IP("fe80::0211:22ff:fe33:4455")));
  EXPECT_FALSE(IPIsMacBased(IP("fe80::1")));
  EXPECT_TRUE(IPIsV4Mapped(IP("::ffff:1.2.3.4")));
}

// The cuts fall inside a byte as well as on word edges. For 23 bits the third octet keeps 7 bits,
// so 5 (00000101) becomes 4. For 36 bits only the top 4 bits of f001 remain, giving f000. Lengths
// 0 and 32 matter because shifting a 32-bit word by its full width is undefined in C++.
TEST(IPAddress, TruncateTable) {
  struct Case {
    const char* in;
    int bits;
    const char* out;  // null: unspecified
  } cases[] = {
      {"192.168.5.77", 16, "192.168.0.0"},
      {"192.168.5.77", 32, "192.168.5.77"},
      {"192.168.5.77", 0, "0.0.0.0"},
      {"192.168.5.77", 23, "192.168.4.0"},
      {"192.168.5.77", -1, nullptr},
      {"2001:db8:1:2:3:4:5:6", 64, "2001:db8:1:2::"},
      {"2001:db8:1:2:3:4:5:6", 128, "2001:db8:1:2:3:4:5:6"},
      {"2001:db8:1:2:3:4:5:6", 0, "::"},
      {"2001:db8:f001:2:3:4:5:6", 36, "2001:db8:f000::"},
      {"2001:db8:1:2:3:4:5:6", 96, "2001:db8:1:2:3:4::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << "/" << c.bits);
    IPAddress got = TruncateIP(IP(c.in), c.bits);
    if (c.out)
      EXPECT_EQ(got, IP(c.out));
    else
      EXPECT_TRUE(IPIsUnspec(got));
  }
  EXPECT_TRUE(IPIsUnspec(TruncateIP(IPAddress(), 8)));
}

TEST(IPAddress, CountMaskBitsTable) {
  struct Case {
    const char* mask;
    int bits;
  } cases[] = {
      {"255.255.255.0", 24}, {"0.0.0.0", 0},       {"255.255.255.255", 32},
      {"255.0.255.0", 24},   {"255.255.128.0", 17}, {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128},
      {"ffff:ffff:ffff:ffff::", 64}, {"ffff:ffff:fff0::", 44}, {"::", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(CountIPMaskBits(IP(c.mask)), c.bits);
  }
  EXPECT_EQ(CountIPMaskBits(IPAddress()), 0);
  EXPECT_EQ(GetLoopbackIP(AF_INET6), IP("::1"));
  EXPECT_EQ(GetAnyIP(AF_INET), IP("0.0.0.0"));
  EXPECT_TRUE(IPIsUnspec(GetAnyIP(12345)));
}

// gtest builds a new fixture for each test, so the resolver member is constructed and destroyed
// around every one of them.
class ResolveHostnameTest : public testing::Test {
  ScopedFakeResolver resolver_;
};

TEST_F(ResolveHostnameTest, IPv4OnlyAskedOnceAndKeepsDuplicates) {
  FakeResolver::v4_answers = {"10.0.0.1", "10.0.0.1", "10.0.0.2"};
  FakeResolver::v6_answers = {"2001:db8::1"};
  // The old entry must be gone afterwards, since the answers replace the list instead of being
  // appended to it. The planted IPv6 answer must not show up, because a successful IPv4 lookup
  // ends the search.
  std::vector<IPAddress> list{IP("1.1.1.1")};
  EXPECT_EQ(ResolveHostname("game.test", &list, AF_INET), 0);
  EXPECT_EQ(list, (std::vector<IPAddress>{IP("10.0.0.1"), IP("10.0.0.1"), IP("10.0.0.2")}));
  ASSERT_EQ(FakeResolver::calls.size(), 1u);
  EXPECT_EQ(FakeResolver::calls[0].family, AF_INET);
  EXPECT_EQ(FakeResolver::calls[0].flags, AI_ADDRCONFIG);
}

// No IPv4 answer is planted, so the first lookup fails and a second one asks for IPv6. The caller
// gets 0 and an IPv6 address although it asked for AF_INET.
TEST_F(ResolveHostnameTest, FailedIPv4LookupRetriesOnceForIPv6) {
  FakeResolver::v6_answers = {"2001:db8::7"};
  std::vector<IPAddress> list;
  EXPECT_EQ(ResolveHostname("v6only.test", &list, AF_INET), 0);
  EXPECT_EQ(list, (std::vector<IPAddress>{IP("2001:db8::7")}));
  ASSERT_EQ(FakeResolver::calls.size(), 2u);
  EXPECT_EQ(FakeResolver::calls[1].family, AF_INET6);
}

TEST_F(ResolveHostnameTest, UnknownNameGivesIPv6ErrorAfterTwoLookups) {
  FakeResolver::failure = EAI_NONAME;
  std::vector<IPAddress> list{IP("1.1.1.1")};
  EXPECT_EQ(ResolveHostname("nowhere.test", &list, AF_INET), EAI_NONAME);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(FakeResolver::calls.size(), 2u);

  // The log grows with each lookup, so it is cleared before counting again. A request for IPv6 has
  // no other family to fall back on and makes one call.
  FakeResolver::calls.clear();
  EXPECT_EQ(ResolveHostname("nowhere.test", &list, AF_INET6), EAI_NONAME);
  EXPECT_EQ(FakeResolver::calls.size(), 1u);

  FakeResolver::calls.clear();
  // A null list is refused with -1 before the resolver is asked.
  EXPECT_EQ(ResolveHostname("nowhere.test", nullptr, AF_INET), -1);
  EXPECT_TRUE(FakeResolver::calls.empty());
}

}  // namespace
}  // namespace talk_base
