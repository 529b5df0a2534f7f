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

// What both request kinds are told before they start, and what they hand
// back afterwards.
class HttpRequestSettings {
 public:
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
  explicit HttpRequestSettings(const std::string& user_agent, StreamPool* pool) : client_(user_agent, pool) {}
  // Proxy, redirect policy and server of the client, before it starts.
  void PrepareClient();
  // Takes the client's result.
  void Finish(int error);

  ProxyInfo proxy_;
  std::string host_;
  int port_ = 80;
  bool secure_ = false;
  int timeout_ms_ = 30000;
  HttpClient client_;
  int error_ = HTTP_ERROR_NONE;
  std::string redirect_location_;
};

// The connections of an asynchronous request. A base of its own so that it
// is made before the client and outlives it.
struct AsyncHttpRequestPool {
  explicit AsyncHttpRequestPool(SocketFactory* factory) : factory_(factory), pool_(&factory_) {}
  TlsSocketFactory factory_;
  ReuseSocketPool pool_;
};

class AsyncHttpRequest : public SignalThread, private AsyncHttpRequestPool, public HttpRequestSettings {
 public:
  enum { MSG_REQUEST_TIMEOUT = 1 };

  explicit AsyncHttpRequest(const std::string& user_agent);

 protected:
  ~AsyncHttpRequest() override;

  void OnWorkStart() override;
  void DoWork() override;
  void OnWorkStop() override {}
  void OnMessage(Message* message) override;

 private:
  void OnComplete(HttpClient* client, int error);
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
class HttpRequest : public HttpRequestSettings {
 public:
  explicit HttpRequest(const std::string& user_agent);

  void Send();

  void set_firewall(FirewallManager* firewall) { firewall_ = firewall; }

 private:
  FirewallManager* firewall_ = nullptr;
};

}  // namespace talk_base
