// Adapters over an AsyncSocket: a read-buffering base, and the fixed
// TLS-looking handshake that some peers expect in front of a plain stream
// (two constant hellos, no key exchange, plain data after them).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/cryptstring.h"

namespace talk_base {

class BufferedReadAdapter : public AsyncSocketAdapter {
 public:
  BufferedReadAdapter(AsyncSocket* socket, size_t buffer_size);
  ~BufferedReadAdapter() override;

  int Send(const void* pv, size_t cb) override;
  int Recv(void* pv, size_t cb) override;

 protected:
  int DirectSend(const void* pv, size_t cb) { return AsyncSocketAdapter::Send(pv, cb); }

  void BufferInput(bool on = true);
  // Consumes what it can of data[0..*len) by lowering *len; the rest stays at
  // the front of the buffer.
  virtual void ProcessInput(char* data, size_t* len) = 0;

  void OnReadEvent(AsyncSocket* socket) override;

 private:
  char* buffer_;
  size_t buffer_size_;
  size_t data_len_;
  bool buffering_;
};

// The client side: sends the client hello once connected and reports the
// connection only after the server hello matched.
class AsyncSSLSocket : public BufferedReadAdapter {
 public:
  explicit AsyncSSLSocket(AsyncSocket* socket);

  int Connect(const SocketAddress& addr) override;

 protected:
  void OnConnectEvent(AsyncSocket* socket) override;
  void ProcessInput(char* data, size_t* len) override;
};

// The server side: answers a matching client hello with the server hello.
class AsyncSSLServerSocket : public BufferedReadAdapter {
 public:
  explicit AsyncSSLServerSocket(AsyncSocket* socket);

 protected:
  void ProcessInput(char* data, size_t* len) override;
};

class ByteBuffer;
class HttpAuthContext;

// Tunnels through an HTTP proxy with CONNECT (and proxy authentication). A
// destination on port 80 without force_connect uses the proxy as a plain
// HTTP proxy: no request, connected as soon as the proxy is.
class AsyncHttpsProxySocket : public BufferedReadAdapter {
 public:
  AsyncHttpsProxySocket(AsyncSocket* socket, const std::string& user_agent, const SocketAddress& proxy,
                        const std::string& username, const CryptString& password);
  ~AsyncHttpsProxySocket() override;

  // Always tunnel with CONNECT, whatever the destination port.
  void SetForceConnect(bool force) { force_connect_ = force; }

  int Connect(const SocketAddress& addr) override;
  SocketAddress GetRemoteAddress() const override;
  int Close() override;
  ConnectionState GetState() const override;

 protected:
  void OnConnectEvent(AsyncSocket* socket) override;
  void OnCloseEvent(AsyncSocket* socket, int err) override;
  void ProcessInput(char* data, size_t* len) override;

 private:
  enum ProxyState {
    PS_INIT,
    PS_LEADER,
    PS_AUTHENTICATE,
    PS_SKIP_HEADERS,
    PS_ERROR_HEADERS,
    PS_TUNNEL_HEADERS,
    PS_SKIP_BODY,
    PS_TUNNEL,
    PS_WAIT_CLOSE,
    PS_ERROR
  };

  bool ConnectDue() const;
  void SendRequest();
  void ProcessLine(char* data, size_t len);
  void EndResponse();
  // Records a failure; it is acted on once the current input is handled.
  void Fail(int error);
  void Error(int error);

  SocketAddress proxy_;
  SocketAddress dest_;
  std::string agent_;
  std::string user_;
  std::string headers_;
  CryptString pass_;
  bool force_connect_ = false;
  size_t content_length_ = 0;
  int defer_error_ = 0;
  bool expect_close_ = false;
  ProxyState state_ = PS_ERROR;
  HttpAuthContext* context_ = nullptr;
  bool failed_ = false;
  int fail_error_ = 0;
};

// Tunnels through a SOCKS 5 proxy, with user-name and password
// authentication when a user name is given.
class AsyncSocksProxySocket : public BufferedReadAdapter {
 public:
  AsyncSocksProxySocket(AsyncSocket* socket, const SocketAddress& proxy, const std::string& username,
                        const CryptString& password);

  int Connect(const SocketAddress& addr) override;
  SocketAddress GetRemoteAddress() const override;
  int Close() override;
  ConnectionState GetState() const override;

 protected:
  void OnConnectEvent(AsyncSocket* socket) override;
  void ProcessInput(char* data, size_t* len) override;

 private:
  enum SocksState { SS_INIT, SS_HELLO, SS_AUTH, SS_CONNECT, SS_TUNNEL, SS_ERROR };

  void SendHello();
  void SendConnect();
  void SendAuth();
  void Error(int error);

  SocksState state_ = SS_ERROR;
  SocketAddress proxy_;
  SocketAddress dest_;
  std::string user_;
  CryptString pass_;
};

// The server side of a proxy handshake over an accepted connection. The
// owner answers SignalConnectRequest with SendConnectResult.
class AsyncProxyServerSocket : public BufferedReadAdapter {
 public:
  AsyncProxyServerSocket(AsyncSocket* socket, size_t buffer_size);
  ~AsyncProxyServerSocket() override;

  sigslot::signal2<AsyncProxyServerSocket*, const SocketAddress&> SignalConnectRequest;
  virtual void SendConnectResult(int result, const SocketAddress& bound) = 0;
};

class AsyncSocksProxyServerSocket : public AsyncProxyServerSocket {
 public:
  // (user name, password) -> accepted.
  typedef std::function<bool(const std::string&, const std::string&)> CredentialCheck;

  explicit AsyncSocksProxyServerSocket(AsyncSocket* socket);

  // With a check installed only user-name and password clients are served;
  // without one the first method the client offers is taken.
  void SetCredentialCheck(CredentialCheck check) { check_ = std::move(check); }

  void SendConnectResult(int result, const SocketAddress& bound) override;

 protected:
  void ProcessInput(char* data, size_t* len) override;

 private:
  enum ServerState { SS_HELLO, SS_AUTH, SS_CONNECT, SS_CONNECT_PENDING, SS_TUNNEL, SS_ERROR };

  // Each returns false when the request was short or malformed.
  bool HandleHello(ByteBuffer* request);
  bool HandleAuth(ByteBuffer* request);
  bool HandleConnect(ByteBuffer* request);
  void SendReply(const ByteBuffer& reply);
  void Error(int error);

  ServerState state_ = SS_HELLO;
  CredentialCheck check_;
};

// The two hellos, for peers that speak the other side.
extern const unsigned char kSslClientHello[72];
extern const unsigned char kSslServerHello[79];

}  // namespace talk_base
