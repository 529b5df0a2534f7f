#include "GameLib/talk/base/sslsocketfactory.h"

#include <sys/socket.h>

#include <cerrno>

#include "GameLib/talk/base/autodetectproxy.h"
#include "GameLib/talk/base/loggingsocketadapter.h"
#include "GameLib/talk/base/socketadapters.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/url.h"

namespace talk_base {

namespace {
// What a proxy socket adapter reports once it has no socket and no detection.
const int kNoSocketError = EADDRNOTAVAIL;
}  // namespace

SslSocketFactory::SslSocketFactory(SocketFactory* factory, const std::string& user_agent)
    : factory_(factory), agent_(user_agent) {}

Socket* SslSocketFactory::CreateSocket(int type) { return CreateSocket(AF_INET, type); }

Socket* SslSocketFactory::CreateSocket(int family, int type) { return factory_->CreateSocket(family, type); }

AsyncSocket* SslSocketFactory::CreateAsyncSocket(int type) { return CreateAsyncSocket(AF_INET, type); }

AsyncSocket* SslSocketFactory::CreateAsyncSocket(int family, int type) {
  if (autodetect_proxy_) return new ProxySocketAdapter(this, family, type);
  return CreateProxySocket(proxy_, family, type);
}

AsyncSocket* SslSocketFactory::CreateProxySocket(const ProxyInfo& proxy, int family, int type) {
  AsyncSocket* socket = factory_->CreateAsyncSocket(family, type);
  if (!socket) return nullptr;

  const bool raw_logging = !logging_label_.empty() && binary_mode_;
  const bool proxied = proxy.type != PROXY_NONE;

  // The proxy handshake carries credentials, so raw logging goes above it.
  if (raw_logging && !proxied) socket = new LoggingSocketAdapter(socket, logging_level_, logging_label_.c_str(), true);

  if (proxied) {
    if (proxy.type == PROXY_SOCKS5) {
      socket = new AsyncSocksProxySocket(socket, proxy.address, proxy.username, proxy.password);
    } else {
      // Unknown proxies are taken for HTTPS ones.
      AsyncHttpsProxySocket* http_proxy =
          new AsyncHttpsProxySocket(socket, agent_, proxy.address, proxy.username, proxy.password);
      http_proxy->SetForceConnect(force_connect_ || !hostname_.empty());
      socket = http_proxy;
    }
    if (raw_logging) socket = new LoggingSocketAdapter(socket, logging_level_, logging_label_.c_str(), true);
  }

  if (!hostname_.empty()) {
    SSLAdapter* ssl_adapter = SSLAdapter::Create(socket);
    ssl_adapter->ignore_bad_cert = ignore_bad_cert_;
    if (ssl_adapter->StartSSL(hostname_.c_str(), true) != 0) {
      delete ssl_adapter;
      return nullptr;
    }
    socket = ssl_adapter;
  }

  if (!logging_label_.empty() && !binary_mode_) {
    socket = new LoggingSocketAdapter(socket, logging_level_, logging_label_.c_str(), false);
  }
  return socket;
}

ProxySocketAdapter::ProxySocketAdapter(SslSocketFactory* factory, int family, int type)
    : AsyncSocketAdapter(nullptr), factory_(factory), family_(family), type_(type), detect_(nullptr) {}

ProxySocketAdapter::~ProxySocketAdapter() { Close(); }

int ProxySocketAdapter::Connect(const SocketAddress& addr) {
  if (socket_ || detect_) {
    // Detection runs once per adapter.
    if (socket_) return socket_->Connect(addr);
    return -1;
  }
  remote_ = addr;
  // No address at all (nil counts as none) is refused before any detection.
  if (remote_.hostname().empty() && (remote_.IsAnyIP() || remote_.IsNil())) return -1;

  Url<char> url("/", remote_.IPAsString(), remote_.port());
  detect_ = new AutoDetectProxy(factory_->agent());
  detect_->set_server_url(url.url());
  detect_->SignalWorkDone.connect(this, &ProxySocketAdapter::OnProxyDetectionComplete);
  detect_->Start();
  return -1;
}

int ProxySocketAdapter::GetError() const {
  if (socket_) return socket_->GetError();
  return detect_ ? EWOULDBLOCK : kNoSocketError;
}

Socket::ConnectionState ProxySocketAdapter::GetState() const {
  if (socket_) return socket_->GetState();
  return detect_ ? CONN_CONNECTING : CONN_CLOSED;
}

int ProxySocketAdapter::Close() {
  if (socket_) return socket_->Close();
  if (detect_) {
    detect_->Destroy(false);
    detect_ = nullptr;
  }
  return 0;
}

void ProxySocketAdapter::OnProxyDetectionComplete(SignalThread* thread) {
  ProxyInfo proxy = detect_->proxy();
  detect_->Release();
  detect_ = nullptr;

  Attach(factory_->CreateProxySocket(proxy, family_, type_));
  if (!socket_) {
    SignalCloseEvent(this, kNoSocketError);
    return;
  }

  int res = socket_->Connect(remote_);
  if (res == 0) {
    // Sockets here answer 0 for a connect under way too: only a connected one is reported now.
    if (socket_->GetState() == CONN_CONNECTED) SignalConnectEvent(this);
    return;
  }
  int error = socket_->GetError();
  if (error != EWOULDBLOCK && error != EINPROGRESS) SignalCloseEvent(this, error);
}

}  // namespace talk_base
