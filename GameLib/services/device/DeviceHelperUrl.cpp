// URL placeholders and the maker's-host test. Placeholders carry device and
// session facts (the login secret among them), so they are filled only in
// URLs whose strictly parsed host is one of the maker's, and nothing here
// writes a URL or a value to the log.
#include <utility>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/talk/base/url.h"
#include "GameLib/talk/base/urlencode.h"

namespace zorva {
namespace {

// Settings of the build: hosts that match exactly (letter case ignored), and
// parent domains whose subdomains match (the parent in the letter case of
// this list).
const char* const kExactHosts[] = {"zorva.example", "tivoka.example", "zorvagames.example"};
const char* const kParentDomains[] = {"zorva.example", "tivoka.example", "zorvacdn.example"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A host name is letters, digits, hyphens and dots; anything else (a
// backslash that a browser reads as a slash, an escape, a space) is refused
// rather than guessed at.
bool isPlainHostName(const std::string& host) {
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return !host.empty();
}

bool endsWithSubdomainOf(const std::string& host, const std::string& parent) {
  if (host.size() <= parent.size() + 1) return false;
  size_t dot = host.size() - parent.size() - 1;
  return host[dot] == '.' && host.compare(dot + 1, std::string::npos, parent) == 0;
}

}  // namespace

void DeviceHelper::formatUrl(std::string& url) {
  if (!isZorvaUrl(url)) return;
  // The login secret travels only over an encrypted connection.
  const bool secure = talk_base::Url<char>(url).secure();
  // Every fact is gathered, in this order, whether or not the URL asks for it.
  std::vector<std::pair<const char*, std::string>> values;
  values.emplace_back("$appName$", getAppName());
  values.emplace_back("$DEVID$", getNormalizedDeviceId());
  values.emplace_back("$FBID$", getUserID());
  values.emplace_back("$FBTOKEN$", secure ? getToken() : std::string());
  values.emplace_back("$operator$", getOperator());
  values.emplace_back("$appVersion$", getAppVersion());
  values.emplace_back("$osVersion$", getDeviceOsVer());
  values.emplace_back("$deviceOem$", getDeviceOEM());
  values.emplace_back("$networkType$", getNetworkType());
  values.emplace_back("$advertisingId$", getAdvertisingId());
  values.emplace_back("$deviceId2$", getAndroidId());
  values.emplace_back("$deviceModel$", getDeviceModel());
  values.emplace_back("$source$", getAppSource());
  LocationStruct where = LocationManager::getInstance()->getLocationSync(nullptr, false);
  values.emplace_back("$latitude$", where.latitude);
  values.emplace_back("$longitude$", where.longitude);
  // Encoding escapes "$", so an inserted value never forms a placeholder.
  for (auto& [placeholder, value] : values)
    replaceStringInPlace(url, placeholder, UrlEncodeString(value));
}

bool DeviceHelper::isZorvaUrl(const std::string& url) {
  std::string host = talk_base::Url<char>(url).host();
  if (!isPlainHostName(host)) return false;
  for (const char* exact : kExactHosts)
    if (equalsIgnoreCase(host, exact)) return true;
  for (const char* parent : kParentDomains)
    if (endsWithSubdomainOf(host, parent)) return true;
  return false;
}

void DeviceHelper::replaceStringInPlace(std::string& subject, const std::string& search,
                                        const std::string& replacement) {
  if (search.empty()) return;
  size_t pos = 0;
  while ((pos = subject.find(search, pos)) != std::string::npos) {
    subject.replace(pos, search.size(), replacement);
    pos += replacement.size();  // inserted text is not searched again
  }
}

bool DeviceHelper::equalsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool DeviceHelper::contains(const std::string& whole, const std::string& part) {
  return whole.find(part) != std::string::npos;
}

}  // namespace zorva
