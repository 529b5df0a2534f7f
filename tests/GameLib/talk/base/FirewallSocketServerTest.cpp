/*
 * Checks that a firewall socket server applies its rules to sockets made by an inner server, which
 * is a fake here so that no traffic leaves the process. Tests add rules, then either ask Check
 * directly or act on a wrapped socket and look at the fake beneath it to see what got through.
 * Rules are tried in the order they were added, the first match decides, and traffic that matches
 * none is allowed. The last tests cover a manager that passes rules on to its registered servers.
 */
#include "GameLib/talk/base/firewallsocketserver.h"

#include "tests/GameLib/talk/base/FakeSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace talk_base {
namespace {

using testsupport::FakeSocket;

// Hands out FakeSockets and remembers the last one.
class FakeServer : public SocketServer {
 public:
  // Not owned: this points at the newest socket and is valid only while that socket lives. Tests
  // copy it before creating the next one.
  FakeSocket* last = nullptr;
  int wakeups = 0;

  Socket* CreateSocket(int type) override { return CreateAsyncSocket(AF_INET, type); }
  Socket* CreateSocket(int family, int type) override { return CreateAsyncSocket(family, type); }
  AsyncSocket* CreateAsyncSocket(int type) override { return CreateAsyncSocket(AF_INET, type); }
  // The other create calls end up here. Family and type are ignored, as one fake serves for both
  // TCP and UDP.
  AsyncSocket* CreateAsyncSocket(int family, int type) override {
    last = new FakeSocket();
    return last;
  }
  bool Wait(int cms, bool process_io) override { return true; }
  void WakeUp() override { ++wakeups; }
};

// A malformed text fails the test but does not stop it, since EXPECT lets the function go on to
// return an address.
SocketAddress addr(const char* ip, int port) {
  IPAddress ipaddr;
  EXPECT_TRUE(IPFromString(ip, &ipaddr));
  return SocketAddress(ipaddr, port);
}

class FirewallTest : public ::testing::Test {
 protected:
  FakeServer inner_;
  // Holds a pointer to inner_, so it must be declared after it and be destroyed first.
  FirewallSocketServer server_{&inner_};
};

TEST_F(FirewallTest, RuleTableDecidesAllowedAndBlockedPairs) {
  const SocketAddress any = addr("0.0.0.0", 0);
  const SocketAddress any80 = addr("0.0.0.0", 80);
  const SocketAddress a = addr("10.0.0.1", 0);
  const SocketAddress local = addr("192.0.2.7", 5000);
  const SocketAddress web = addr("198.51.100.1", 80);
  const SocketAddress web_other = addr("198.51.100.1", 81);
  const SocketAddress a_5 = addr("10.0.0.1", 5);

  EXPECT_TRUE(server_.Check(FP_TCP, local, web));  // no rules: everything passes

  server_.AddRule(true, FP_TCP, local, web);  // first match wins
  server_.AddRule(false, FP_TCP, any, any80);
  server_.AddRule(false, FP_UDP, any, a);
  server_.AddRule(false, FP_ANY, addr("203.0.113.9", 0), any);

  const struct {
    const char* name;
    FirewallProtocol p;
    SocketAddress src, dst;
    bool allowed;
  } kCases[] = {
      {"allowed before deny", FP_TCP, local, web, true},
      {"port 80 denied for others", FP_TCP, addr("192.0.2.8", 1), web, false},
      {"other port passes", FP_TCP, local, web_other, true},
      {"udp to A denied on every port", FP_UDP, local, a_5, false},
      {"tcp to A passes", FP_TCP, local, a_5, true},
      {"udp received by A denied", FP_UDP, a_5, a, false},
      {"any protocol rule, udp", FP_UDP, addr("203.0.113.9", 9), local, false},
      {"any protocol rule, tcp", FP_TCP, addr("203.0.113.9", 9), local, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.allowed, server_.Check(c.p, c.src, c.dst));
  }
  server_.ClearRules();
  EXPECT_TRUE(server_.Check(FP_TCP, addr("192.0.2.8", 1), web));
}

TEST_F(FirewallTest, DirectionRulesLeaveTheOtherSideEmpty) {
  const SocketAddress a = addr("10.0.0.1", 0);
  // FD_IN puts the address on the destination side and FD_OUT on the source side. The other side
  // is left as an empty address, which is not the same wildcard as 0.0.0.0.
  server_.AddRule(false, FP_UDP, FD_IN, a);
  // The empty source matches only the IPv4 value 0.
  EXPECT_FALSE(server_.Check(FP_UDP, addr("0.0.0.0", 1234), addr("10.0.0.1", 9)));
  // A real sender does not match the empty source, so no rule applies and the packet passes.
  EXPECT_TRUE(server_.Check(FP_UDP, addr("192.0.2.7", 1234), addr("10.0.0.1", 9)));
  server_.ClearRules();
  server_.AddRule(false, FP_TCP, FD_OUT, a);
  EXPECT_FALSE(server_.Check(FP_TCP, addr("10.0.0.1", 7), addr("0.0.0.0", 0)));
  EXPECT_TRUE(server_.Check(FP_TCP, addr("10.0.0.1", 7), addr("192.0.2.1", 80)));
}

TEST_F(FirewallTest, SocketsApplyTheRules) {
  server_.AddRule(false, FP_TCP, addr("0.0.0.0", 0), addr("0.0.0.0", 80));
  server_.AddRule(false, FP_UDP, addr("0.0.0.0", 0), addr("10.0.0.1", 0));
  server_.AddRule(false, FP_UDP, addr("10.0.0.3", 0), addr("0.0.0.0", 0));

  std::unique_ptr<AsyncSocket> tcp(server_.CreateAsyncSocket(SOCK_STREAM));
  ASSERT_NE(nullptr, tcp);
  FakeSocket* tcp_inner = inner_.last;
  // The refusal happens before the inner socket is reached: its connect count stays 0, and the
  // error comes from the wrapper.
  EXPECT_EQ(-1, tcp->Connect(addr("198.51.100.1", 80)));
  EXPECT_EQ(EHOSTUNREACH, tcp->GetError());
  EXPECT_EQ(0, tcp_inner->connects);
  EXPECT_EQ(0, tcp->Connect(addr("198.51.100.1", 443)));
  EXPECT_EQ(1, tcp_inner->connects);

  std::unique_ptr<AsyncSocket> udp(server_.CreateAsyncSocket(SOCK_DGRAM));
  FakeSocket* udp_inner = inner_.last;
  // Rules see the inner socket's local address, as the source when sending and as the destination
  // when receiving.
  udp_inner->local = addr("192.0.2.7", 5000);
  // The full length comes back although nothing was sent, just as UDP gives a sender no sign of a
  // lost packet.
  EXPECT_EQ(5, udp->SendTo("hello", 5, addr("10.0.0.1", 9)));  // refused, reported as sent
  EXPECT_EQ(0, udp_inner->sends);
  EXPECT_EQ(5, udp->SendTo("hello", 5, addr("10.0.0.2", 9)));
  EXPECT_EQ(1, udp_inner->sends);

  // Refused datagrams are skipped; the first permitted one is returned.
  udp_inner->datagrams.push_back({addr("10.0.0.3", 9), "blocked"});
  udp_inner->datagrams.push_back({addr("10.0.0.2", 9), "ok"});
  char buffer[16];
  SocketAddress from;
  EXPECT_EQ(2, udp->RecvFrom(buffer, sizeof(buffer), &from));
  EXPECT_EQ("ok", std::string(buffer, 2));
  EXPECT_EQ(addr("10.0.0.2", 9), from);
  EXPECT_EQ(-1, udp->Recv(buffer, sizeof(buffer)));  // nothing left
}

TEST_F(FirewallTest, AcceptClosesRefusedConnections) {
  std::unique_ptr<AsyncSocket> listener(server_.CreateAsyncSocket(SOCK_STREAM));
  FakeSocket* inner = inner_.last;
  inner->local = addr("192.0.2.7", 80);
  server_.AddRule(false, FP_TCP, addr("10.0.0.1", 0), addr("0.0.0.0", 0));
  bool refused_closed = false;
  FakeSocket* refused = new FakeSocket();
  // The flag is set by the fake's destructor, so it shows that the refused connection was deleted
  // and not merely skipped.
  refused->closed_flag = &refused_closed;
  FakeSocket* allowed = new FakeSocket();
  inner->pending.push_back({addr("10.0.0.1", 4000), refused});
  inner->pending.push_back({addr("10.0.0.2", 4001), allowed});

  EXPECT_EQ(0, listener->Listen(5));
  SocketAddress peer;
  // One call consumes both queued connections: the first matches the deny rule by its peer
  // address, and the second is returned.
  std::unique_ptr<AsyncSocket> accepted(listener->Accept(&peer));
  EXPECT_TRUE(refused_closed);
  EXPECT_EQ(allowed, accepted.get());  // handed out as the wrapped server made it
  EXPECT_EQ(addr("10.0.0.2", 4001), peer);
  EXPECT_EQ(nullptr, listener->Accept(nullptr));

  // This switch works on a socket that already exists, whereas the switches in the next test act
  // when a socket is created.
  server_.set_tcp_listen_enabled(false);
  EXPECT_EQ(-1, listener->Listen(5));
}

TEST_F(FirewallTest, DisabledSocketKindsAreNotCreated) {
  server_.set_udp_sockets_enabled(false);
  EXPECT_EQ(nullptr, server_.CreateAsyncSocket(SOCK_DGRAM));
  std::unique_ptr<AsyncSocket> tcp(server_.CreateAsyncSocket(SOCK_STREAM));
  EXPECT_NE(nullptr, tcp);
  server_.set_tcp_sockets_enabled(false);
  EXPECT_EQ(nullptr, server_.CreateSocket(SOCK_STREAM));
  // A null socket gives null back, so a failed creation in the inner server can be passed straight
  // through.
  EXPECT_EQ(nullptr, server_.WrapSocket(nullptr, SOCK_STREAM));
  server_.WakeUp();
  EXPECT_EQ(1, inner_.wakeups);
}

TEST(FirewallManagerTest, KeepsServersInStep) {
  FakeServer inner1, inner2;
  // Declared before the servers so that it is still alive when they unregister in their
  // destructors.
  FirewallManager manager;
  FirewallSocketServer one(&inner1, &manager);
  const SocketAddress web = addr("198.51.100.1", 80);
  {
    FirewallSocketServer two(&inner2, &manager);
    manager.AddRule(false, FP_TCP, FD_IN, web);
    EXPECT_FALSE(one.Check(FP_TCP, addr("0.0.0.0", 0), web));
    EXPECT_FALSE(two.Check(FP_TCP, addr("0.0.0.0", 0), web));
  }
  // Clearing goes to the registered servers. If "two" were still on the list, this would call into
  // a destroyed object.
  manager.ClearRules();  // the destroyed server has unregistered itself
  EXPECT_TRUE(one.Check(FP_TCP, addr("0.0.0.0", 0), web));
}

TEST(FirewallManagerTest, OwnedServerIsDestroyed) {
  // The last argument hands the inner server over to the firewall server, which is why it is
  // created here with no other owner. The socket is declared later, so it is destroyed before
  // both.
  FirewallSocketServer owner(new FakeServer(), nullptr, true);
  std::unique_ptr<AsyncSocket> s(owner.CreateAsyncSocket(SOCK_STREAM));
  EXPECT_NE(nullptr, s);
}

}  // namespace
}  // namespace talk_base
