#include "GameLib/talk/base/autodetectproxy.h"

#include <sys/socket.h>

#include <cstring>

#include "GameLib/talk/base/proxydetect.h"
#include "GameLib/talk/base/socketserver.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/url.h"

namespace talk_base {

namespace {
const ProxyType kProbes[] = {PROXY_HTTPS, PROXY_SOCKS5};
const int kProbeCount = 2;
}  // namespace

const char AutoDetectProxy::kProbeHost[] = "www.example.com";

AutoDetectProxy::AutoDetectProxy(const std::string& user_agent) : agent_(user_agent), socket_(nullptr), next_(0) {}

AutoDetectProxy::~AutoDetectProxy() { delete socket_; }

void AutoDetectProxy::DoWork() {
  if (!server_url_.empty()) GetProxySettingsForUrl(agent_.c_str(), server_url_.c_str(), proxy_, true);

  Url<char> url(proxy_.address.IPAsString());
  if (url.valid()) proxy_.address.SetIP(url.host(), true);

  if (proxy_.type == PROXY_UNKNOWN) {
    Thread* thread = Thread::Current();
    Next();
    thread->ProcessMessages(kWaitForever);
    delete socket_;
    socket_ = nullptr;
  }
}

void AutoDetectProxy::OnMessage(Message* msg) {
  if (msg->message_id == MSG_TIMEOUT) {
    OnCloseEvent(socket_, ETIMEDOUT);
    return;
  }
  SignalThread::OnMessage(msg);
}

void AutoDetectProxy::Next() {
  if (next_ >= kProbeCount) {
    Complete(PROXY_UNKNOWN);
    return;
  }

  Thread* thread = Thread::Current();
  if (socket_) {
    thread->Clear(this, MSG_TIMEOUT);
    socket_->Close();
    thread->Dispose(socket_);
    socket_ = nullptr;
  }

  socket_ = thread->socketserver()->CreateAsyncSocket(SOCK_STREAM);
  if (!socket_) {
    Complete(PROXY_UNKNOWN);
    return;
  }
  socket_->SignalConnectEvent.connect(this, &AutoDetectProxy::OnConnectEvent);
  socket_->SignalReadEvent.connect(this, &AutoDetectProxy::OnReadEvent);
  socket_->SignalCloseEvent.connect(this, &AutoDetectProxy::OnCloseEvent);
  socket_->Connect(proxy_.address);
  thread->PostDelayed(kProbeTimeoutMs, this, MSG_TIMEOUT);
}

void AutoDetectProxy::Complete(ProxyType type) {
  Thread* thread = Thread::Current();
  thread->Clear(this, MSG_TIMEOUT);
  if (socket_) socket_->Close();
  proxy_.type = type;
  thread->Quit();
}

void AutoDetectProxy::OnConnectEvent(AsyncSocket* socket) {
  std::string probe;
  switch (kProbes[next_]) {
    case PROXY_HTTPS:
      probe.append("CONNECT ").append(kProbeHost).append(":443 HTTP/1.0\n");
      probe.append("User-Agent: ").append(agent_).append("\n");
      probe.append("Host: ").append(kProbeHost).append("\n");
      probe.append("Content-Length: 0\n");
      probe.append("Proxy-Connection: Keep-Alive\n");
      probe.append("\n");
      break;
    case PROXY_SOCKS5:
      probe.assign("\x05\x01\x00", 3);
      break;
    default:
      return;
  }
  socket->Send(probe.data(), probe.size());
}

void AutoDetectProxy::OnReadEvent(AsyncSocket* socket) {
  char data[257];
  int len = socket_->Recv(data, 256);
  if (len > 0) {
    data[len] = 0;
    if (kProbes[next_] == PROXY_HTTPS) {
      if (len >= 2 && data[0] == '\x05') {
        Complete(PROXY_SOCKS5);
        return;
      }
      if (len >= 5 && std::strncmp(data, "HTTP/", 5) == 0) {
        Complete(PROXY_HTTPS);
        return;
      }
    } else if (kProbes[next_] == PROXY_SOCKS5) {
      if (len >= 2 && data[0] == '\x05') {
        Complete(PROXY_SOCKS5);
        return;
      }
    }
  }
  ++next_;
  Next();
}

void AutoDetectProxy::OnCloseEvent(AsyncSocket* socket, int error) {
  ++next_;
  Next();
}

}  // namespace talk_base
