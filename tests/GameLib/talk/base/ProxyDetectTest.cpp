/*
 * Tests how proxy settings are found in a browser profile, how URLs are matched against bypass
 * lists and how proxy strings are parsed. The profile tests write profiles.ini and prefs.js into a
 * fake home and then run a lookup, which finds the profile, reads its network.proxy preferences
 * and fills a ProxyInfo. The other tests need no files and work from tables and direct calls. A
 * false result does not always mean an untouched ProxyInfo, since the automatic modes leave their
 * findings in it.
 */
#include "GameLib/talk/base/proxydetect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameLib/talk/base/pathutils.h"
#include "tests/GameLib/talk/base/ProxyTestSupport.h"

namespace talk_base {
namespace {

// A fake home with the browser's profile folder in it.
class BrowserProfileTest : public testing::Test {
 protected:
  std::string ProfilesFolder() const { return home_.ProfilesFolder(); }
  void WriteFile(const std::string& path, const std::string& text) { home_.WriteFile(path, text); }

  // One default profile with the given proxy preferences.
  void WriteProfile(const std::vector<std::string>& prefs) {
    std::string text = "# Mozilla User Preferences\n\n";
    // An entry starts inside the quoted name and stops before the closing bracket, so type", 1
    // becomes user_pref("network.proxy.type", 1); in the file.
    for (const std::string& p : prefs) text += "user_pref(\"network.proxy." + p + ");\n";
    home_.WriteProfile(text);
  }

