#include "GameLib/talk/base/asynchttprequest.h"

#include <sys/socket.h>

#include <memory>

#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/thread.h"

namespace talk_base {

// HttpRequestSettings

void HttpRequestSettings::PrepareClient() {
  // Only a transparent HTTP proxy is the client's business.
  if (port_ == 80 && (proxy_.type == PROXY_HTTPS || proxy_.type == PROXY_UNKNOWN)) client_.set_proxy(proxy_);
  if (secure_) client_.set_transport(AUTH_TRANSPORT_TLS);
  client_.set_redirect_action(HttpClient::FOLLOW_NONE);
  SocketAddress server(host_, port_, false);
  server.ResolveIP(false, nullptr, false);
  client_.set_server(server);
}

void HttpRequestSettings::Finish(int error) {
  error_ = error;
  if (error == HTTP_ERROR_NONE) response().hasHeader(HH_LOCATION, &redirect_location_);
}

// TlsSocketFactory

Socket* TlsSocketFactory::CreateSocket(int type) { return CreateSocket(AF_INET, type); }

Socket* TlsSocketFactory::CreateSocket(int family, int type) { return factory_->CreateSocket(family, type); }

AsyncSocket* TlsSocketFactory::CreateAsyncSocket(int type) { return CreateAsyncSocket(AF_INET, type); }

AsyncSocket* TlsSocketFactory::CreateAsyncSocket(int family, int type) {
  AsyncSocket* socket = factory_->CreateAsyncSocket(family, type);
  if (!socket || tls_host_.empty()) return socket;
  SSLAdapter* adapter = SSLAdapter::Create(socket);
  if (!adapter) {
    delete socket;
    return nullptr;
  }
  // Restartable: pools close a socket before each connect, and a closed
  // adapter must run TLS again on the next connection, never plain.
  if (adapter->StartSSL(tls_host_.c_str(), true) != 0) {
    delete adapter;
    return nullptr;
  }
  return adapter;
}

// AsyncHttpRequest

AsyncHttpRequest::AsyncHttpRequest(const std::string& user_agent)
    : AsyncHttpRequestPool(Thread::Current()->socketserver()), HttpRequestSettings(user_agent, &pool_) {
  client_.SignalClientComplete.connect(this, &AsyncHttpRequest::OnComplete);
}

AsyncHttpRequest::~AsyncHttpRequest() = default;

void AsyncHttpRequest::OnWorkStart() {
  if (secure_) factory_.set_tls_host(host_);
  PrepareClient();
  Thread::Current()->PostDelayed(timeout_ms_, this, MSG_REQUEST_TIMEOUT);
  client_.start();
}

void AsyncHttpRequest::DoWork() {
  // The request runs on the owner's thread; this loop only waits to be told
  // to quit, so that the signal thread's completion protocol applies.
  worker()->ProcessMessages(kWaitForever);
}

void AsyncHttpRequest::OnComplete(HttpClient*, int error) {
  Thread::Current()->Clear(this, MSG_REQUEST_TIMEOUT);
  Finish(error);
  worker()->Quit();
}

void AsyncHttpRequest::OnMessage(Message* message) {
  if (message->message_id != MSG_REQUEST_TIMEOUT) {
    SignalThread::OnMessage(message);
    return;
  }
  // Cancelling reaches OnComplete with HTTP_ERROR_CANCELLED.
  client_.reset();
  worker()->Quit();
}

// HttpMonitor

void HttpMonitor::Connect(HttpClient* client) {
  client->SignalClientComplete.connect(this, &HttpMonitor::OnHttpClientComplete);
}

void HttpMonitor::OnHttpClientComplete(HttpClient*, int error) {
  complete_ = true;
  error_ = error;
  server_->WakeUp();
}

// HttpRequest

HttpRequest::HttpRequest(const std::string& user_agent) : HttpRequestSettings(user_agent, nullptr) {}

void HttpRequest::Send() {
  PhysicalSocketServer physical;
  std::unique_ptr<FirewallSocketServer> firewall;
  SocketServer* server = &physical;
  if (firewall_) {
    firewall.reset(new FirewallSocketServer(&physical, firewall_));
    server = firewall.get();
  }

  TlsSocketFactory factory(server);
  if (secure_) factory.set_tls_host(host_);
  ReuseSocketPool pool(&factory);
  client_.set_pool(&pool);
  PrepareClient();

  HttpMonitor monitor(server);
  monitor.Connect(&client_);
  client_.start();
  server->Wait(timeout_ms_, true);

  if (!monitor.done()) {
    client_.reset();  // abandoned; the error stays as it was
  } else {
    Finish(monitor.error());
  }
  // The pool and factory end with this call.
  client_.set_pool(nullptr);
}

}  // namespace talk_base
