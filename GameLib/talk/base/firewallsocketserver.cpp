/*
 * Puts rule checks between callers and a real socket server: sockets created here come wrapped in
 * a FirewallSocket, which asks the server's rule list before letting traffic through. A
 * FirewallManager passes rule changes on to the servers registered with it. Sockets keep a plain
 * pointer to their server, and the server one to its manager, so each must outlive the objects
 * that point at it.
 */
#include "GameLib/talk/base/firewallsocketserver.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace talk_base {

namespace {

bool ipMatches(const IPAddress& rule, const IPAddress& actual) {
  // An any-address in the rule is a wildcard, as port 0 is in addressMatches; otherwise the IPv4
  // values must be equal.
  return IPIsAny(rule) ||
         rule.v4AddressAsHostOrderInteger() == actual.v4AddressAsHostOrderInteger();
}

bool addressMatches(const SocketAddress& rule, const SocketAddress& actual) {
  return ipMatches(rule.ipaddr(), actual.ipaddr()) &&
         (rule.port() == 0 || rule.port() == actual.port());
}

}  // namespace

// Checks each connect, datagram send, datagram receive and accept.
class FirewallSocket : public AsyncSocketAdapter {
 public:
  FirewallSocket(FirewallSocketServer* server, AsyncSocket* socket, int type)
      : AsyncSocketAdapter(socket), server_(server), type_(type) {}

  int Connect(const SocketAddress& addr) override {
    // Only stream sockets are checked on connect; a datagram socket is checked per packet in
    // SendTo and RecvFrom.
    if (type_ == SOCK_STREAM && !server_->Check(FP_TCP, GetLocalAddress(), addr)) {
      SetError(EHOSTUNREACH);
      return -1;
    }
    return AsyncSocketAdapter::Connect(addr);
  }

  int Send(const void* pv, size_t cb) override { return SendTo(pv, cb, GetRemoteAddress()); }

  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override {
    if (type_ == SOCK_DGRAM && !server_->Check(FP_UDP, GetLocalAddress(), addr)) {
      return static_cast<int>(cb);  // dropped, as a real firewall would
    }
    return AsyncSocketAdapter::SendTo(pv, cb, addr);
  }

  int Recv(void* pv, size_t cb) override {
    // RecvFrom reads the sender's address for its check, so it needs a real object even though
    // this caller discards it.
    SocketAddress addr;
    return RecvFrom(pv, cb, &addr);
  }

  int RecvFrom(void* pv, size_t cb, SocketAddress* paddr) override {
    if (type_ != SOCK_DGRAM) return AsyncSocketAdapter::RecvFrom(pv, cb, paddr);
    while (true) {
      int res = AsyncSocketAdapter::RecvFrom(pv, cb, paddr);
      if (res <= 0) return res;
      // The sender is the source here and the local address the destination, the reverse of
      // SendTo. A refused datagram is discarded, and the next one is read into the same buffer.
      if (server_->Check(FP_UDP, *paddr, GetLocalAddress())) return res;
    }
  }

  int Listen(int backlog) override {
    if (!server_->tcp_listen_enabled()) return -1;
    return AsyncSocketAdapter::Listen(backlog);
  }

  AsyncSocket* Accept(SocketAddress* paddr) override {
    SocketAddress addr;
    // A refused connection is closed and freed without the caller noticing, and the next pending
    // one is tried. An accepted socket is returned unwrapped, so its stream is checked only this
    // once.
    while (AsyncSocket* sock = AsyncSocketAdapter::Accept(&addr)) {
      if (server_->Check(FP_TCP, addr, GetLocalAddress())) {
        if (paddr) *paddr = addr;
        return sock;
      }
      sock->Close();
      delete sock;
    }
    return nullptr;
  }

 private:
  FirewallSocketServer* server_;
  int type_;
};

FirewallSocketServer::FirewallSocketServer(SocketServer* server, FirewallManager* manager,
                                           bool owns_server)
    : server_(server), manager_(manager), should_delete_server_(owns_server) {
  if (manager_) manager_->AddServer(this);
}

