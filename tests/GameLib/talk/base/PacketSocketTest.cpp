/*
 * Checks that packet sockets keep message boundaries, over TCP by putting a length before each
 * packet and over UDP by using datagrams. The framing tests feed a fake stream by hand, so they
 * control where reads and writes break off. The loopback tests create real sockets through the
 * factory and run the socket server until the expected events have arrived. In both, a recorder
 * connected to the socket's signals collects packets, senders, connects and closes, and also owns
 * accepted connections.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/asynctcpsocket.h"
#include "GameLib/talk/base/asyncudpsocket.h"
#include "GameLib/talk/base/basicpacketsocketfactory.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/FakeSocket.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

using testsupport::FakeSocket;

// Builds the expected wire form: the payload's length in two bytes, high byte first, then the
// payload. "one" becomes 0, 3, 'o', 'n', 'e'. The length fits for up to 65535 bytes.
std::string Frame(const std::string& payload) {
  std::string out;
  out.push_back(static_cast<char>((payload.size() >> 8) & 0xFF));
  out.push_back(static_cast<char>(payload.size() & 0xFF));
  return out + payload;
}

// A fake stream that takes at most `limit` bytes per send (all when 0).
class ShortWriteSocket : public FakeSocket {
 public:
  size_t limit = 0;
  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override {
    // Taking less than offered imitates a full send buffer, which leaves the rest of a frame with
    // the sender.
    if (limit && cb > limit) cb = limit;
    return FakeSocket::SendTo(pv, cb, addr);
  }
  // Claims to be connected from the start, so packets can be sent without a handshake.
  ConnectionState GetState() const override { return CONN_CONNECTED; }
};

class PacketRecorder : public sigslot::has_slots<> {
 public:
  explicit PacketRecorder(AsyncPacketSocket* socket) { Watch(socket); }
  // Can be called for several sockets. Their events all go into the same lists, so a server's
  // recorder also collects what its accepted connections receive.
  void Watch(AsyncPacketSocket* socket) {
    socket->SignalReadPacket.connect(this, &PacketRecorder::OnPacket);
    socket->SignalConnect.connect(this, &PacketRecorder::OnConnect);
    socket->SignalClose.connect(this, &PacketRecorder::OnClose);
    socket->SignalNewConnection.connect(this, &PacketRecorder::OnNewConnection);
  }

  std::vector<std::string> packets;
  // Grows in step with the packets: entry i is the sender of packet i.
  std::vector<SocketAddress> senders;
  int connects = 0;
  std::vector<int> closes;
  std::vector<std::unique_ptr<AsyncPacketSocket>> accepted;

 private:
  void OnPacket(AsyncPacketSocket*, const char* data, size_t len, const SocketAddress& from) {
    // Copies the bytes, so the record doesn't depend on the socket's buffer after the callback.
    packets.emplace_back(data, len);
    senders.push_back(from);
  }
  void OnConnect(AsyncPacketSocket*) { ++connects; }
  void OnClose(AsyncPacketSocket*, int error) { closes.push_back(error); }
  void OnNewConnection(AsyncPacketSocket*, AsyncPacketSocket* socket) {
    // The signal hands over a new connection that the receiver must own. It lives until the
    // recorder is destroyed.
    accepted.emplace_back(socket);
    Watch(socket);
  }
};

// --- framing, driven by hand -------------------------------------------------------

class TcpFramingTest : public testing::Test {
 protected:
  // The fake must exist before the socket that wraps it, which follows from the order of the
  // members below. The plain pointer is kept to drive the fake and is not deleted here.
  TcpFramingTest() : fake_(new ShortWriteSocket()), socket_(fake_, false), recorder_(&socket_) {
    // TCP data carries no sender of its own, so packets are reported as coming from this remote
    // address.
    fake_->remote = SocketAddress(0x7F000001, 4000);
  }

  void Feed(const std::string& bytes) {
    // One queued entry and one event make one read, so the caller decides where the stream is
    // split.
    fake_->datagrams.emplace_back(SocketAddress(), bytes);
    fake_->SignalReadEvent(fake_);
  }

  ShortWriteSocket* fake_;
  AsyncTCPSocket socket_;
  PacketRecorder recorder_;
};

TEST_F(TcpFramingTest, PacketsAreCutFromTheStreamWhateverTheReads) {
  // Two in one read.
  Feed(Frame("one") + Frame("two"));
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), recorder_.packets);
  EXPECT_EQ(SocketAddress(0x7F000001, 4000), recorder_.senders[0]);

  // One over three reads, the length itself split.
  recorder_.packets.clear();
  std::string framed = Frame("three-part");
  // This is just the high byte of the length. The next read brings the low byte and "thre", and
  // the last one the remaining six characters.
  Feed(framed.substr(0, 1));
  Feed(framed.substr(1, 5));
  // Neither an incomplete length nor an incomplete payload may lead to a packet.
  EXPECT_TRUE(recorder_.packets.empty());
  Feed(framed.substr(6));
  EXPECT_EQ(std::vector<std::string>{"three-part"}, recorder_.packets);

  // Empty packets are packets.
  recorder_.packets.clear();
  // The size is given because the string would otherwise end at its first zero byte. Two zero
  // bytes are a complete frame of length 0.
  Feed(std::string("\0\0", 2));
  EXPECT_EQ(std::vector<std::string>{""}, recorder_.packets);
}

TEST_F(TcpFramingTest, SendFramesAndRefusesOversizedPackets) {
  // The result counts the payload without the two length bytes, so an empty packet gives 0
  // although two bytes go out.
  EXPECT_EQ(0, socket_.Send("", 0));
  EXPECT_EQ(std::string("\0\0", 2), fake_->sent);

  fake_->sent.clear();
  // 65535 is the largest number the two length bytes can hold; one byte more is refused instead of
  // being sent with a wrong length.
  std::string largest(65535, 'x');
  EXPECT_EQ(65535, socket_.Send(largest.data(), largest.size()));
  EXPECT_EQ(Frame(largest), fake_->sent);

  std::string too_big(65536, 'y');
  EXPECT_EQ(-1, socket_.Send(too_big.data(), too_big.size()));
  EXPECT_EQ(EMSGSIZE, socket_.GetError());

  // The socket has one peer, at port 4000. Port 4001 is a different address, so the packet is
  // refused.
  EXPECT_EQ(-1, socket_.SendTo("a", 1, SocketAddress(0x7F000001, 4001)));
  EXPECT_EQ(ENOTCONN, socket_.GetError());
}

TEST_F(TcpFramingTest, PartlySentPacketFinishesOnWriteAndNewOnesAreDroppedMeanwhile) {
  fake_->limit = 4;
  // The frame is 8 bytes long and the fake takes 4: the length and "ab". The socket keeps the
  // other 4 and reports the packet as sent.
  EXPECT_EQ(6, socket_.Send("abcdef", 6));
  EXPECT_EQ(std::string("\0\6ab", 4), fake_->sent);

  // Still pending: this one is dropped, yet reported as sent.
  EXPECT_EQ(3, socket_.Send("zzz", 3));
  fake_->SignalWriteEvent(fake_);
  // One write event sends the remaining 4 bytes. The dropped packet left no trace; its bytes in
  // the middle of this frame would have spoiled the stream for the receiver.
  EXPECT_EQ(Frame("abcdef"), fake_->sent);

  // With nothing pending and no limit, sending works again, so the drop was temporary.
  fake_->limit = 0;
  EXPECT_EQ(3, socket_.Send("ghi", 3));
  EXPECT_EQ(Frame("abcdef") + Frame("ghi"), fake_->sent);
}

// --- loopback ---------------------------------------------------------------------

class PacketSocketLoopbackTest : public testing::Test {
 protected:
  // The factory keeps using the server, which is declared first and therefore outlives it.
  PacketSocketLoopbackTest() : factory_(&ss_) {}

  PhysicalSocketServer ss_;
  BasicPacketSocketFactory factory_;
};

TEST_F(PacketSocketLoopbackTest, TcpCarriesTheLargestPacketAndRefusesOneMore) {
  // Port 0 lets the system choose a free port. The clients read the real one from GetLocalAddress.
  std::unique_ptr<AsyncPacketSocket> server(
      factory_.CreateServerTcpSocket(SocketAddress("127.0.0.1", 0, false), 0, 0, false));
  ASSERT_TRUE(server);
  EXPECT_EQ(AsyncPacketSocket::STATE_BOUND, server->GetState());
  PacketRecorder server_side(server.get());

  std::unique_ptr<AsyncPacketSocket> client(factory_.CreateClientTcpSocket(
      SocketAddress("127.0.0.1", 0, false), server->GetLocalAddress(), ProxyInfo(), "test", false));
  ASSERT_TRUE(client);
  PacketRecorder client_side(client.get());
  // The client's connect and the server's accept are separate events in no fixed order, so both
  // are awaited before either side is used.
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return client_side.connects == 1 && server_side.accepted.size() == 1; }));
  EXPECT_EQ(AsyncPacketSocket::STATE_CONNECTED, client->GetState());

  std::string largest(65535, '\0');
  // Multiplying by 7 runs through all 256 byte values before repeating, zero included, so binary
  // data and misplaced pieces are tested too.
  for (size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<char>(i * 7);
  // The full count comes back even if the system takes just part of the frame at first. The rest
  // goes out while the server is pumped below.
  ASSERT_EQ(65535, client->Send(largest.data(), largest.size()));
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return !server_side.packets.empty(); }));
  ASSERT_EQ(1u, server_side.packets.size());
  // A plain comparison keeps a failure from printing two strings of 65535 bytes.
  EXPECT_TRUE(server_side.packets[0] == largest);

  std::string too_big(65536, 'y');
  EXPECT_EQ(-1, client->Send(too_big.data(), too_big.size()));
  EXPECT_EQ(EMSGSIZE, client->GetError());

  // Both ways, and a second connection is announced too.
  ASSERT_EQ(4, server_side.accepted[0]->Send("back", 4));
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return client_side.packets.size() == 1; }));
  EXPECT_EQ("back", client_side.packets[0]);

  std::unique_ptr<AsyncPacketSocket> second(factory_.CreateClientTcpSocket(
      SocketAddress("127.0.0.1", 0, false), server->GetLocalAddress(), ProxyInfo(), "test", false));
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return server_side.accepted.size() == 2; }));

  // Destroying the client closes its connection, which the accepted socket on the server side must
  // report.
  client.reset();
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return !server_side.closes.empty(); }));
}

TEST_F(PacketSocketLoopbackTest, UdpCarriesDatagramsWithTheirSender) {
  // The same checks run over IPv4 and IPv6. Each round has new sockets, so nothing carries over.
  for (const char* host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    SocketAddress local(host, 0, true);
    std::unique_ptr<AsyncPacketSocket> a(factory_.CreateUdpSocket(local, 0, 0));
    std::unique_ptr<AsyncPacketSocket> b(factory_.CreateUdpSocket(local, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(AsyncPacketSocket::STATE_BOUND, a->GetState());
    PacketRecorder at_b(b.get());

    ASSERT_EQ(5, a->SendTo("first", 5, b->GetLocalAddress()));
    ASSERT_EQ(6, a->SendTo("second", 6, b->GetLocalAddress()));
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return at_b.packets.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), at_b.packets);
    // The sender's port identifies the socket, since both sockets share the loopback address.
    EXPECT_EQ(a->GetLocalAddress().port(), at_b.senders[0].port());
  }
}

TEST_F(PacketSocketLoopbackTest, PortRangeBindTakesTheFirstFreePort) {
  // Three consecutive ports, the first two held by others.
  int held[2] = {-1, -1};
  int base = 0;
  for (int attempt = 0; attempt < 50 && base == 0; ++attempt) {
    // Plain system sockets hold the ports, so the factory meets ports that are taken by someone
    // outside its own code.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0, so the system picks one, and getsockname then reads it back.
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    // The range needs port + 2 to be valid: 65533 + 2 = 65535 still fits, while a higher start
    // would not.
    if (port > 65533) {
      ::close(fd);
      continue;
    }
    int next = ::socket(AF_INET, SOCK_DGRAM, 0);
    addr.sin_port = htons(static_cast<uint16_t>(port + 1));
    // If the neighbouring port is in use, both sockets are closed and another start is tried, up
    // to 50 times. On success they stay open, because closing them would free the ports.
    if (::bind(next, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
      held[0] = fd;
      held[1] = next;
      base = port;
    } else {
      ::close(fd);
      ::close(next);
    }
  }
  ASSERT_NE(0, base);

  SocketAddress local("127.0.0.1", 0, false);
  // The range includes both ends. The first two ports are held, so the third is the one left.
  std::unique_ptr<AsyncPacketSocket> taken(factory_.CreateUdpSocket(local, base, base + 2));
  ASSERT_TRUE(taken);
  EXPECT_EQ(base + 2, taken->GetLocalAddress().port());

  // With both ports of the range held there is nothing to bind, and the factory returns null
  // instead of taking a port outside it.
  EXPECT_EQ(nullptr, factory_.CreateUdpSocket(local, base, base + 1));
  EXPECT_EQ(nullptr, factory_.CreateUdpSocket(local, base + 1, base));  // empty range
  ::close(held[0]);
  ::close(held[1]);
}

}  // namespace
}  // namespace talk_base
