#include "GameLib/talk/base/proxydetect.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "GameLib/talk/base/fileutils.h"
#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/pathutils.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/stringutils.h"
#include "GameLib/talk/base/url.h"

namespace talk_base {

namespace {

const size_t kMaxLineLength = 1024;
const size_t kMaxItemLength = 256;

std::mutex& ProfileFolderLock() {
  static std::mutex lock;
  return lock;
}

std::string& ProfileFolder() {
  static std::string folder;
  return folder;
}

bool ReadTextLine(StreamInterface* stream, std::string* line) {
  if (stream->ReadLine(line) != STREAM_SUCCESS) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

const std::string& StringMap::Get(const std::string& name, const std::string& def) const {
  auto it = map_.find(name);
  if (it != map_.end()) return it->second;
  default_ = def;
  return default_;
}

const char* strchr(const char* str, const char* chs) {
  for (; *str; ++str) {
    if (std::strchr(chs, *str)) return str;
  }
  return nullptr;
}

bool EndsWith(const std::string& a, const std::string& b) {
  return b.size() <= a.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}

int GetAgent(const char* agent) {
  if (!agent) return 2;
  if (std::strstr(agent, "Firefox")) return 0;
  if (std::strstr(agent, "MSIE")) return 1;
  if (*agent) return 2;
  return 3;
}

// --- bypass lists ---------------------------------------------------------------

bool ProxyItemMatch(const char* url, char* item, size_t len) {
  Url<char> purl(url);

  // An item ":port" part must agree with the URL's port.
  if (char* port = std::strchr(item, ':')) {
    *port++ = '\0';
    if (purl.port() != std::atol(port)) return false;
  }
  size_t item_len = std::strlen(item);

  int a, b, c, d, m;
  int match = std::sscanf(item, "%d.%d.%d.%d/%d", &a, &b, &c, &d, &m);
  if (match >= 4) {
    uint32_t ip = ((a & 0xFF) << 24) | ((b & 0xFF) << 16) | ((c & 0xFF) << 8) | (d & 0xFF);
    if (match < 5 || m > 32) {
      m = 32;
    } else if (m < 0) {
      m = 0;
    }
    uint32_t mask = (m == 0) ? 0 : (~0u) << (32 - m);
    SocketAddress addr(purl.host(), 0, true);
    if (addr.IsAnyIP() || addr.IsUnresolvedIP()) return false;
    return (addr.ip() & mask) == (ip & mask);
  }

  if (*item == '.') {
    // ".domain": hosts below it, in any case, but not the domain itself.
    const std::string& host = purl.host();
    return host.size() > item_len && ::strcasecmp(host.c_str() + host.size() - item_len, item) == 0;
  }

  return string_match(purl.host().c_str(), item);
}

bool ProxyListMatch(const char* url, const std::string& proxy_list, char sep) {
  const size_t BUFSIZE = kMaxItemLength;
  char buffer[BUFSIZE];
  const char* list = proxy_list.c_str();
  while (*list) {
    // Skip leading whitespace.
    if (std::isspace(static_cast<unsigned char>(*list))) {
      ++list;
      continue;
    }
    const char* start = list;
    const char* end = std::strchr(list, sep);
    if (end) {
      list = end + 1;
    } else {
      end = start + std::strlen(start);
      list = end;
    }
    while (end > start && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    size_t len = static_cast<size_t>(end - start);
    if (len >= BUFSIZE) continue;  // too long to be a host
    std::memcpy(buffer, start, len);
    buffer[len] = '\0';
    if (ProxyItemMatch(url, buffer, len)) return true;
  }
  return false;
}

// --- proxy lists ----------------------------------------------------------------

bool ParseProxy(const std::string& saddress, ProxyInfo* proxy) {
  const size_t kMaxAddressLength = kMaxLineLength;
  // Allow semicolon, space, or tab as an address separator.
  const char* const kAddressSeparator = " ;\t";

  ProxyType ptype;
  std::string host;
  uint16_t port;

  const char* address = saddress.c_str();
  while (*address) {
    size_t len;
    const char* start = address;
    if (const char* sep = strchr(address, kAddressSeparator)) {
      len = static_cast<size_t>(sep - address);
      address += len + 1;
      while (*address != '\0' && std::strchr(kAddressSeparator, *address)) address += 1;
    } else {
      len = std::strlen(address);
      address += len;
    }

    if (len == 0 || len > kMaxAddressLength - 1) continue;
    std::string buffer(start, len);

    std::string::size_type colon = buffer.rfind(':');
    if (colon == std::string::npos) continue;
    std::string port_text = buffer.substr(colon + 1);
    buffer.erase(colon);
    if (port_text.empty()) continue;
    char* end = nullptr;
    long value = std::strtol(port_text.c_str(), &end, 0);
    if (*end != '\0' || value < 0 || value > 65535) continue;
    port = static_cast<uint16_t>(value);

    std::string::size_type equals = buffer.find('=');
    if (equals != std::string::npos) {
      std::string kind = buffer.substr(0, equals);
      buffer.erase(0, equals + 1);
      if (::strcasecmp(kind.c_str(), "socks") == 0) {
        ptype = PROXY_SOCKS5;
      } else if (::strcasecmp(kind.c_str(), "https") == 0) {
        ptype = PROXY_HTTPS;
      } else {
        ptype = PROXY_UNKNOWN;
      }
    } else {
      ptype = PROXY_UNKNOWN;
    }
    host = buffer;

    if (Better(ptype, proxy->type)) {
      proxy->type = ptype;
      proxy->address.SetIP(host, true);
      proxy->address.SetPort(port);
    }
  }

  return proxy->type != PROXY_NONE;
}

// --- the browser's profile --------------------------------------------------------

void SetBrowserProfileFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(ProfileFolderLock());
  ProfileFolder() = folder;
}

bool GetFirefoxProfilePath(Pathname* path) {
  {
    std::lock_guard<std::mutex> guard(ProfileFolderLock());
    if (!ProfileFolder().empty()) {
      path->SetPathname(ProfileFolder(), "");
      return true;
    }
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return false;
  path->SetPathname(home, "");
  path->AppendFolder(".mozilla");
  path->AppendFolder("firefox");
  return true;
}

bool GetDefaultFirefoxProfile(Pathname* profile_path) {
  Pathname path;
  if (!GetFirefoxProfilePath(&path)) return false;

  Pathname ini(path.pathname(), "profiles.ini");
  std::unique_ptr<FileStream> fs(Filesystem::OpenFile(ini, "r"));
  if (!fs) return false;

  Pathname candidate;
  bool relative = true;
  std::string line;
  while (ReadTextLine(fs.get(), &line)) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      relative = true;
      candidate.clear();
    } else if (StartsWith(line, "IsRelative=") && line.size() >= 12) {
      relative = (line[11] != '0');
    } else if (StartsWith(line, "Path=") && line.size() >= 6) {
      if (relative) {
        candidate = path;
      } else {
        candidate.clear();
      }
      candidate.AppendFolder(line.substr(5));
    } else if (StartsWith(line, "Default=") && line.size() >= 9) {
      if (line[8] != '0' && !candidate.empty()) break;
    }
  }
  fs->Close();
  if (candidate.empty()) return false;
  profile_path->SetPathname(candidate.pathname());
  return true;
}

bool ReadFirefoxPrefs(const Pathname& filename, const char* prefix, StringMap* settings) {
  std::unique_ptr<FileStream> fs(Filesystem::OpenFile(filename, "r"));
  if (!fs) return false;

  const size_t prefix_len = std::strlen(prefix);
  std::string line;
  while (ReadTextLine(fs.get(), &line)) {
    if (line.empty() || line.size() > kMaxLineLength) continue;
    if (StartsWith(line, "#") || StartsWith(line, "/*") || StartsWith(line, " *")) continue;

    char buffer[kMaxLineLength];
    size_t copied = line.copy(buffer, kMaxLineLength - 1);
    buffer[copied] = '\0';

    int name_start = -1, name_end = -1, value_start = -1, value_end = -1, end = -1;
    std::sscanf(buffer, "user_pref(\"%n%*[^\"]%n\", %n%*[^)]%n);%n", &name_start, &name_end, &value_start,
                &value_end, &end);
    if (end < 0) continue;  // not a whole user_pref line

    std::string name(buffer + name_start, buffer + name_end);
    std::string value(buffer + value_start, buffer + value_end);
    if (value.size() >= 2 && value[0] == '"') value = value.substr(1, value.size() - 2);

    if (name.compare(0, prefix_len, prefix) == 0 && !value.empty()) {
      settings->Add(name.substr(prefix_len), value);
    }
  }
  fs->Close();
  return true;
}

bool GetFirefoxProxySettings(const char* url, ProxyInfo* proxy) {
  Pathname path;
  if (!GetDefaultFirefoxProfile(&path)) return false;

  StringMap settings;
  path.SetFilename("prefs.js");
  if (!ReadFirefoxPrefs(path, "network.proxy.", &settings)) return false;

  proxy->bypass_list = settings.Get("no_proxies_on", "localhost, 127.0.0.1");

  const std::string& type = settings.Get("type");
  if (type == "1") {
    // Manual settings, unless the URL is on the bypass list.
    if (!ProxyListMatch(url, proxy->bypass_list, ',')) {
      // The first kind that is set, unless one proxy serves every kind.
      struct Manual {
        const char* host;
        const char* port;
        ProxyType type;
      };
      static const Manual kShared = {"http", "http_port", PROXY_UNKNOWN};
      static const Manual kKinds[] = {
          {"socks", "socks_port", PROXY_SOCKS5}, {"ssl", "ssl_port", PROXY_HTTPS}, {"http", "http_port", PROXY_HTTPS}};
      const Manual* chosen = nullptr;
      if (settings.Get("share_proxy_settings") == "true") {
        chosen = &kShared;
      } else {
        for (const Manual& kind : kKinds) {
          if (settings.IsSet(kind.host)) {
            chosen = &kind;
            break;
          }
        }
      }
      std::string host, port;
      if (chosen) {
        proxy->type = chosen->type;
        host = settings.Get(chosen->host);
        port = settings.Get(chosen->port);
      }
      proxy->address.SetIP(host, true);
      proxy->address.SetPort(std::atoi(port.c_str()));
    }
  } else if (type == "2") {
    proxy->autoconfig_url = settings.Get("autoconfig_url");
  } else if (type == "4") {
    proxy->autodetect = true;
  }
  return true;
}

bool GetSystemDefaultProxySettings(const char* agent, const char* url, ProxyInfo* proxy) {
  return GetFirefoxProxySettings(url, proxy);
}

bool AutoDetectProxySettings(const char* agent, const char* url, ProxyInfo* proxy) { return false; }

bool GetProxySettingsForUrl(const char* agent, const char* url, ProxyInfo& proxy, bool long_operation) {
  (void)GetAgent(agent);
  if (!GetFirefoxProxySettings(url, &proxy)) return false;
  if (proxy.autodetect || !proxy.autoconfig_url.empty()) {
    proxy.type = PROXY_NONE;
    return false;
  }
  return true;
}

}  // namespace talk_base
