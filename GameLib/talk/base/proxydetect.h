// Proxy settings for a URL, from a desktop browser's profile, and the
// matching of proxy bypass lists.
//
// The profiles are looked for in the folder set with SetBrowserProfileFolder,
// else under the user's home ($HOME/.mozilla/firefox); never elsewhere.
#pragma once

#include <map>
#include <string>

#include "GameLib/talk/base/proxyinfo.h"

namespace talk_base {

class Pathname;

// Names to values; Get hands back the default through a spare string.
class StringMap {
 public:
  void Add(const std::string& name, const std::string& value) { map_[name] = value; }
  const std::string& Get(const std::string& name, const std::string& def = "") const;
  bool IsSet(const std::string& name) const { return map_.count(name) != 0; }

 private:
  std::map<std::string, std::string> map_;
  mutable std::string default_;
};

// 0 for a Firefox agent, 1 for MSIE, 2 for any other (or null), 3 for "".
int GetAgent(const char* agent);

// Settings that need neither automatic configuration nor detection; false
// (type none) otherwise, or when no profile can be read.
bool GetProxySettingsForUrl(const char* agent, const char* url, ProxyInfo& proxy, bool long_operation = false);
bool GetSystemDefaultProxySettings(const char* agent, const char* url, ProxyInfo* proxy);
// Automatic configuration scripts are not supported: always false.
bool AutoDetectProxySettings(const char* agent, const char* url, ProxyInfo* proxy);

// The folder that holds the browser's "profiles.ini"; empty goes back to the
// user's home. Any thread, before the settings are read.
void SetBrowserProfileFolder(const std::string& folder);

bool GetFirefoxProfilePath(Pathname* path);
bool GetDefaultFirefoxProfile(Pathname* profile_path);
// Every "user_pref" line whose name begins with prefix, keyed without it.
bool ReadFirefoxPrefs(const Pathname& filename, const char* prefix, StringMap* settings);
bool GetFirefoxProxySettings(const char* url, ProxyInfo* proxy);

// Whether url is covered by one item of a sep-separated bypass list:
// ".domain" suffixes, wildcard host patterns, a.b.c.d[/bits] networks, each
// with an optional ":port".
bool ProxyListMatch(const char* url, const std::string& proxy_list, char sep);
bool ProxyItemMatch(const char* url, char* item, size_t len);

// The best "[kind=]host:port" entry of a list separated by blanks, ";" or
// tabs; true when one was found.
bool ParseProxy(const std::string& saddress, ProxyInfo* proxy);

// The first character of str that occurs in chs, or null.
const char* strchr(const char* str, const char* chs);
bool EndsWith(const std::string& a, const std::string& b);

}  // namespace talk_base