  FakeBrowserHome home_;
};

TEST_F(BrowserProfileTest, ManualSettingsPickTheProxyInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> prefs;
    ProxyType type;
    std::string address;
  };
  // Both socks and ssl win over http when each has its own address. Shared settings make the http
  // address serve for everything and leave the type PROXY_UNKNOWN. An ssl and a plain http proxy
  // both come out as PROXY_HTTPS, and type 0 switches the proxy off even though an address is
  // present.
  const Case cases[] = {
      {"socks before http",
       {"type\", 1", "http\", \"127.0.0.2\"", "http_port\", 3128", "socks\", \"127.0.0.3\"", "socks_port\", 1080"},
       PROXY_SOCKS5, "127.0.0.3:1080"},
      {"shared settings win",
       {"type\", 1", "share_proxy_settings\", true", "http\", \"127.0.0.2\"", "http_port\", 3128",
        "socks\", \"127.0.0.3\"", "socks_port\", 1080"},
       PROXY_UNKNOWN, "127.0.0.2:3128"},
      {"ssl before http",
       {"type\", 1", "http\", \"127.0.0.2\"", "http_port\", 3128", "ssl\", \"127.0.0.4\"", "ssl_port\", 443"},
       PROXY_HTTPS, "127.0.0.4:443"},
      {"http alone", {"type\", 1", "http\", \"127.0.0.2\"", "http_port\", 8080"}, PROXY_HTTPS, "127.0.0.2:8080"},
      {"no proxy", {"type\", 0", "http\", \"127.0.0.2\"", "http_port\", 8080"}, PROXY_NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProfile(c.prefs);
    ProxyInfo proxy;
    ASSERT_TRUE(GetProxySettingsForUrl("agent", "http://192.0.2.1:5222/", proxy));
    EXPECT_EQ(c.type, proxy.type);
    if (!c.address.empty()) {
      EXPECT_EQ(c.address, proxy.address.ToString());
    }
    // None of these profiles sets no_proxies_on, so each case ends up with the default list.
    EXPECT_EQ("localhost, 127.0.0.1", proxy.bypass_list);
  }
}

TEST_F(BrowserProfileTest, BypassedUrlAndAutomaticModesSetNoProxy) {
  WriteProfile({"type\", 1", "http\", \"127.0.0.2\"", "http_port\", 8080", "no_proxies_on\", \".corp.test, 192.0.2.0/24\""});
  ProxyInfo bypassed;
  ASSERT_TRUE(GetProxySettingsForUrl("agent", "http://192.0.2.7/", bypassed));
  EXPECT_EQ(PROXY_NONE, bypassed.type);
  EXPECT_EQ(".corp.test, 192.0.2.0/24", bypassed.bypass_list);

  WriteProfile({"type\", 2", "autoconfig_url\", \"http://127.0.0.1/proxy.pac\""});
  ProxyInfo pac;
  // No proxy is settled in this mode, so the call returns false, but the script's address is kept
  // for the caller.
  EXPECT_FALSE(GetProxySettingsForUrl("agent", "http://192.0.2.1/", pac));
  EXPECT_EQ("http://127.0.0.1/proxy.pac", pac.autoconfig_url);
  EXPECT_EQ(PROXY_NONE, pac.type);

  WriteProfile({"type\", 4"});
  ProxyInfo detect;
  EXPECT_FALSE(GetProxySettingsForUrl("agent", "http://192.0.2.1/", detect));
  EXPECT_TRUE(detect.autodetect);
  EXPECT_FALSE(AutoDetectProxySettings("agent", "http://192.0.2.1/", &detect));
}

TEST_F(BrowserProfileTest, MissingHomeOrFilesLeaveTheProxyUntouched) {
  ProxyInfo proxy;
  // This marker shows whether a failed lookup writes to the caller's object.
  proxy.bypass_list = "untouched";
  EXPECT_FALSE(GetFirefoxProxySettings("http://192.0.2.1/", &proxy));  // no profiles.ini

  // The section now names a profile whose folder has no prefs.js, so the lookup gets one step
  // further and still has to fail.
  WriteFile(ProfilesFolder() + "profiles.ini", "[Profile0]\nPath=gone\n");
  EXPECT_FALSE(GetFirefoxProxySettings("http://192.0.2.1/", &proxy));  // no prefs.js
  EXPECT_EQ("untouched", proxy.bypass_list);

  ::unsetenv("HOME");
  Pathname path;
  EXPECT_FALSE(GetFirefoxProfilePath(&path));
}

TEST_F(BrowserProfileTest, ProfileFolderSettingReplacesTheHome) {
  const std::string other = home_.path() + "elsewhere/";
  WriteFile(other + "profiles.ini", "[Profile0]\nIsRelative=1\nPath=p\n");
  WriteFile(other + "p/prefs.js", "user_pref(\"network.proxy.type\", 4);\n");
  // HOME is removed right after this, so the success below can only come from the folder set here.
  SetBrowserProfileFolder(other);
  ::unsetenv("HOME");
  ProxyInfo proxy;
  // This function reports success for type 4 once the preferences are read, whereas
  // GetProxySettingsForUrl returns false for the same mode.
  EXPECT_TRUE(GetFirefoxProxySettings("http://192.0.2.1/", &proxy));
  EXPECT_TRUE(proxy.autodetect);
}

TEST_F(BrowserProfileTest, DefaultProfileIsTheMarkedOneElseTheLast) {
  const std::string abs = home_.path() + "absolute-profile";
  struct Case {
    const char* name;
    std::string ini;
    std::string expected;
  };
  // Default=1 wins even if another profile follows, while Default=0 is no mark and leaves the
  // choice to the last section. A missing IsRelative counts as relative, so the path is joined to
  // the profiles folder, and IsRelative=0 takes it as it stands. The result ends in a slash in
  // each case.
  const Case cases[] = {
      {"marked default",
       "[Profile0]\nPath=first\nDefault=1\n\n[Profile1]\nPath=second\n", ProfilesFolder() + "first/"},
      {"last without a default", "[Profile0]\nPath=first\n[Profile1]\nPath=second\nDefault=0\n",
       ProfilesFolder() + "second/"},
      {"absolute path", "[Profile0]\nIsRelative=0\nPath=" + abs + "\nDefault=1\n", abs + "/"},
      {"windows line ends", "[Profile0]\r\nIsRelative=1\r\nPath=crlf\r\nDefault=1\r\n", ProfilesFolder() + "crlf/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(ProfilesFolder() + "profiles.ini", c.ini);
    Pathname profile;
    ASSERT_TRUE(GetDefaultFirefoxProfile(&profile));
    EXPECT_EQ(c.expected, profile.pathname());
  }
  WriteFile(ProfilesFolder() + "profiles.ini", "[General]\nStartWithLastProfile=1\n");
  Pathname none;
  EXPECT_FALSE(GetDefaultFirefoxProfile(&none));
}

TEST_F(BrowserProfileTest, PreferenceLinesAreReadByForm) {
  // A line counts only if it starts with user_pref and is complete. Comment lines in three styles,
  // a missing closing bracket, the plain pref form and a value of 1100 characters are all passed
  // over, without stopping the lines around them from being read.
  WriteFile(home_.path() + "prefs.js",
            "# comment user_pref(\"p.hash\", 1);\n"
            "/* user_pref(\"p.block\", 1);\n"
            " * user_pref(\"p.star\", 1);\n"
            "user_pref(\"p.quoted\", \"value with spaces\");\n"
            "user_pref(\"p.number\", 8080);\n"
            "user_pref(\"p.empty\", \"\");\n"
            "user_pref(\"p.broken\", 1\n"
            "user_pref(\"other.name\", 1);\n"
            "pref(\"p.notuser\", 1);\n"
            "user_pref(\"p.long\", \"" +
                std::string(1100, 'x') + "\");\n");
  StringMap prefs;
  // The prefix selects the preferences and is cut from the stored names: p.quoted is found as
  // quoted, and other.name is left out.
  ASSERT_TRUE(ReadFirefoxPrefs(Pathname(home_.path() + "prefs.js"), "p.", &prefs));
  EXPECT_EQ("value with spaces", prefs.Get("quoted"));
  EXPECT_EQ("8080", prefs.Get("number"));
  for (const char* absent : {"hash", "block", "star", "empty", "broken", "notuser", "long", "other.name"}) {
    SCOPED_TRACE(absent);
    // An empty quoted value is not stored either, so it cannot be told from a preference that is
    // missing.
    EXPECT_FALSE(prefs.IsSet(absent));
  }
  EXPECT_EQ("fallback", prefs.Get("missing", "fallback"));
  EXPECT_FALSE(ReadFirefoxPrefs(Pathname(home_.path() + "nope.js"), "p.", &prefs));
}

TEST(ProxyBypassTest, ListMatchingTable) {
  struct Case {
    const char* url;
    std::string list;
    bool match;
  };
  const std::string host255 = std::string(250, 'a') + ".test";  // 255 characters
  const std::string host256 = std::string(251, 'a') + ".test";
  const Case cases[] = {
      {"http://www.example.test/", ".example.test", true},
      {"http://WWW.Example.TEST/x", ".example.test", true},
      {"http://example.test/", ".example.test", false},  // not the bare domain
      {"http://badexample.test/", ".example.test", false},
      {"https://a.example.test:8443/", ".example.test:8443", true},
      {"https://a.example.test/", ".example.test:8443", false},
      {"http://a.example.test/", ".example.test:80", true},
      {"http://127.0.0.1/", "127.0.0.0/8", true},
      {"http://127.1.2.3:99/", "127.0.0.0/8", true},
      {"http://128.0.0.1/", "127.0.0.0/8", false},
      {"http://127.0.0.1/", "127.0.0.1", true},
      {"http://127.0.0.2/", "127.0.0.1", false},  // no prefix: the whole address
      {"http://10.1.2.3/", "10.0.0.0/33", false},  // above 32 means 32
      {"http://10.1.2.3/", "0.0.0.0/0", true},
      {"http://10.1.2.3/", "10.1.2.0/-4", true},  // negative means 0
      {"http://192.0.2.9/", "192.0.2.0/24:80", true},
      {"http://192.0.2.9:81/", "192.0.2.0/24:80", false},
      {"http://host.test/", "  host.test  ,other.test", true},
      {"http://other.test/", "host.test,\tother.test\t", true},
      {"http://h.sub.test/", "*.test", true},
      {"http://h.test/", "h.*", true},
      {"http://h.test/", "x.*, *.other", false},
      {"http://localhost/", "localhost, 127.0.0.1", true},
      {"http://127.0.0.1:8080/", "localhost, 127.0.0.1", true},
      {"http://10.0.0.1/", "localhost, 127.0.0.1", false},
      {"http://10.0.0.1/", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " in [" + c.list + "]");
    // The list is split at the given delimiter, and blanks and tabs around an item are dropped. An
    // empty list matches nothing.
    EXPECT_EQ(c.match, ProxyListMatch(c.url, c.list, ','));
  }
  // Items of 256 characters or more never match, even their own host.
  EXPECT_TRUE(ProxyListMatch(("http://" + host255 + "/").c_str(), host255, ','));
  EXPECT_FALSE(ProxyListMatch(("http://" + host256 + "/").c_str(), host256, ','));
}

TEST(ProxyParseTest, BestEntryWins) {
  struct Case {
    const char* text;
    bool found;
    ProxyType type;
    const char* address;
  };
  // The best type wins wherever it stands in the text, so socks beats https in either order. An
  // entry with no name or with ftp gives PROXY_UNKNOWN. Ports follow the C number forms: 0x50 is
  // 80 and 010 is octal for 8, while letters after the digits, as in 80abc, spoil the entry.
  const Case cases[] = {
      {"https=127.0.0.2:443 socks=127.0.0.3:1080", true, PROXY_SOCKS5, "127.0.0.3:1080"},
      {"socks=127.0.0.3:1080;https=127.0.0.2:443", true, PROXY_SOCKS5, "127.0.0.3:1080"},
      {"127.0.0.5:3128\tHTTPS=127.0.0.2:443", true, PROXY_HTTPS, "127.0.0.2:443"},
      {"127.0.0.5:0x50", true, PROXY_UNKNOWN, "127.0.0.5:80"},
      {"ftp=127.0.0.5:010", true, PROXY_UNKNOWN, "127.0.0.5:8"},
      {"127.0.0.5:80abc", false, PROXY_NONE, ""},
      {"no-port-here", false, PROXY_NONE, ""},
      {"", false, PROXY_NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProxyInfo proxy;
    EXPECT_EQ(c.found, ParseProxy(c.text, &proxy));
    // The type is checked for failed parses too, which must leave PROXY_NONE.
    EXPECT_EQ(c.type, proxy.type);
    if (c.found) {
      EXPECT_EQ(c.address, proxy.address.ToString());
    }
  }
}

TEST(ProxyParseTest, NamesAgentsAndRanks) {
  EXPECT_STREQ("none", ProxyToString(PROXY_NONE));
  EXPECT_STREQ("https", ProxyToString(PROXY_HTTPS));
  EXPECT_STREQ("socks5", ProxyToString(PROXY_SOCKS5));
  EXPECT_STREQ("unknown", ProxyToString(PROXY_UNKNOWN));
  EXPECT_TRUE(Better(PROXY_SOCKS5, PROXY_HTTPS));
  EXPECT_TRUE(Better(PROXY_HTTPS, PROXY_UNKNOWN));
  EXPECT_TRUE(Better(PROXY_UNKNOWN, PROXY_NONE));
  // The ranking is strict, so a type does not beat itself.
  EXPECT_FALSE(Better(PROXY_HTTPS, PROXY_HTTPS));

  // Firefox takes precedence: this text names MSIE as well and still gives 0.
  EXPECT_EQ(0, GetAgent("Mozilla/5.0 Firefox/3.0 MSIE"));
  EXPECT_EQ(1, GetAgent("Mozilla/4.0 (compatible; MSIE 6.0)"));
  EXPECT_EQ(2, GetAgent("game/1.0"));
  // Null and empty text differ: null gives the same 2 as an unrecognised name, and empty text
  // gives 3.
  EXPECT_EQ(2, GetAgent(nullptr));
  EXPECT_EQ(3, GetAgent(""));

  EXPECT_TRUE(EndsWith("host.test", ".test"));
  // The suffix is longer than the text here, which must give a plain false.
  EXPECT_FALSE(EndsWith("test", "host.test"));
  const char* text = "host:80;x";
  // Unlike the C function of that name, this overload takes a set of characters and finds the
  // first place where one of them occurs. In "host:80;x" the colon at index 4 comes before the
  // semicolon at 7.
  EXPECT_EQ(text + 4, strchr(text, ";:"));
  EXPECT_EQ(nullptr, strchr(text, "#"));
}

}  // namespace
}  // namespace talk_base
