// Makes packet sockets; every result is owned by the caller, or null.
#pragma once

#include <string>

#include "GameLib/talk/base/asyncpacketsocket.h"
#include "GameLib/talk/base/proxyinfo.h"

namespace talk_base {

// A pure interface, so code that needs sockets doesn't depend on how they are made.
// Implementations are shared by pointer, as copying is deleted.
class PacketSocketFactory {
 public:
  PacketSocketFactory() = default;
  // Virtual, so a factory can be deleted through this base.
  virtual ~PacketSocketFactory() = default;
  PacketSocketFactory(const PacketSocketFactory&) = delete;
  PacketSocketFactory& operator=(const PacketSocketFactory&) = delete;

  virtual AsyncPacketSocket* CreateUdpSocket(const SocketAddress& local, int min_port, int max_port) = 0;
  virtual AsyncPacketSocket* CreateServerTcpSocket(const SocketAddress& local, int min_port, int max_port,
                                                   bool ssl) = 0;
  // Unlike the other two, this takes no port range; the local port can be given only through the
  // local address.
  virtual AsyncPacketSocket* CreateClientTcpSocket(const SocketAddress& local, const SocketAddress& remote,
                                                   const ProxyInfo& proxy, const std::string& user_agent,
                                                   bool ssl) = 0;
};

}  // namespace talk_base
