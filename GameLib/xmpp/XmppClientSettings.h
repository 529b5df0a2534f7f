/*
 * Plain value holders for what a login needs. The base class carries the account, the derived
 * class adds server, proxy, device and app details, and a caller fills them through the setters
 * before passing the whole to XmppClient::Connect or XmppAuth, which copy what they use. The
 * setters store values as given, except set_user_MD5, which stores a digest; nothing is checked
 * here, and fields left unset keep the defaults written beside them.
 */
#ifndef GAMELIB_XMPP_XMPPCLIENTSETTINGS_H
#define GAMELIB_XMPP_XMPPCLIENTSETTINGS_H

#include <string>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/socketaddress.h"

namespace buzz {

// Coordinates are kept as text and handed on as text to the PLAIN handler, so no rounding or
// locale formatting comes in between.
struct LocationStruct {
  // An unset location reads as 0.0, not as empty, so it looks the same as a real position at zero.
  std::string latitude = "0.0";
  std::string longitude = "0.0";
};

// The account half of the settings. Copies are deep (the secrets too).
class XmppUserSettings {
 public:
  XmppUserSettings() = default;

  // Shares user_ with set_user_MD5: the later call wins.
  void set_user(const std::string& user) { user_ = user; }
  // The account name as the MD5 digest of `text`, 32 lower-case hex digits.
  void set_user_MD5(const std::string& text) { user_ = zorva::md5(text); }
  // Becomes the domain of the user's Jid; the address to connect to is set apart, with set_server.
  void set_host(const std::string& host) { host_ = host; }
  void set_pass(const talk_base::CryptString& pass) { pass_ = pass; }
  void set_auth_cookie(const std::string& cookie) { auth_cookie_ = cookie; }
  // When empty, XmppClient::Connect sets no requested resource on the engine.
  void set_resource(const std::string& resource) { resource_ = resource; }
  void set_use_tls(bool useTls) { use_tls_ = useTls; }
  void set_allow_plain(bool allowPlain) { allow_plain_ = allowPlain; }
  void set_token_service(const std::string& service) { token_service_ = service; }

  const std::string& user() const { return user_; }
  const std::string& host() const { return host_; }
  const talk_base::CryptString& pass() const { return pass_; }
  const std::string& auth_cookie() const { return auth_cookie_; }
  const std::string& resource() const { return resource_; }
  bool use_tls() const { return use_tls_; }
  bool allow_plain() const { return allow_plain_; }
  const std::string& token_service() const { return token_service_; }

 private:
  std::string user_;
  std::string host_;
  talk_base::CryptString pass_;
  std::string auth_cookie_;
  std::string resource_;
  // TLS and PLAIN permission both start off, so a caller has to turn on each one it wants.
  bool use_tls_ = false;
  bool allow_plain_ = false;
  std::string token_service_;
};

// Passing this by value as XmppUserSettings keeps the account half and slices off the rest; pass
// by reference to keep both.
class XmppClientSettings : public XmppUserSettings {
 public:
  XmppClientSettings() = default;

  // The address the socket connects to; XmppClient resolves it just before connecting if it is
  // still an unresolved name.
  void set_server(const talk_base::SocketAddress& server) { server_ = server; }
  void set_server_host(const std::string& host) { server_host_ = host; }
  void set_protocol(int protocol) { protocol_ = protocol; }
  void set_proxy_host(const std::string& host) { proxy_host_ = host; }
  void set_proxy_port(int port) { proxy_port_ = port; }
  void set_use_proxy(bool useProxy) { use_proxy_ = useProxy; }
  // Test builds only: the TLS adapter refuses to honour it elsewhere.
  void set_ignore_cert_errors(bool ignore) { ignore_cert_errors_ = ignore; }
  void set_proxy_user(const std::string& user) { proxy_user_ = user; }
  void set_proxy_pass(const talk_base::CryptString& pass) { proxy_pass_ = pass; }
  void set_app_version(const std::string& version) { app_version_ = version; }
  void set_platform(const std::string& platform) { platform_ = platform; }
  void set_device_id(const std::string& id) { device_id_ = id; }
  void set_device_os(const std::string& os) { device_os_ = os; }
  void set_device_model(const std::string& model) { device_model_ = model; }
  void set_store_public_key(const std::string& key) { store_public_key_ = key; }
  // Handed to the PLAIN handler. The engine's language is a separate argument of
  // XmppClient::Connect.
  void set_language(const std::string& language) { language_ = language; }
  void set_app_name(const std::string& name) { app_name_ = name; }
  void set_referrer(const std::string& referrer) { referrer_ = referrer; }
  void set_country(const std::string& country) { country_ = country; }
  void set_network_type(const std::string& type) { network_type_ = type; }
  void set_location(const LocationStruct& location) { location_ = location; }

  const talk_base::SocketAddress& server() const { return server_; }
  const std::string& server_host() const { return server_host_; }
  int protocol() const { return protocol_; }
  const std::string& proxy_host() const { return proxy_host_; }
  int proxy_port() const { return proxy_port_; }
  bool use_proxy() const { return use_proxy_; }
  bool ignore_cert_errors() const { return ignore_cert_errors_; }
  const std::string& proxy_user() const { return proxy_user_; }
  const talk_base::CryptString& proxy_pass() const { return proxy_pass_; }
  const std::string& app_version() const { return app_version_; }
  const std::string& platform() const { return platform_; }
  const std::string& device_id() const { return device_id_; }
  const std::string& device_os() const { return device_os_; }
  const std::string& device_model() const { return device_model_; }
  const std::string& store_public_key() const { return store_public_key_; }
  const std::string& language() const { return language_; }
  const std::string& app_name() const { return app_name_; }
  const std::string& referrer() const { return referrer_; }
  const std::string& country() const { return country_; }
  const std::string& network_type() const { return network_type_; }
  const LocationStruct& location() const { return location_; }

 private:
  talk_base::SocketAddress server_;
  std::string server_host_;
  int protocol_ = 0;
  std::string proxy_host_;
  // Starts at 80 while the host starts empty, so a port alone does not tell whether a proxy was
  // configured.
  int proxy_port_ = 80;
  bool use_proxy_ = false;
  bool ignore_cert_errors_ = false;
  std::string proxy_user_;
  talk_base::CryptString proxy_pass_;
  std::string app_version_;
  std::string platform_;
  std::string device_id_;
  std::string device_os_;
  std::string device_model_;
  std::string store_public_key_;
  // Not empty by default, so an unset language is handed on as english.
  std::string language_ = "english";
  std::string app_name_;
  std::string referrer_;
  std::string country_;
  std::string network_type_;
  LocationStruct location_;
};

}  // namespace buzz

#endif
