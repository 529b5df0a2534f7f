// Finds out what kind of proxy the browser settings name when they do not
// say: it probes the proxy with an HTTP CONNECT, then with a SOCKS 5 hello,
// each with a 2 s time-out, on its own worker thread.
#pragma once

#include <string>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/proxyinfo.h"
#include "GameLib/talk/base/signalthread.h"

namespace talk_base {

class AutoDetectProxy : public SignalThread {
 public:
  static const int kProbeTimeoutMs = 2000;
  // Named in the HTTP probe: any HTTPS proxy lets a CONNECT to it through.
  static const char kProbeHost[];

  explicit AutoDetectProxy(const std::string& user_agent);

  const ProxyInfo& proxy() const { return proxy_; }
  void set_server_url(const std::string& url) { server_url_ = url; }

 protected:
  ~AutoDetectProxy() override;

  void DoWork() override;
  void OnMessage(Message* msg) override;

 private:
  enum { MSG_TIMEOUT = SignalThread::ST_MSG_FIRST_AVAILABLE };

  void Next();
  void Complete(ProxyType type);
  void OnConnectEvent(AsyncSocket* socket);
  void OnReadEvent(AsyncSocket* socket);
  void OnCloseEvent(AsyncSocket* socket, int error);

  std::string agent_;
  std::string server_url_;
  ProxyInfo proxy_;
  AsyncSocket* socket_;
  int next_;
};

}  // namespace talk_base
