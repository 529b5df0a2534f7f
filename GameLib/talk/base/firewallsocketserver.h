// A socket server that wraps another one and filters traffic by an ordered
// rule list, for simulating a firewall, and the NAT kinds it may sit behind.
#pragma once

#include <vector>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/socketserver.h"

namespace talk_base {

class FirewallManager;

enum FirewallProtocol { FP_UDP = 0, FP_TCP = 1, FP_ANY = 2 };
enum FirewallDirection { FD_IN = 0, FD_OUT = 1 };

class FirewallSocketServer : public SocketServer {
 public:
  FirewallSocketServer(SocketServer* server, FirewallManager* manager = nullptr,
                       bool owns_server = false);
  ~FirewallSocketServer() override;
  FirewallSocketServer(const FirewallSocketServer&) = delete;
  FirewallSocketServer& operator=(const FirewallSocketServer&) = delete;

  SocketServer* socketserver() const { return server_; }

  void set_udp_sockets_enabled(bool enabled) { udp_sockets_enabled_ = enabled; }
  void set_tcp_sockets_enabled(bool enabled) { tcp_sockets_enabled_ = enabled; }
  bool tcp_listen_enabled() const { return tcp_listen_enabled_; }
  void set_tcp_listen_enabled(bool enabled) { tcp_listen_enabled_ = enabled; }

  // Direction in: `addr` is the destination; out: it is the source. The
  // other side stays empty and so matches only the IPv4 value 0.
  void AddRule(bool allow, FirewallProtocol p, FirewallDirection d, const SocketAddress& addr);
  void AddRule(bool allow, FirewallProtocol p, const SocketAddress& src,
               const SocketAddress& dst);
  void ClearRules();

  // The first matching rule decides; with none the traffic passes.
  bool Check(FirewallProtocol p, const SocketAddress& src, const SocketAddress& dst);

  Socket* CreateSocket(int type) override;
  Socket* CreateSocket(int family, int type) override;
  AsyncSocket* CreateAsyncSocket(int type) override;
  AsyncSocket* CreateAsyncSocket(int family, int type) override;

  void SetMessageQueue(MessageQueue* queue) override;
  bool Wait(int cms, bool process_io) override;
  void WakeUp() override;

  AsyncSocket* WrapSocket(AsyncSocket* sock, int type);

 private:
  struct Rule {
    bool allow;
    FirewallProtocol p;
    SocketAddress src;
    SocketAddress dst;
  };

  SocketServer* server_;
  FirewallManager* manager_;
  CriticalSection crit_;
  std::vector<Rule> rules_;
  bool should_delete_server_;
  bool udp_sockets_enabled_ = true;
  bool tcp_sockets_enabled_ = true;
  bool tcp_listen_enabled_ = true;
};

// Keeps the rules of several firewall servers in step.
class FirewallManager : public CriticalSection {
 public:
  FirewallManager();
  ~FirewallManager();

  void AddServer(FirewallSocketServer* server);
  void RemoveServer(FirewallSocketServer* server);

  void AddRule(bool allow, FirewallProtocol p, FirewallDirection d, const SocketAddress& addr);
  void ClearRules();

 private:
  std::vector<FirewallSocketServer*> servers_;
};

}  // namespace talk_base