FirewallSocketServer::~FirewallSocketServer() {
  // Leaving the manager first keeps it from passing rules to a server that is being destroyed.
  if (manager_) manager_->RemoveServer(this);
  if (server_ && should_delete_server_) delete server_;
}

void FirewallSocketServer::AddRule(bool allow, FirewallProtocol p, FirewallDirection d,
                                   const SocketAddress& addr) {
  SocketAddress src, dst;
  if (d == FD_IN) {
    dst = addr;
  } else {
    src = addr;
  }
  AddRule(allow, p, src, dst);
}

void FirewallSocketServer::AddRule(bool allow, FirewallProtocol p, const SocketAddress& src,
                                   const SocketAddress& dst) {
  CritScope scope(&crit_);
  rules_.push_back(Rule{allow, p, src, dst});
}

void FirewallSocketServer::ClearRules() {
  CritScope scope(&crit_);
  rules_.clear();
}

bool FirewallSocketServer::Check(FirewallProtocol p, const SocketAddress& src,
                                 const SocketAddress& dst) {
  CritScope scope(&crit_);
  // The first matching rule decides, so the order of adding matters: allowing port 80 and then
  // denying port 0 for the same address lets port 80 through and blocks 443, while the reverse
  // order blocks both. With no match the traffic passes.
  for (const Rule& r : rules_) {
    if ((r.p == p || r.p == FP_ANY) && addressMatches(r.src, src) && addressMatches(r.dst, dst)) {
      return r.allow;
    }
  }
  return true;
}

Socket* FirewallSocketServer::CreateSocket(int type) { return CreateSocket(AF_INET, type); }

Socket* FirewallSocketServer::CreateSocket(int family, int type) {
  return WrapSocket(server_->CreateAsyncSocket(family, type), type);
}

AsyncSocket* FirewallSocketServer::CreateAsyncSocket(int type) {
  return CreateAsyncSocket(AF_INET, type);
}

AsyncSocket* FirewallSocketServer::CreateAsyncSocket(int family, int type) {
  return WrapSocket(server_->CreateAsyncSocket(family, type), type);
}

void FirewallSocketServer::SetMessageQueue(MessageQueue* queue) { server_->SetMessageQueue(queue); }

bool FirewallSocketServer::Wait(int cms, bool process_io) { return server_->Wait(cms, process_io); }

void FirewallSocketServer::WakeUp() { server_->WakeUp(); }

AsyncSocket* FirewallSocketServer::WrapSocket(AsyncSocket* sock, int type) {
  if (!sock) return nullptr;
  if ((type == SOCK_DGRAM && !udp_sockets_enabled_) ||
      (type == SOCK_STREAM && !tcp_sockets_enabled_)) {
    delete sock;  // the caller would never see it
    return nullptr;
  }
  return new FirewallSocket(this, sock, type);
}

FirewallManager::FirewallManager() = default;
FirewallManager::~FirewallManager() = default;

void FirewallManager::AddServer(FirewallSocketServer* server) {
  CritScope scope(this);
  servers_.push_back(server);
}

void FirewallManager::RemoveServer(FirewallSocketServer* server) {
  CritScope scope(this);
  servers_.erase(std::remove(servers_.begin(), servers_.end(), server), servers_.end());
}

void FirewallManager::AddRule(bool allow, FirewallProtocol p, FirewallDirection d,
                              const SocketAddress& addr) {
  CritScope scope(this);
  // Reaches only the servers registered at this moment; one added later starts without these
  // rules. The manager's lock is taken before each server's own, and taking them the other way
  // round elsewhere could deadlock.
  for (FirewallSocketServer* server : servers_) server->AddRule(allow, p, d, addr);
}

void FirewallManager::ClearRules() {
  CritScope scope(this);
  for (FirewallSocketServer* server : servers_) server->ClearRules();
}

}  // namespace talk_base
