/*
 * Builds packet sockets in layers: a raw asynchronous socket is created and bound, may be wrapped
 * for a proxy or SSL, and is handed to a UDP or TCP packet socket. Each wrapper replaces the local
 * pointer, so later steps and the delete on failure act on the outermost layer. The create methods
 * return null when creating, binding or connecting fails.
 */
#include "GameLib/talk/base/basicpacketsocketfactory.h"

#include <sys/socket.h>

#include "GameLib/talk/base/asynctcpsocket.h"
#include "GameLib/talk/base/asyncudpsocket.h"
#include "GameLib/talk/base/socketadapters.h"
#include "GameLib/talk/base/socketserver.h"
#include "GameLib/talk/base/thread.h"

namespace talk_base {

// The thread is picked here, at construction; later calls from another thread still use this one's
// socket server.
BasicPacketSocketFactory::BasicPacketSocketFactory() : thread_(Thread::Current()), socket_factory_(nullptr) {}

BasicPacketSocketFactory::BasicPacketSocketFactory(Thread* thread) : thread_(thread), socket_factory_(nullptr) {}

BasicPacketSocketFactory::BasicPacketSocketFactory(SocketFactory* socket_factory)
    : thread_(nullptr), socket_factory_(socket_factory) {}

BasicPacketSocketFactory::~BasicPacketSocketFactory() = default;

// A thread takes precedence and is asked anew on each call. The create methods use the result
// unchecked, so the pointer given to the constructor must not be null and must outlive this
// object.
SocketFactory* BasicPacketSocketFactory::socket_factory() {
  if (thread_) return thread_->socketserver();
  return socket_factory_;
}

AsyncPacketSocket* BasicPacketSocketFactory::CreateUdpSocket(const SocketAddress& local, int min_port,
                                                             int max_port) {
  AsyncSocket* socket = socket_factory()->CreateAsyncSocket(SOCK_DGRAM);
  if (!socket) return nullptr;
  if (BindSocket(socket, local, min_port, max_port) < 0) {
    delete socket;
    return nullptr;
  }
  return new AsyncUDPSocket(socket);
}

AsyncPacketSocket* BasicPacketSocketFactory::CreateServerTcpSocket(const SocketAddress& local, int min_port,
                                                                   int max_port, bool ssl) {
  AsyncSocket* socket = socket_factory()->CreateAsyncSocket(SOCK_STREAM);
  if (!socket) return nullptr;
  if (BindSocket(socket, local, min_port, max_port) < 0) {
    delete socket;
    return nullptr;
  }
  if (ssl) socket = new AsyncSSLSocket(socket);
  socket->SetOption(Socket::OPTION_NO_DELAY, 1);
  return new AsyncTCPSocket(socket, true);
}

AsyncPacketSocket* BasicPacketSocketFactory::CreateClientTcpSocket(const SocketAddress& local,
                                                                   const SocketAddress& remote,
                                                                   const ProxyInfo& proxy,
                                                                   const std::string& user_agent, bool ssl) {
  AsyncSocket* socket = socket_factory()->CreateAsyncSocket(SOCK_STREAM);
  if (!socket) return nullptr;
  // Clients bind exactly the given address; there is no port range here.
  if (socket->Bind(local) < 0) {
    delete socket;
    return nullptr;
  }

  // The proxy layer goes on before SSL, so the SSL traffic runs inside the proxy connection. Other
  // proxy types leave the socket direct.
  if (proxy.type == PROXY_HTTPS) {
    socket = new AsyncHttpsProxySocket(socket, user_agent, proxy.address, proxy.username, proxy.password);
  } else if (proxy.type == PROXY_SOCKS5) {
    socket = new AsyncSocksProxySocket(socket, proxy.address, proxy.username, proxy.password);
  }
  if (ssl) socket = new AsyncSSLSocket(socket);

  // The outermost layer gets the real remote address; the proxy's own address was given to its
  // layer above.
  if (socket->Connect(remote) < 0) {
    delete socket;
    return nullptr;
  }

  AsyncTCPSocket* tcp_socket = new AsyncTCPSocket(socket, false);
  tcp_socket->SetOption(Socket::OPTION_NO_DELAY, 1);
  return tcp_socket;
}

int BasicPacketSocketFactory::BindSocket(AsyncSocket* socket, const SocketAddress& local, int min_port,
                                         int max_port) {
  if (min_port == 0 && max_port == 0) return socket->Bind(local);

  int ret = -1;
  // Any failure moves on to the next port, and the first success ends the loop. With 5000 to 5002
  // and 5000 taken, 5001 is bound and 5002 is not tried.
  for (int port = min_port; ret < 0 && port <= max_port; ++port) {
    ret = socket->Bind(SocketAddress(local.ip(), port));
  }
  return ret;
}

}  // namespace talk_base
