#include "GameLib/talk/base/socketadapters.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameLib/talk/base/bytebuffer.h"
#include "GameLib/talk/base/httpauth.h"

namespace talk_base {

BufferedReadAdapter::BufferedReadAdapter(AsyncSocket* socket, size_t buffer_size)
    : AsyncSocketAdapter(socket), buffer_size_(buffer_size), data_len_(0), buffering_(false) {
  buffer_ = new char[buffer_size_];
}

BufferedReadAdapter::~BufferedReadAdapter() { delete[] buffer_; }

int BufferedReadAdapter::Send(const void* pv, size_t cb) {
  if (buffering_) {
    socket_->SetError(EWOULDBLOCK);
    return -1;
  }
  return AsyncSocketAdapter::Send(pv, cb);
}

int BufferedReadAdapter::Recv(void* pv, size_t cb) {
  if (buffering_) {
    socket_->SetError(EWOULDBLOCK);
    return -1;
  }

  size_t read = 0;
  if (data_len_) {
    read = cb < data_len_ ? cb : data_len_;
    ::memcpy(pv, buffer_, read);
    data_len_ -= read;
    if (data_len_ > 0) ::memmove(buffer_, buffer_ + read, data_len_);
    pv = static_cast<char*>(pv) + read;
    cb -= read;
  }

  int res = AsyncSocketAdapter::Recv(pv, cb);
  if (res < 0) return read ? static_cast<int>(read) : res;
  return res + static_cast<int>(read);
}

void BufferedReadAdapter::BufferInput(bool on) { buffering_ = on; }

void BufferedReadAdapter::OnReadEvent(AsyncSocket* socket) {
  if (!buffering_) {
    AsyncSocketAdapter::OnReadEvent(socket);
    return;
  }

  if (data_len_ >= buffer_size_) data_len_ = 0;  // overflow: dropped

  int len = socket_->Recv(buffer_ + data_len_, buffer_size_ - data_len_);
  if (len < 0) return;
  data_len_ += static_cast<size_t>(len);
  ProcessInput(buffer_, &data_len_);
}

// The challenge, random and session id are fixed values of our own.
const unsigned char kSslClientHello[72] = {
    0x80, 0x46,                                            // record header
    0x01,                                                  // CLIENT-HELLO
    0x03, 0x01,                                            // version 3.1
    0x00, 0x2d,                                            // cipher-spec length
    0x00, 0x00,                                            // session-id length
    0x00, 0x10,                                            // challenge length
    0x01, 0x00, 0x80, 0x03, 0x00, 0x80, 0x07, 0x00, 0xc0,  // cipher specs
    0x06, 0x00, 0x40, 0x02, 0x00, 0x80, 0x04, 0x00, 0x80,  //
    0x00, 0x00, 0x04, 0x00, 0xfe, 0xff, 0x00, 0x00, 0x0a,  //
    0x00, 0xfe, 0xfe, 0x00, 0x00, 0x09, 0x00, 0x00, 0x64,  //
    0x00, 0x00, 0x62, 0x00, 0x00, 0x03, 0x00, 0x00, 0x06,  //
    0x1f, 0x17, 0x0c, 0xa6, 0x2f, 0x00, 0x78, 0xfc,        // challenge
    0x46, 0x55, 0x2e, 0xb1, 0x83, 0x39, 0xf1, 0xea,        //
};

const unsigned char kSslServerHello[79] = {
    0x16,                                            // handshake record
    0x03, 0x01,                                      // version 3.1
    0x00, 0x4a,                                      // record length
    0x02,                                            // ServerHello
    0x00, 0x00, 0x46,                                // message length
    0x03, 0x01,                                      // version 3.1
    0x42, 0x85, 0x45, 0xa7, 0x27, 0xa9, 0x5d, 0xa0,  // server random
    0xb3, 0xc5, 0xe7, 0x53, 0xda, 0x48, 0x2b, 0x3f,  //
    0xc6, 0x5a, 0xca, 0x89, 0xc1, 0x58, 0x52, 0xa1,  //
    0x78, 0x3c, 0x5b, 0x17, 0x46, 0x00, 0x85, 0x3f,  //
    0x20,                                            // session-id length
    0x0e, 0xd3, 0x06, 0x72, 0x5b, 0x5b, 0x1b, 0x5f,  // session id
    0x15, 0xac, 0x13, 0xf9, 0x88, 0x53, 0x9d, 0x9b,  //
    0xe8, 0x3d, 0x7b, 0x0c, 0x30, 0x32, 0x6e, 0x38,  //
    0x4d, 0xa2, 0x75, 0x57, 0x41, 0x6c, 0x34, 0x5c,  //
    0x00, 0x04,                                      // RSA/RC4-128/MD5
    0x00                                             // no compression
};

AsyncSSLSocket::AsyncSSLSocket(AsyncSocket* socket) : BufferedReadAdapter(socket, 1024) {}

int AsyncSSLSocket::Connect(const SocketAddress& addr) {
  BufferInput(true);
  return BufferedReadAdapter::Connect(addr);
}

void AsyncSSLSocket::OnConnectEvent(AsyncSocket* socket) {
  // The connection is reported once the server hello has matched.
  DirectSend(kSslClientHello, sizeof(kSslClientHello));
}

namespace {
enum class HelloResult { kWaiting, kMismatch, kMatched };

// Checks the peer's hello at the front of data and drops it when it matched,
// moving what followed it to the front.
HelloResult TakeHello(char* data, size_t* len, const unsigned char* hello, size_t size) {
  if (*len < size) return HelloResult::kWaiting;
  if (::memcmp(hello, data, size) != 0) return HelloResult::kMismatch;
  *len -= size;
  if (*len > 0) ::memmove(data, data + size, *len);
  return HelloResult::kMatched;
}
}  // namespace

void AsyncSSLSocket::ProcessInput(char* data, size_t* len) {
  HelloResult result = TakeHello(data, len, kSslServerHello, sizeof(kSslServerHello));
  if (result == HelloResult::kWaiting) return;
  if (result == HelloResult::kMismatch) {
    Close();
    SignalCloseEvent(this, 0);
    return;
  }

  bool remainder = (*len > 0);
  BufferInput(false);
  SignalConnectEvent(this);

  if (remainder) SignalReadEvent(this);
}

AsyncSSLServerSocket::AsyncSSLServerSocket(AsyncSocket* socket)
    : BufferedReadAdapter(socket, 1024) {
  BufferInput(true);
}

void AsyncSSLServerSocket::ProcessInput(char* data, size_t* len) {
  HelloResult result = TakeHello(data, len, kSslClientHello, sizeof(kSslClientHello));
  if (result == HelloResult::kWaiting) return;
  if (result == HelloResult::kMismatch) {
    Close();
    SignalCloseEvent(this, 0);
    return;
  }

  DirectSend(kSslServerHello, sizeof(kSslServerHello));
  BufferInput(false);
}

}  // namespace talk_base

