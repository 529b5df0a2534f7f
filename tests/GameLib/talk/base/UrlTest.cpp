/*
 * Checks how a URL string is split into host, port, scheme flag, path and query, and how those
 * parts are printed again. The table compares each accessor for one input per row, refused inputs
 * included. Two more tests cover parsing into an object that already holds a URL and building one
 * from path, host and port.
 */
#include "GameLib/talk/base/url.h"

#include <gtest/gtest.h>

namespace talk_base {
namespace {

// printed can differ from text: the scheme is lowercased, a default port is dropped, a missing
// path becomes "/" and a fragment disappears. The host keeps its case.
struct UrlCase {
  const char* text;
  std::string host;
  uint16_t port;
  bool secure;
  std::string path;
  std::string query;
  std::string printed;
};

TEST(UrlTest, ParseAndPrintTable) {
  // The default port depends on the scheme: 443 is dropped for https but printed for http. Ports
  // are kept in 16 bits, so 70000 becomes 70000 - 65536 = 4464. Refused input leaves the cleared
  // state: empty host, port 80, path "/", not secure.
  const UrlCase kCases[] = {
      {"HTTPS://Game.example.org:8443/a/b?x=1&y=2", "Game.example.org", 8443, true, "/a/b",
       "?x=1&y=2", "https://Game.example.org:8443/a/b?x=1&y=2"},
      {"http://host", "host", 80, false, "/", "", "http://host/"},
      {"https://host:443/p", "host", 443, true, "/p", "", "https://host/p"},
      {"http://host:443/p", "host", 443, false, "/p", "", "http://host:443/p"},
      {"http://host:80/p", "host", 80, false, "/p", "", "http://host/p"},
      {"http://host:/p", "host", 0, false, "/p", "", "http://host:0/p"},
      {"http://host:70000/", "host", 70000 & 0xFFFF, false, "/", "", "http://host:4464/"},
      // The host ends at "?" and "#", so neither can smuggle another host in.
      {"http://trusted.example?q=1", "trusted.example", 80, false, "/", "?q=1",
       "http://trusted.example/?q=1"},
      {"http://evil.example#.trusted.example/", "evil.example", 80, false, "/", "",
       "http://evil.example/"},
      {"http://host/p?q#frag", "host", 80, false, "/p", "?q", "http://host/p?q"},
      {"http://host?q/still-query", "host", 80, false, "/", "?q/still-query",
       "http://host/?q/still-query"},
      // User-info is refused: the whole URL is cleared.
      {"http://trusted.example@evil.example/", "", 80, false, "/", "", "http:///"},
      {"https://user:pw@host/", "", 80, false, "/", "", "http:///"},
      {"http://evil.example\\.trusted.example/", "", 80, false, "/", "", "http:///"},
      {"ftp://host/", "", 80, false, "/", "", "http:///"},
      {"", "", 80, false, "/", "", "http:///"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Url<char> url(c.text);
    EXPECT_EQ(c.host, url.host());
    EXPECT_EQ(c.port, url.port());
    EXPECT_EQ(c.secure, url.secure());
    EXPECT_EQ(c.path, url.path());
    EXPECT_EQ(c.query, url.query());
    EXPECT_EQ(c.printed, url.url());
    // The query carries its own "?", so plain joining gives the full path.
    EXPECT_EQ(c.path + c.query, url.full_path());
  }
}

TEST(UrlTest, ParsingAgainForgetsTheOldValue) {
  // Every part differs from its cleared value, so anything left over from this URL would show
  // after the unsupported scheme is refused.
  Url<char> url("https://a.example:1/x?y");
  url.set_url("gopher://b");
  EXPECT_EQ("", url.host());
  EXPECT_EQ(80, url.port());
  EXPECT_EQ("/", url.path());
  EXPECT_EQ("", url.query());
  EXPECT_FALSE(url.secure());
  EXPECT_FALSE(url.valid());
}

TEST(UrlTest, PathHostPortConstructor) {
  // No scheme is passed: port 443 alone makes the URL secure, and 8080 leaves it plain. The path
  // argument is split at "?".
  Url<char> secure("/p?q", "host", 443);
  EXPECT_TRUE(secure.secure());
  EXPECT_EQ("/p", secure.path());
  EXPECT_EQ("?q", secure.query());
  EXPECT_EQ("https://host/p?q", secure.url());
  // An empty path becomes "/", as it does when parsing.
  Url<char> plain("", "host", 8080);
  EXPECT_FALSE(plain.secure());
  EXPECT_EQ("/", plain.path());
  EXPECT_EQ("host:8080", plain.address());
}

}  // namespace
}  // namespace talk_base
