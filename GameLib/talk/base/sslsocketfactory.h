// A socket factory that puts proxy, TLS and logging layers over the plain
// sockets of another factory, detecting the proxy per connection when asked.
#pragma once

#include <string>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/logging.h"
#include "GameLib/talk/base/proxyinfo.h"
#include "GameLib/talk/base/socketfactory.h"

namespace talk_base {

class AutoDetectProxy;
class SignalThread;

class SslSocketFactory : public SocketFactory {
 public:
  SslSocketFactory(SocketFactory* factory, const std::string& user_agent);

  void SetAutoDetectProxy() { autodetect_proxy_ = true; }
  void SetForceConnect(bool force) { force_connect_ = force; }
  void SetProxy(const ProxyInfo& proxy) {
    autodetect_proxy_ = false;
    proxy_ = proxy;
  }
  bool autodetect_proxy() const { return autodetect_proxy_; }
  const ProxyInfo& proxy() const { return proxy_; }
  const std::string& agent() const { return agent_; }

  void UseSSL(const char* hostname) { hostname_ = hostname; }
  void DisableSSL() { hostname_.clear(); }
  // Copied into each TLS adapter, which honours it only in a testing build.
  void SetIgnoreBadCert(bool ignore) { ignore_bad_cert_ = ignore; }
  bool ignore_bad_cert() const { return ignore_bad_cert_; }
  // With binary, the raw bytes below TLS are logged instead of the plain ones.
  void SetLogging(LoggingSeverity level, const std::string& label, bool binary_mode = false) {
    logging_level_ = level;
    logging_label_ = label;
    binary_mode_ = binary_mode;
  }

  Socket* CreateSocket(int type) override;
  Socket* CreateSocket(int family, int type) override;
  AsyncSocket* CreateAsyncSocket(int type) override;
  AsyncSocket* CreateAsyncSocket(int family, int type) override;

  // The layered socket for the given proxy; the caller owns it, null when
  // the plain factory gives no socket.
  AsyncSocket* CreateProxySocket(const ProxyInfo& proxy, int family, int type);

 private:
  SocketFactory* factory_;
  std::string agent_;
  bool autodetect_proxy_ = true;
  bool force_connect_ = false;
  ProxyInfo proxy_;
  std::string hostname_;
  std::string logging_label_;
  LoggingSeverity logging_level_ = LS_VERBOSE;
  bool binary_mode_ = false;
  bool ignore_bad_cert_ = false;
};

// Detects the proxy for the address it is asked to connect to, then builds
// the layered socket and connects it; until then it reports "connecting".
class ProxySocketAdapter : public AsyncSocketAdapter {
 public:
  ProxySocketAdapter(SslSocketFactory* factory, int family, int type);
  ~ProxySocketAdapter() override;

  int Connect(const SocketAddress& addr) override;
  int GetError() const override;
  ConnectionState GetState() const override;
  int Close() override;

 private:
  void OnProxyDetectionComplete(SignalThread* thread);

  SslSocketFactory* factory_;
  int family_;
  int type_;
  SocketAddress remote_;
  AutoDetectProxy* detect_;
};

}  // namespace talk_base
