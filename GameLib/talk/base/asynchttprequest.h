// One HTTP request with a time-out on top of HttpClient. AsyncHttpRequest
// runs the request on the creating thread's socket server while its worker
// thread waits, and reports through SignalWorkDone; HttpRequest blocks in
// Send. Neither follows redirects: the target comes back in
// response_redirect().
//
// TLS towards the host is put over each socket by a small factory here; the
// proxy layers of the full proxy-aware factory are not part of this file, so
// a configured proxy is only used as a transparent HTTP proxy on port 80.
#pragma once

#include <string>

#include "GameLib/talk/base/firewallsocketserver.h"
#include "GameLib/talk/base/httpclient.h"
#include "GameLib/talk/base/proxyinfo.h"
#include "GameLib/talk/base/signalthread.h"
#include "GameLib/talk/base/socketfactory.h"
#include "GameLib/talk/base/socketpool.h"

namespace talk_base {

// Creates sockets from another factory; with a TLS host set, each one runs
// TLS towards that name.
class TlsSocketFactory : public SocketFactory {
 public:
  explicit TlsSocketFactory(SocketFactory* factory) : factory_(factory) {}

  void set_tls_host(const std::string& host) { tls_host_ = host; }
  const std::string& tls_host() const { return tls_host_; }

  Socket* CreateSocket(int type) override;
  Socket* CreateSocket(int family, int type) override;
  AsyncSocket* CreateAsyncSocket(int type) override;
  AsyncSocket* CreateAsyncSocket(int family, int type) override;

 private:
  SocketFactory* factory_;
  std::string tls_host_;
};

class AsyncHttpRequest : public SignalThread {
 public:
  enum { MSG_REQUEST_TIMEOUT = 1 };

  explicit AsyncHttpRequest(const std::string& user_agent);

  const ProxyInfo& proxy() const { return proxy_; }
  void set_proxy(const ProxyInfo& proxy) { proxy_ = proxy; }
  const std::string& host() const { return host_; }
  void set_host(const std::string& host) { host_ = host; }
  int port() const { return port_; }
  void set_port(int port) { port_ = port; }
  bool secure() const { return secure_; }
  void set_secure(bool secure) { secure_ = secure; }
  int timeout() const { return timeout_ms_; }
  void set_timeout(int timeout_ms) { timeout_ms_ = timeout_ms; }

  HttpClient* client() { return &client_; }
  HttpRequestData& request() { return client_.request(); }
  HttpResponseData& response() { return client_.response(); }
  HttpError error() const { return static_cast<HttpError>(error_); }
  const std::string& response_redirect() const { return redirect_location_; }

 protected:
  ~AsyncHttpRequest() override;

  void OnWorkStart() override;
  void DoWork() override;
  void OnWorkStop() override {}
  void OnMessage(Message* message) override;

 private:
  void OnComplete(HttpClient* client, int error);

  ProxyInfo proxy_;
  std::string host_;
  int port_ = 80;
  bool secure_ = false;
  int timeout_ms_ = 30000;
  TlsSocketFactory factory_;
  ReuseSocketPool pool_;
  HttpClient client_;
  int error_ = HTTP_ERROR_NONE;
  std::string redirect_location_;
};

// Watches one client and wakes a socket server when it completes.
class HttpMonitor : public sigslot::has_slots<> {
 public:
  explicit HttpMonitor(SocketServer* server) : server_(server) {}

  void Connect(HttpClient* client);
  bool done() const { return complete_; }
  int error() const { return error_; }

 private:
  void OnHttpClientComplete(HttpClient* client, int error);

  bool complete_ = false;
  int error_ = HTTP_ERROR_DEFAULT;
  SocketServer* server_;
};

// Blocking: Send runs the request on a private socket server.
class HttpRequest {
 public:
  explicit HttpRequest(const std::string& user_agent);

  void Send();

  const ProxyInfo& proxy() const { return proxy_; }
  void set_proxy(const ProxyInfo& proxy) { proxy_ = proxy; }
  void set_firewall(FirewallManager* firewall) { firewall_ = firewall; }
  const std::string& host() const { return host_; }
  void set_host(const std::string& host) { host_ = host; }
  int port() const { return port_; }
  void set_port(int port) { port_ = port; }
  bool secure() const { return secure_; }
  void set_secure(bool secure) { secure_ = secure; }
  int timeout() const { return timeout_ms_; }
  void set_timeout(int timeout_ms) { timeout_ms_ = timeout_ms; }

  HttpClient* client() { return &client_; }
  HttpRequestData& request() { return client_.request(); }
  HttpResponseData& response() { return client_.response(); }
  HttpError error() const { return static_cast<HttpError>(error_); }
  const std::string& response_redirect() const { return redirect_location_; }

 private:
  ProxyInfo proxy_;
  FirewallManager* firewall_ = nullptr;
  std::string host_;
  int port_ = 80;
  bool secure_ = false;
  int timeout_ms_ = 30000;
  HttpClient client_;
  int error_ = HTTP_ERROR_NONE;
  std::string redirect_location_;
};

}  // namespace talk_base
