/*
 * Resolves the game's server names, ports and keys from three layers: an override for this run,
 * the stored user default and a built-in default. Current fills its fields through small lookups
 * by key, while OverrideForRun and ClearRunOverrides change the first layer, a map guarded by one
 * mutex and gone when the process ends. The extra root is the exception, as it may skip the stored
 * layer. The built-in table also decides which keys can be overridden.
 */
#include "GameLib/tasks/ServerSettings.h"

#include <cstdlib>
#include <mutex>

#include "platform/UserDefault.h"

const char* const kTlsServerHostKey = "tls_server_host";
const char* const kTlsServerPortKey = "tls_server_port";
const char* const kPlainServerHostKey = "plain_server_host";
const char* const kPlainServerPortKey = "plain_server_port";
const char* const kGuestDomainKey = "guest_domain";
const char* const kUsersDomainKey = "users_domain";
const char* const kGameServiceHostKey = "game_service_host";
const char* const kExtraTrustedRootKey = "extra_trusted_root";
const char* const kStorePublicKeyKey = "store_public_key";

namespace {

#if defined(TIVOKA_TESTING_BUILD) && TIVOKA_TESTING_BUILD
constexpr bool kStoredTrustedRootCounts = true;
#else
// Whoever can write the settings file must not add a root the session
// trusts: in the build users get, the extra root comes only from the host's
// command line, for that run.
constexpr bool kStoredTrustedRootCounts = false;
#endif

// Held for each access to g_overrides. It is not recursive, so code holding it must not call text,
// runOnly or port.
std::mutex g_overridesLock;
std::map<std::string, std::string> g_overrides;

bool isPortKey(const std::string& key) {
  return key == kTlsServerPortKey || key == kPlainServerPortKey;
}

// A port from 1 to 65535 written in decimal digits only; 0 otherwise.
int parsePort(const std::string& text) {
  // At most five characters keep atoi within int: "99999" converts and is then refused by the
  // range test. "00080" gives 80, while "+80" and "65536" give 0.
  if (text.empty() || text.size() > 5) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  const int port = std::atoi(text.c_str());
  return port >= 1 && port <= 65535 ? port : 0;
}

std::string text(const char* key, const std::string& fallback) {
  {
    std::lock_guard<std::mutex> lock(g_overridesLock);
    auto found = g_overrides.find(key);
    if (found != g_overrides.end()) return found->second;
  }
  return plat::UserDefault::getInstance()->getStringForKey(key, fallback);
}

// A run's override only, never the store.
std::string runOnly(const char* key, const std::string& fallback) {
  std::lock_guard<std::mutex> lock(g_overridesLock);
  auto found = g_overrides.find(key);
  return found != g_overrides.end() ? found->second : fallback;
}

int port(const char* key, int fallback) {
  {
    std::lock_guard<std::mutex> lock(g_overridesLock);
    auto found = g_overrides.find(key);
    // OverrideForRun has already refused texts that parse to 0, so the result here is from 1 to
    // 65535.
    if (found != g_overrides.end()) return parsePort(found->second);
  }
  const int stored = plat::UserDefault::getInstance()->getIntegerForKey(key, fallback);
  // A stored number out of range counts as absent: 70000 gives the fallback.
  return stored >= 1 && stored <= 65535 ? stored : fallback;
}

}  // namespace

std::map<std::string, std::string> ServerSettings::Defaults() {
  return {
      {kTlsServerHostKey, "tivoka.test"},
      {kTlsServerPortKey, "5223"},
      {kPlainServerHostKey, "tivoka.test"},
      {kPlainServerPortKey, "5222"},
      {kGuestDomainKey, "guest.tivoka.test"},
      // The registered users' domain is the plain server's name.
      {kUsersDomainKey, "tivoka.test"},
      {kGameServiceHostKey, "game.tivoka.test"},
      {kExtraTrustedRootKey, ""},
      {kStorePublicKeyKey, ""},
  };
}

ServerSettings ServerSettings::Current() {
  const std::map<std::string, std::string> defaults = Defaults();
  // A key missing from Defaults makes at throw, so a new setting needs its entry there first.
  auto fallback = [&](const char* key) { return defaults.at(key); };
  ServerSettings s;
  s.tlsHost = text(kTlsServerHostKey, fallback(kTlsServerHostKey));
  s.tlsPort = port(kTlsServerPortKey, parsePort(fallback(kTlsServerPortKey)));
  s.plainHost = text(kPlainServerHostKey, fallback(kPlainServerHostKey));
  s.plainPort = port(kPlainServerPortKey, parsePort(fallback(kPlainServerPortKey)));
  s.guestDomain = text(kGuestDomainKey, fallback(kGuestDomainKey));
  s.usersDomain = text(kUsersDomainKey, fallback(kUsersDomainKey));
  s.gameServiceHost = text(kGameServiceHostKey, fallback(kGameServiceHostKey));
  s.extraTrustedRoot = kStoredTrustedRootCounts ? text(kExtraTrustedRootKey, fallback(kExtraTrustedRootKey))
                                                 : runOnly(kExtraTrustedRootKey, fallback(kExtraTrustedRootKey));
  s.storePublicKey = text(kStorePublicKeyKey, fallback(kStorePublicKeyKey));
  return s;
}

bool ServerSettings::OverrideForRun(const std::string& key, const std::string& value) {
  const std::map<std::string, std::string> defaults = Defaults();
  if (defaults.find(key) == defaults.end()) return false;
  // Both tests come before the write, so a refused call leaves earlier overrides as they were. An
  // accepted one replaces the key's previous value.
  if (isPortKey(key) && parsePort(value) == 0) return false;
  std::lock_guard<std::mutex> lock(g_overridesLock);
  g_overrides[key] = value;
  return true;
}

// Affects later calls of Current; settings already returned keep their values.
void ServerSettings::ClearRunOverrides() {
  std::lock_guard<std::mutex> lock(g_overridesLock);
  g_overrides.clear();
}
