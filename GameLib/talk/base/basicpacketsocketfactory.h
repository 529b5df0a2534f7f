// Packet sockets over a thread's socket server or a given socket factory,
// bound within a port range, optionally through a proxy and behind the
// fixed TLS-looking handshake.
#pragma once

#include <string>

#include "GameLib/talk/base/packetsocketfactory.h"
#include "GameLib/talk/base/socketfactory.h"

namespace talk_base {

class Thread;

class BasicPacketSocketFactory : public PacketSocketFactory {
 public:
  // The current thread's socket server.
  BasicPacketSocketFactory();
  explicit BasicPacketSocketFactory(Thread* thread);
  explicit BasicPacketSocketFactory(SocketFactory* socket_factory);
  ~BasicPacketSocketFactory() override;

  AsyncPacketSocket* CreateUdpSocket(const SocketAddress& local, int min_port, int max_port) override;
  AsyncPacketSocket* CreateServerTcpSocket(const SocketAddress& local, int min_port, int max_port,
                                           bool ssl) override;
  AsyncPacketSocket* CreateClientTcpSocket(const SocketAddress& local, const SocketAddress& remote,
                                           const ProxyInfo& proxy, const std::string& user_agent,
                                           bool ssl) override;

  // Binds local as it is when both ports are 0; else its IPv4 address on the
  // first free port of [min_port, max_port]. The last result, -1 for an
  // empty range.
  static int BindSocket(AsyncSocket* socket, const SocketAddress& local, int min_port, int max_port);

 private:
  SocketFactory* socket_factory();

  Thread* thread_;
  SocketFactory* socket_factory_;
};

}  // namespace talk_base
