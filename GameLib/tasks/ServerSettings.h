// Where the session connects and which account domains it logs in to. Each
// value is a user-default setting with a built-in default; the host's command
// line may override any of them for one run without storing the override.
#pragma once

#include <map>
#include <string>

// User-default keys.
extern const char* const kTlsServerHostKey;     // "tls_server_host"
extern const char* const kTlsServerPortKey;     // "tls_server_port", 5223
extern const char* const kPlainServerHostKey;   // "plain_server_host"
extern const char* const kPlainServerPortKey;   // "plain_server_port", 5222
extern const char* const kGuestDomainKey;       // "guest_domain"
extern const char* const kUsersDomainKey;       // "users_domain"
extern const char* const kGameServiceHostKey;   // "game_service_host"
// "extra_trusted_root", for test servers; outside a test build only a run's
// override counts, the stored value is ignored.
extern const char* const kExtraTrustedRootKey;
extern const char* const kStorePublicKeyKey;    // "store_public_key"

struct ServerSettings {
  std::string tlsHost;
  int tlsPort = 0;
  std::string plainHost;
  int plainPort = 0;
  std::string guestDomain;
  std::string usersDomain;
  std::string gameServiceHost;
  std::string extraTrustedRoot;
  std::string storePublicKey;

  // The values as they stand now: run overrides, else the store, else the
  // built-in defaults.
  static ServerSettings Current();

  // False (and nothing changed) for a key that is not one of the above or a
  // port that is not a number from 1 to 65535.
  static bool OverrideForRun(const std::string& key, const std::string& value);
  static void ClearRunOverrides();
  static std::map<std::string, std::string> Defaults();
};