// --- HTTP proxy ---------------------------------------------------------------

namespace talk_base {

namespace {
bool StartsWithNoCase(const char* data, size_t len, const char* prefix) {
  size_t n = std::strlen(prefix);
  return len >= n && ::strncasecmp(data, prefix, n) == 0;
}
}  // namespace

AsyncHttpsProxySocket::AsyncHttpsProxySocket(AsyncSocket* socket, const std::string& user_agent,
                                             const SocketAddress& proxy, const std::string& username,
                                             const CryptString& password)
    : BufferedReadAdapter(socket, 1024), proxy_(proxy), agent_(user_agent), user_(username), pass_(password) {}

AsyncHttpsProxySocket::~AsyncHttpsProxySocket() { delete context_; }

bool AsyncHttpsProxySocket::ConnectDue() const { return force_connect_ || dest_.port() != 80; }

int AsyncHttpsProxySocket::Connect(const SocketAddress& addr) {
  dest_ = addr;
  state_ = PS_INIT;
  if (ConnectDue()) BufferInput(true);
  return BufferedReadAdapter::Connect(proxy_);
}

SocketAddress AsyncHttpsProxySocket::GetRemoteAddress() const { return dest_; }

int AsyncHttpsProxySocket::Close() {
  WipeString(&headers_);
  headers_.clear();
  state_ = PS_ERROR;
  dest_.Clear();
  delete context_;
  context_ = nullptr;
  return BufferedReadAdapter::Close();
}

Socket::ConnectionState AsyncHttpsProxySocket::GetState() const {
  if (state_ < PS_TUNNEL) return CONN_CONNECTING;
  if (state_ == PS_TUNNEL) return CONN_CONNECTED;
  return CONN_CLOSED;
}

void AsyncHttpsProxySocket::OnConnectEvent(AsyncSocket* socket) {
  if (!ConnectDue()) {
    state_ = PS_TUNNEL;
    BufferedReadAdapter::OnConnectEvent(socket);
    return;
  }
  SendRequest();
}

void AsyncHttpsProxySocket::OnCloseEvent(AsyncSocket* socket, int err) {
  if (state_ == PS_WAIT_CLOSE && err == 0) {
    // The proxy dropped the connection after a challenge: try again with the answer.
    state_ = PS_ERROR;
    if (Connect(dest_) < 0) Fail(socket_->GetError());
    return;
  }
  BufferedReadAdapter::OnCloseEvent(socket, err);
}

void AsyncHttpsProxySocket::SendRequest() {
  std::string host = dest_.hostname().empty() ? dest_.IPAsString() : dest_.hostname();
  std::string request;
  request.append("CONNECT ").append(dest_.ToString()).append(" HTTP/1.0\r\n");
  request.append("User-Agent: ").append(agent_).append("\r\n");
  request.append("Host: ").append(host).append("\r\n");
  request.append("Content-Length: 0\r\n");
  request.append("Proxy-Connection: Keep-Alive\r\n");
  request.append(headers_);
  request.append("\r\n");
  DirectSend(request.data(), request.size());
  // The request may carry the proxy credentials.
  WipeString(&request);
  state_ = PS_LEADER;
  expect_close_ = true;
  content_length_ = 0;
  WipeString(&headers_);
  headers_.clear();
}

void AsyncHttpsProxySocket::ProcessInput(char* data, size_t* len) {
  size_t start = 0;
  for (size_t pos = start; !failed_ && state_ >= PS_LEADER && state_ < PS_TUNNEL && pos < *len;) {
    if (state_ == PS_SKIP_BODY) {
      size_t consume = *len - pos;
      if (consume > content_length_) consume = content_length_;
      pos += consume;
      start = pos;
      content_length_ -= consume;
      if (content_length_ == 0) EndResponse();
      continue;
    }

    if (data[pos++] != '\n') continue;

    size_t line_len = pos - start - 1;
    if (line_len > 0 && data[start + line_len - 1] == '\r') --line_len;
    data[start + line_len] = 0;
    ProcessLine(data + start, line_len);
    start = pos;
  }

  if (failed_) {
    *len = 0;
    failed_ = false;
    Error(fail_error_);  // last: the user may delete this socket on the close signal
    return;
  }

  if (state_ != PS_TUNNEL && (state_ < PS_LEADER || state_ > PS_SKIP_BODY)) {
    // Reconnecting or closed: what the old connection still had is of no use.
    *len = 0;
    return;
  }

  *len -= start;
  if (*len > 0) std::memmove(data, data + start, *len);

  if (state_ != PS_TUNNEL) return;

  bool remainder = (*len > 0);
  BufferInput(false);
  SignalConnectEvent(this);
  if (remainder) SignalReadEvent(this);
}

void AsyncHttpsProxySocket::ProcessLine(char* data, size_t len) {
  if (len == 0) {
    // The end of the headers.
    if (state_ == PS_TUNNEL_HEADERS) {
      state_ = PS_TUNNEL;
    } else if (state_ == PS_ERROR_HEADERS) {
      Fail(defer_error_);
    } else if (state_ == PS_SKIP_HEADERS) {
      if (content_length_) {
        state_ = PS_SKIP_BODY;
      } else {
        EndResponse();
      }
    } else {
      Fail(0);
    }
    return;
  }

  if (state_ == PS_LEADER) {
    unsigned int code;
    if (std::sscanf(data, "HTTP/%*u.%*u %u", &code) != 1) {
      Fail(0);
      return;
    }
    switch (code) {
      case 200:
        state_ = PS_TUNNEL_HEADERS;
        return;
      case 407:
        state_ = PS_AUTHENTICATE;
        return;
      default:
        defer_error_ = 0;
        state_ = PS_ERROR_HEADERS;
        return;
    }
  }

  static const char kAuthenticate[] = "Proxy-Authenticate:";
  if (state_ == PS_AUTHENTICATE && StartsWithNoCase(data, len, kAuthenticate)) {
    const size_t prefix = sizeof(kAuthenticate) - 1;
    std::string response, auth_method;
    switch (HttpAuthenticate(data + prefix, len - prefix, proxy_, "CONNECT", "/", user_, pass_,
                             AUTH_TRANSPORT_PLAIN, context_, response, auth_method)) {
      case AUTH_IGNORE:
        break;
      case AUTH_RESPONSE:
        headers_ = "Proxy-Authorization: ";
        headers_.append(response);
        headers_.append("\r\n");
        WipeString(&response);
        state_ = PS_SKIP_HEADERS;
        break;
      case AUTH_CREDENTIALS:
        defer_error_ = EACCES;
        state_ = PS_ERROR_HEADERS;
        return;
      case AUTH_ERROR:
        defer_error_ = 0;
        state_ = PS_ERROR_HEADERS;
        return;
    }
    return;
  }

  if (StartsWithNoCase(data, len, "Content-Length:")) {
    content_length_ = std::strtoul(data + 15, nullptr, 0);
  } else if (StartsWithNoCase(data, len, "Proxy-Connection: Keep-Alive")) {
    expect_close_ = false;
  }
}

void AsyncHttpsProxySocket::EndResponse() {
  if (!expect_close_) {
    SendRequest();
    return;
  }
  // The proxy closes this connection: open a fresh one for the next request.
  state_ = PS_WAIT_CLOSE;
  BufferedReadAdapter::Close();
  OnCloseEvent(this, 0);
}

void AsyncHttpsProxySocket::Fail(int error) {
  failed_ = true;
  fail_error_ = error;
}

void AsyncHttpsProxySocket::Error(int error) {
  BufferInput(false);
  Close();
  SetError(error);
  SignalCloseEvent(this, error);
}

// --- SOCKS 5 client -------------------------------------------------------------

AsyncSocksProxySocket::AsyncSocksProxySocket(AsyncSocket* socket, const SocketAddress& proxy,
                                             const std::string& username, const CryptString& password)
    : BufferedReadAdapter(socket, 1024), proxy_(proxy), user_(username), pass_(password) {}

int AsyncSocksProxySocket::Connect(const SocketAddress& addr) {
  dest_ = addr;
  state_ = SS_INIT;
  BufferInput(true);
  return BufferedReadAdapter::Connect(proxy_);
}

SocketAddress AsyncSocksProxySocket::GetRemoteAddress() const { return dest_; }

int AsyncSocksProxySocket::Close() {
  state_ = SS_ERROR;
  dest_.Clear();
  return BufferedReadAdapter::Close();
}

Socket::ConnectionState AsyncSocksProxySocket::GetState() const {
  if (state_ < SS_TUNNEL) return CONN_CONNECTING;
  if (state_ == SS_TUNNEL) return CONN_CONNECTED;
  return CONN_CLOSED;
}

void AsyncSocksProxySocket::OnConnectEvent(AsyncSocket* socket) { SendHello(); }

void AsyncSocksProxySocket::ProcessInput(char* data, size_t* len) {
  ByteBuffer response(data, *len);
  int fail = -1;

  if (state_ == SS_HELLO) {
    uint8_t ver, method;
    if (!response.ReadUInt8(&ver) || !response.ReadUInt8(&method)) return;
    if (ver != 5) {
      fail = 0;
    } else if (method == 2) {
      SendAuth();
    } else if (method == 0) {
      SendConnect();
    } else {
      fail = 0;
    }
  } else if (state_ == SS_AUTH) {
    uint8_t ver, status;
    if (!response.ReadUInt8(&ver) || !response.ReadUInt8(&status)) return;
    if (ver != 1 || status != 0) {
      fail = EACCES;
    } else {
      SendConnect();
    }
  } else if (state_ == SS_CONNECT) {
    uint8_t ver, rep, rsv, atyp;
    if (!response.ReadUInt8(&ver) || !response.ReadUInt8(&rep) || !response.ReadUInt8(&rsv) ||
        !response.ReadUInt8(&atyp)) {
      return;
    }
    if (ver != 5 || rep != 0) {
      fail = 0;
    } else {
      uint16_t port;
      bool whole;
      if (atyp == 1) {
        uint32_t addr;
        whole = response.ReadUInt32(&addr) && response.ReadUInt16(&port);
      } else if (atyp == 3) {
        uint8_t length;
        std::string addr;
        whole = response.ReadUInt8(&length) && response.ReadString(&addr, length) && response.ReadUInt16(&port);
      } else if (atyp == 4) {
        std::string addr;
        whole = response.ReadString(&addr, 16) && response.ReadUInt16(&port);
      } else {
        whole = true;
        fail = 0;
      }
      if (!whole) return;
      if (fail < 0) state_ = SS_TUNNEL;
    }
  }

  if (fail >= 0) {
    *len = 0;
    Error(fail);  // last: the user may delete this socket on the close signal
    return;
  }

  // Consume what was read.
  *len = response.Length();
  std::memmove(data, response.Data(), *len);

  if (state_ != SS_TUNNEL) return;

  bool remainder = (*len > 0);
  BufferInput(false);
  SignalConnectEvent(this);
  if (remainder) SignalReadEvent(this);
}

void AsyncSocksProxySocket::SendHello() {
  ByteBuffer request;
  request.WriteUInt8(5);
  if (user_.empty()) {
    request.WriteUInt8(1);
    request.WriteUInt8(0);
  } else {
    request.WriteUInt8(2);
    request.WriteUInt8(0);
    request.WriteUInt8(2);
  }
  DirectSend(request.Data(), request.Length());
  state_ = SS_HELLO;
}

void AsyncSocksProxySocket::SendAuth() {
  std::vector<unsigned char> secret;
  pass_.CopyRawTo(&secret);
  std::string request;
  request.push_back(1);
  request.push_back(static_cast<char>(user_.size() & 0xFF));
  request.append(user_);
  request.push_back(static_cast<char>(secret.size() & 0xFF));
  request.append(secret.begin(), secret.end());
  DirectSend(request.data(), request.size());
  WipeString(&request);
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  state_ = SS_AUTH;
}

void AsyncSocksProxySocket::SendConnect() {
  ByteBuffer request;
  request.WriteUInt8(5);
  request.WriteUInt8(1);
  request.WriteUInt8(0);
  if (!dest_.hostname().empty() && (dest_.IsUnresolvedIP() || dest_.IsAnyIP())) {
    std::string hostname = dest_.hostname();
    request.WriteUInt8(3);
    request.WriteUInt8(static_cast<uint8_t>(hostname.size() & 0xFF));
    request.WriteString(hostname);
  } else {
    request.WriteUInt8(1);
    request.WriteUInt32(dest_.ip());
  }
  request.WriteUInt16(dest_.port());
  DirectSend(request.Data(), request.Length());
  state_ = SS_CONNECT;
}

void AsyncSocksProxySocket::Error(int error) {
  state_ = SS_ERROR;
  BufferInput(false);
  Close();
  SetError(EACCES);
  SignalCloseEvent(this, error);
}

// --- SOCKS 5 server -------------------------------------------------------------

AsyncProxyServerSocket::AsyncProxyServerSocket(AsyncSocket* socket, size_t buffer_size)
    : BufferedReadAdapter(socket, buffer_size) {}

AsyncProxyServerSocket::~AsyncProxyServerSocket() = default;

AsyncSocksProxyServerSocket::AsyncSocksProxyServerSocket(AsyncSocket* socket)
    : AsyncProxyServerSocket(socket, 1024) {
  BufferInput(true);
}

void AsyncSocksProxyServerSocket::ProcessInput(char* data, size_t* len) {
  ByteBuffer request(data, *len);
  bool ok = true;
  switch (state_) {
    case SS_HELLO:
      ok = HandleHello(&request);
      break;
    case SS_AUTH:
      ok = HandleAuth(&request);
      break;
    case SS_CONNECT:
      ok = HandleConnect(&request);
      break;
    default:
      break;
  }

  if (!ok) {
    *len = 0;
    Error(0);  // last: the owner may delete this socket on the close signal
    return;
  }

  *len = request.Length();
  std::memmove(data, request.Data(), *len);
}

bool AsyncSocksProxyServerSocket::HandleHello(ByteBuffer* request) {
  uint8_t ver, num_methods;
  if (!request->ReadUInt8(&ver) || !request->ReadUInt8(&num_methods)) return false;
  std::string methods;
  if (!request->ReadString(&methods, num_methods)) return false;
  if (ver != 5) return false;

  uint8_t method = 0xFF;
  if (check_) {
    // Credentials are checked, so a client that offers no way to give them is not served.
    if (methods.find('\x02') != std::string::npos) method = 2;
  } else if (num_methods > 0) {
    method = static_cast<uint8_t>(methods[0]);
  }

  ByteBuffer reply;
  reply.WriteUInt8(5);
  reply.WriteUInt8(method);
  SendReply(reply);

  if (method == 0) {
    state_ = SS_CONNECT;
  } else if (method == 2) {
    state_ = SS_AUTH;
  } else {
    state_ = SS_ERROR;
  }
  return true;
}

bool AsyncSocksProxyServerSocket::HandleAuth(ByteBuffer* request) {
  uint8_t ver, user_len, pass_len;
  std::string user, pass;
  if (!request->ReadUInt8(&ver) || !request->ReadUInt8(&user_len) || !request->ReadString(&user, user_len) ||
      !request->ReadUInt8(&pass_len) || !request->ReadString(&pass, pass_len)) {
    WipeString(&pass);
    return false;
  }

  bool accepted = check_ && check_(user, pass);
  WipeString(&pass);

  ByteBuffer reply;
  reply.WriteUInt8(1);
  reply.WriteUInt8(accepted ? 0 : 1);
  SendReply(reply);
  if (!accepted) return false;
  state_ = SS_CONNECT;
  return true;
}

bool AsyncSocksProxyServerSocket::HandleConnect(ByteBuffer* request) {
  uint8_t ver, command, reserved, addr_type;
  uint32_t ip;
  uint16_t port;
  if (!request->ReadUInt8(&ver) || !request->ReadUInt8(&command) || !request->ReadUInt8(&reserved) ||
      !request->ReadUInt8(&addr_type) || !request->ReadUInt32(&ip) || !request->ReadUInt16(&port)) {
    return false;
  }
  if (ver != 5 || command != 1 || reserved != 0 || addr_type != 1) return false;

  state_ = SS_CONNECT_PENDING;
  SignalConnectRequest(this, SocketAddress(ip, port));
  return true;
}

void AsyncSocksProxyServerSocket::SendConnectResult(int result, const SocketAddress& bound) {
  if (state_ != SS_CONNECT_PENDING) return;
  ByteBuffer reply;
  reply.WriteUInt8(5);
  reply.WriteUInt8(result != 0 ? 1 : 0);
  reply.WriteUInt8(0);
  reply.WriteUInt8(1);
  reply.WriteUInt32(bound.ip());
  reply.WriteUInt16(bound.port());
  SendReply(reply);
  BufferInput(false);
  state_ = SS_TUNNEL;
}

void AsyncSocksProxyServerSocket::SendReply(const ByteBuffer& reply) { DirectSend(reply.Data(), reply.Length()); }

void AsyncSocksProxyServerSocket::Error(int error) {
  state_ = SS_ERROR;
  BufferInput(false);
  Close();
  SetError(EACCES);
  SignalCloseEvent(this, error);
}

}  // namespace talk_base
