/*
 * Runs the socket server against real kernel sockets: loopback TCP, a datagram socket and Unix
 * socket pairs. Sockets are created by the server or wrapped around existing descriptors,
 * recorders note the events they raise, and the server is pumped until the expected event shows
 * up, so handlers run on the test's own thread inside a wait. Raw descriptors play the peer where
 * a test must control how a connection ends. The wake-up tests call Wait directly and judge it by
 * elapsed time.
 */
#include "GameLib/talk/base/physicalsocketserver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

using Strings = std::vector<std::string>;

// The result is cut to whole milliseconds. The steady clock never runs backwards, so a change of
// the system time cannot upset the time limits below.
int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               since)
      .count();
}

TEST(PhysicalSocketServer, WakeUpsCoalesceIntoOneByte) {
  PhysicalSocketServer ss;
  ss.WakeUp();
  // The second call must add nothing: if each wake-up left its own byte, the timed wait below
  // would find one and end early.
  ss.WakeUp();
  EXPECT_TRUE(ss.Wait(SocketServer::kForever, false));  // returns at once on the pending byte
  // Nothing may be left in the pipe: the next wait runs to its time-out.
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(30, true));
  // The limit sits 5 ms under the time-out to leave room for rounding, as a wait measured at 29.9
  // ms is cut to 29.
  EXPECT_GE(ElapsedMs(start), 25);
}

TEST(PhysicalSocketServer, WaitZeroReturnsAtOnceAndAddIsIdempotent) {
  PhysicalSocketServer ss;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(0, true));
  EXPECT_LT(ElapsedMs(start), 1000);

  // Later counts are compared with this base, so the test does not depend on how many dispatchers
  // the server registers for itself.
  size_t base = ss.DispatcherCount();
  std::unique_ptr<AsyncSocket> s(ss.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  ASSERT_TRUE(s);
  EXPECT_EQ(ss.DispatcherCount(), base + 1);
  // The socket is already registered by its creation, so adding it again must leave the count
  // alone. The cast is unchecked and relies on the server having made a SocketDispatcher.
  ss.Add(static_cast<SocketDispatcher*>(s.get()));
  EXPECT_EQ(ss.DispatcherCount(), base + 1);
  s->Close();
  EXPECT_EQ(ss.DispatcherCount(), base);
  // Close has already taken the socket out, so its deletion must not lower the count a second
  // time.
  s.reset();
  EXPECT_EQ(ss.DispatcherCount(), base);
}

TEST(PhysicalSocketServer, WakeUpFromAnotherThreadEndsForeverWait) {
  PhysicalSocketServer ss;
  // The wake-up may land before the wait or during it, and both orders must end it. A lost wake-up
  // would hang the test, because this wait has no time-out.
  std::thread waker([&] { ss.WakeUp(); });
  EXPECT_TRUE(ss.Wait(SocketServer::kForever, false));
  waker.join();
}

// Gives each test a fresh server. It is a fixture member, so it outlives the sockets held as
// locals in a test body, which can still reach it while they are destroyed.
class LoopbackTest : public testing::Test {
 protected:
  // A listening server-form socket on 127.0.0.1 and an ephemeral port.
  AsyncSocket* Listen() {
    // The caller takes ownership. The checks below are EXPECT and not ASSERT because a fatal
    // assertion needs a function that returns void.
    AsyncSocket* listener = ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM);
    EXPECT_EQ(listener->Bind(SocketAddress(IPAddress(INADDR_LOOPBACK), 0)), 0);
    EXPECT_EQ(listener->Listen(5), 0);
    // A listening socket reports the same state as one whose connect is under way, so the state
    // alone does not tell the two apart.
    EXPECT_EQ(listener->GetState(), Socket::CONN_CONNECTING);
    return listener;
  }

  PhysicalSocketServer ss_;
};

TEST_F(LoopbackTest, ConnectAcceptStateAndSignalOrder) {
  std::unique_ptr<AsyncSocket> listener(Listen());
  SocketRecorder server_events(listener.get());
  SocketAddress server_addr = listener->GetLocalAddress();
  ASSERT_NE(server_addr.port(), 0);

  std::unique_ptr<AsyncSocket> client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder client_events(client.get());
  // Success here means only that the connect has started. The state stays CONN_CONNECTING until a
  // wait reports the outcome, even if the kernel has finished the handshake already.
  ASSERT_EQ(client->Connect(server_addr), 0);
  EXPECT_EQ(client->GetState(), Socket::CONN_CONNECTING);
  EXPECT_EQ(client->Connect(server_addr), -1);
  EXPECT_EQ(client->GetError(), EALREADY);

  ASSERT_TRUE(PumpUntil(&ss_, [&] { return client_events.Saw("write") && server_events.Saw("read"); }));
  // Connect first, with the state already connected; write comes in a later pass.
  ASSERT_GE(client_events.events.size(), 2u);
  EXPECT_EQ(client_events.events[0], "connect");
  EXPECT_EQ(client_events.states[0], Socket::CONN_CONNECTED);
  EXPECT_EQ(client_events.events[1], "write");
  // A waiting connection makes the listener readable, and that must not be mistaken for the end of
  // a stream.
  EXPECT_FALSE(server_events.Saw("close:0"));

  SocketAddress from;
  std::unique_ptr<AsyncSocket> accepted(listener->Accept(&from));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->GetState(), Socket::CONN_CONNECTED);
  EXPECT_EQ(from, client->GetLocalAddress());
  // A repeated connect gives EALREADY on a connected socket too, just as it did while connecting.
  EXPECT_EQ(client->Connect(server_addr), -1);
  EXPECT_EQ(client->GetError(), EALREADY);

  // Data, then the peer's FIN: the data is read, then the end comes as -1
  // EWOULDBLOCK and the close event with error 0.
  SocketRecorder accepted_events(accepted.get());
  EXPECT_EQ(client->Send("hello", 5), 5);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return accepted_events.Saw("read"); }));
  char buf[16];
  // Asking for no bytes returns 0 without signalling an end, and the five bytes stay in place for
  // the next call.
  EXPECT_EQ(accepted->Recv(buf, 0), 0);
  EXPECT_EQ(accepted->Recv(buf, sizeof(buf)), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // Here -1 with EWOULDBLOCK means that nothing has come yet. After the peer's end the same pair
  // is returned, so a caller has to use the close event or the state to tell them apart.
  EXPECT_EQ(accepted->Recv(buf, sizeof(buf)), -1);
  EXPECT_EQ(accepted->GetError(), EWOULDBLOCK);
  client->Close();
  EXPECT_EQ(client->GetState(), Socket::CONN_CLOSED);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return accepted_events.Saw("close:0"); }));
  EXPECT_EQ(accepted->GetState(), Socket::CONN_CLOSED);
  EXPECT_EQ(accepted->Recv(buf, sizeof(buf)), -1);
  EXPECT_EQ(accepted->GetError(), EWOULDBLOCK);

  // A write to the closed peer fails with an error instead of SIGPIPE.
  int sent = 0;
  // The first send can still succeed, because the kernel takes the byte before the peer's reset
  // comes back. The loop goes on until a send fails, with 100 tries as its bound.
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = accepted->Send("x", 1);
  EXPECT_EQ(sent, -1);
  EXPECT_EQ(accepted->GetError(), EPIPE);
}

TEST_F(LoopbackTest, RefusedConnectGivesCloseWithErrorNeverConnect) {
  std::unique_ptr<AsyncSocket> client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(client.get());
  int rc = client->Connect(SocketAddress(IPAddress(INADDR_LOOPBACK), ClosedPort()));
  // Loopback may refuse inside the call or later through an event, and both are valid. In the
  // second case the whole event list is compared, which also rules out a connect event or a second
  // close.
  if (rc == -1) {
    EXPECT_EQ(client->GetError(), ECONNREFUSED);  // refused at once
    return;
  }
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return !events.events.empty(); }));
  EXPECT_EQ(events.events, (Strings{"close:" + std::to_string(ECONNREFUSED)}));
  EXPECT_EQ(client->GetState(), Socket::CONN_CLOSED);
}

TEST_F(LoopbackTest, PeerResetGivesCloseWithConnReset) {
  // Bytes still unread when the reset comes are dropped with the connection.
  for (bool unread : {false, true}) {
    SCOPED_TRACE(unread ? "with unread bytes" : "without data");
    int port = 0;
    int listener = RawListen(AF_INET, &port);
    ASSERT_GE(listener, 0);
    std::unique_ptr<AsyncSocket> client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
    SocketRecorder events(client.get());
    ASSERT_EQ(client->Connect(SocketAddress(IPAddress(INADDR_LOOPBACK), port)), 0);
    // The kernel completes the loopback handshake by itself, so this accept does not depend on the
    // client's server having run a wait.
    int peer = RawAccept(listener);
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("connect"); }));
    // No wait runs between this send and the reset, so the client first looks at the socket after
    // both calls were made. That is why no read event is expected, even with six bytes sent.
    if (unread) RawSendAll(peer, "unread", 6);
    linger lg{1, 0};  // close with RST
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof(lg));
    ::close(peer);
    ::close(listener);
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("close:" + std::to_string(ECONNRESET)); }));
    EXPECT_FALSE(events.Saw("close:0"));
    EXPECT_FALSE(events.Saw("read"));
  }
}

TEST_F(LoopbackTest, PeerFinWithoutDataGivesCloseZero) {
  int port = 0;
  int listener = RawListen(AF_INET, &port);
  std::unique_ptr<AsyncSocket> client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(client.get());
  ASSERT_EQ(client->Connect(SocketAddress(IPAddress(INADDR_LOOPBACK), port)), 0);
  int peer = RawAccept(listener);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("connect"); }));
  ::close(peer);
  ::close(listener);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("close:0"); }));
  // An end with no bytes before it is reported as a close alone. Its error is 0, where the reset
  // in the test above carries ECONNRESET.
  EXPECT_FALSE(events.Saw("read"));
}

TEST_F(LoopbackTest, ConnectsOverIPv6Loopback) {
  int port = 0;
  int listener = RawListen(AF_INET6, &port);
  if (listener < 0) GTEST_SKIP() << "no ::1 here";
  std::unique_ptr<AsyncSocket> client(ss_.CreateAsyncSocket(AF_INET6, SOCK_STREAM));
  ASSERT_TRUE(client);
  SocketRecorder events(client.get());
  IPAddress v6;
  IPFromString("::1", &v6);
  ASSERT_EQ(client->Connect(SocketAddress(v6, port)), 0);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("connect"); }));
  int peer = RawAccept(listener);
  EXPECT_EQ(client->Send("six", 3), 3);
  EXPECT_EQ(RawRecvExactly(peer, 3), "six");
  ::close(peer);
  ::close(listener);
}

TEST_F(LoopbackTest, HandlerClosingAnotherSocketDuringDispatch) {
  // Two accepted connections become readable in one pass; the first one's
  // handler deletes the second. Nothing may touch the deleted one.
  std::unique_ptr<AsyncSocket> listener(Listen());
  SocketAddress addr = listener->GetLocalAddress();
  int c1 = RawConnect(AF_INET, addr.port());
  int c2 = RawConnect(AF_INET, addr.port());
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return true; }));
  std::unique_ptr<AsyncSocket> a;
  std::unique_ptr<AsyncSocket> b;
  // At most one connection is accepted per check, first into a and then into b. A null result
  // leaves its pointer empty, so the next check tries again.
  ASSERT_TRUE(PumpUntil(&ss_, [&] {
    if (!a) a.reset(listener->Accept(nullptr));
    else if (!b) b.reset(listener->Accept(nullptr));
    return a && b;
  }));
  SocketRecorder ea(a.get()), eb(b.get());
  // Each handler deletes the other socket, so the test holds whichever of the two is served first.
  ea.on_read = [&](AsyncSocket*) { b.reset(); };
  eb.on_read = [&](AsyncSocket*) { a.reset(); };
  RawSendAll(c1, "1", 1);
  RawSendAll(c2, "2", 1);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return !a || !b; }));
  // The extra pumping gives a stale event for the deleted socket time to show. The recorders
  // outlive the sockets, so their lists can still be added up: one read in total, from the
  // survivor.
  PumpBriefly(&ss_);
  EXPECT_EQ(ea.events.size() + eb.events.size(), 1u);
  ::close(c1);
  ::close(c2);
}

TEST_F(LoopbackTest, DescriptorsAbove1024AreServiced) {
  rlimit rl;
  getrlimit(RLIMIT_NOFILE, &rl);
  // With select on Linux an fd_set holds descriptors 0 to 1023, so 1500 lies well outside it.
  const int high = 1500;
  // A limit of n allows descriptors 0 to n - 1, so 1500 needs a limit of at least 1501. The soft
  // limit is raised to 1510, or to the hard limit if that is lower, and then read back to see what
  // was granted.
  if (rl.rlim_cur <= static_cast<rlim_t>(high)) {
    rlimit raised = rl;
    raised.rlim_cur = std::min<rlim_t>(rl.rlim_max, high + 10);
    setrlimit(RLIMIT_NOFILE, &raised);
    getrlimit(RLIMIT_NOFILE, &raised);
    if (raised.rlim_cur <= static_cast<rlim_t>(high)) GTEST_SKIP() << "descriptor limit too low";
  }
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // The pair's end is copied to the wanted number and its low descriptor closed afterwards, which
  // leaves 1500 as the only one for that end.
  ASSERT_EQ(::dup2(pair[0], high), high);
  ::close(pair[0]);
  std::unique_ptr<AsyncSocket> wrapped(ss_.WrapSocket(high));
  SocketRecorder events(wrapped.get());
  RawSendAll(pair[1], "z", 1);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("read"); }));
  char c;
  EXPECT_EQ(wrapped->Recv(&c, 1), 1);
  EXPECT_EQ(c, 'z');
  ::close(pair[1]);
}

TEST_F(LoopbackTest, OptionsOutOfRangeAndMtuWithoutPeer) {
  std::unique_ptr<AsyncSocket> s(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  int value = 0;
  // The value 4 is refused for reading and for writing alike, with -1 and no crash.
  EXPECT_EQ(s->GetOption(static_cast<Socket::Option>(4), &value), -1);
  EXPECT_EQ(s->SetOption(static_cast<Socket::Option>(4), 1), -1);
  EXPECT_EQ(s->SetOption(Socket::OPTION_NO_DELAY, 1), 0);
  EXPECT_EQ(s->GetOption(Socket::OPTION_NO_DELAY, &value), 0);
  // Only non-zero is required, since a platform may report an enabled flag as a value other than
  // 1.
  EXPECT_NE(value, 0);
  uint16_t mtu = 0;
  // The MTU estimate depends on the path to a peer, so a socket without one has nothing to ask
  // about.
  EXPECT_EQ(s->EstimateMTU(&mtu), -1);
  EXPECT_EQ(s->GetError(), ENOTCONN);
}

// A connected stream pair: the server's socket over one end, the raw other
// end for the test to write to.
struct WrappedPair {
  explicit WrappedPair(PhysicalSocketServer* ss) {
    int fds[2];
    // If the pair cannot be made, socket stays null and peer stays -1, so tests check socket
    // before they go on. The first end goes to the wrapped socket, and the destructor closes just
    // the peer end.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      socket.reset(ss->WrapSocket(fds[0]));
      peer = fds[1];
    }
  }
  ~WrappedPair() {
    if (peer != -1) ::close(peer);
  }
  std::unique_ptr<AsyncSocket> socket;
  int peer = -1;
};

TEST(PhysicalSocketServer, WakeUpInAHandlerEndsWaitAfterAPassServingWhatBecameReady) {
  PhysicalSocketServer ss;
  // The pairs are declared after the server so that their sockets are destroyed before it.
  WrappedPair a(&ss), b(&ss);
  ASSERT_TRUE(a.socket && b.socket);
  SocketRecorder ea(a.socket.get()), eb(b.socket.get());
  // While a is being served, b becomes readable and a wake-up is left pending. The wait must make
  // one more pass that serves b, and only then return.
  ea.on_read = [&](AsyncSocket*) {
    RawSendAll(b.peer, "b", 1);
    ss.WakeUp();
  };
  RawSendAll(a.peer, "a", 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(5000, true));
  // Half the time-out separates a prompt return from a full wait, with enough room for a slow
  // machine.
  EXPECT_LT(ElapsedMs(start), 2500);
  // (A wrapped socket also reports that it is writable.)
  EXPECT_EQ(1, std::count(ea.events.begin(), ea.events.end(), "read"));
  // Neither handler receives its byte, yet each read is counted once: the event is not raised
  // again while the same data lies unread.
  EXPECT_EQ(1, std::count(eb.events.begin(), eb.events.end(), "read"));  // in the wake-up's pass
}

TEST(PhysicalSocketServer, WakeUpFromAnotherThreadBeforeWaitEndsItAtOnce) {
  PhysicalSocketServer ss;
  std::thread waker([&] { ss.WakeUp(); });
  // Joining before the wait fixes the order, unlike in the test with the endless wait: the wake-up
  // is complete by the time Wait is called.
  waker.join();
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(5000, false));
  EXPECT_LT(ElapsedMs(start), 2500);
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(30, false));  // consumed
  EXPECT_GE(ElapsedMs(start), 25);
}

TEST(PhysicalSocketServer, AWakeUpBeforeTheWaitEndsItAtOnceAndTheReadySocketIsServedNext) {
  // As a thread's own post of a message its queue then handed out: the
  // wait still returns at once, and a socket ready meanwhile loses nothing.
  PhysicalSocketServer ss;
  WrappedPair a(&ss);
  ASSERT_TRUE(a.socket);
  SocketRecorder ea(a.socket.get());
  RawSendAll(a.peer, "a", 1);
  ss.WakeUp();
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ss.Wait(5000, true));
  EXPECT_LT(ElapsedMs(start), 2500);
  // It is left open whether the wait above or a later pass serves the socket. What counts is that
  // the read arrives, and exactly once.
  ASSERT_TRUE(PumpUntil(&ss, [&] { return ea.Saw("read"); }));
  EXPECT_EQ(1, std::count(ea.events.begin(), ea.events.end(), "read"));
}

TEST(PhysicalSocketServer, SocketsAddedOrWaitedOnInAHandlerLeaveThePassWhole) {
  // Both are ready in one pass; the first one's handler registers a new
  // socket and waits on the server itself. The second is still served, and
  // later passes still see everything.
  PhysicalSocketServer ss;
  WrappedPair a(&ss), b(&ss);
  ASSERT_TRUE(a.socket && b.socket);
  SocketRecorder ea(a.socket.get()), eb(b.socket.get());
  std::unique_ptr<AsyncSocket> added;
  // Both steps touch the server in the middle of its pass: creating a socket adds a registration,
  // and the nested wait starts a pass inside the outer one. The check on added keeps a repeated
  // call from making a second socket.
  ea.on_read = [&](AsyncSocket*) {
    if (!added) added.reset(ss.CreateAsyncSocket(AF_INET, SOCK_STREAM));
    ss.Wait(0, true);
  };
  RawSendAll(a.peer, "a", 1);
  RawSendAll(b.peer, "b", 1);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return ea.Saw("read") && eb.Saw("read"); }));
  ASSERT_TRUE(added);
  char c;
  // Both bytes are taken here, so any later read event needs new data. Only b gets some, hence a
  // must stay silent at the end.
  EXPECT_EQ(1, a.socket->Recv(&c, 1));
  EXPECT_EQ(1, b.socket->Recv(&c, 1));
  ea.events.clear();
  eb.events.clear();
  ea.on_read = nullptr;
  RawSendAll(b.peer, "c", 1);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return eb.Saw("read"); }));
  EXPECT_FALSE(ea.Saw("read"));
}

TEST(PhysicalSocketServer, AnEmptyDatagramIsTakenAsAClose) {
  // Datagram sockets keep the close probe on every readable event.
  PhysicalSocketServer ss;
  std::unique_ptr<AsyncSocket> udp(ss.CreateAsyncSocket(AF_INET, SOCK_DGRAM));
  ASSERT_TRUE(udp);
  ASSERT_EQ(0, udp->Bind(SocketAddress(IPAddress(INADDR_LOOPBACK), 0)));
  SocketAddress at = udp->GetLocalAddress();
  SocketRecorder events(udp.get());
  int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(at.port()));
  ASSERT_EQ(3, ::sendto(raw, "dgm", 3, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
  ASSERT_TRUE(PumpUntil(&ss, [&] { return events.Saw("read"); }));
  char buf[8];
  EXPECT_EQ(3, udp->Recv(buf, sizeof(buf)));
  // UDP allows an empty datagram, and it makes the socket readable. Receiving it gives length 0,
  // which looks just like the end of a stream, so the event comes out as a close with error 0.
  ASSERT_EQ(0, ::sendto(raw, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
  ASSERT_TRUE(PumpUntil(&ss, [&] { return events.Saw("close:0"); }));
  ::close(raw);
}

// A signal handler is a plain function pointer and cannot capture anything, so the result goes
// through a global.
int g_relayed = 0;
void CountSignal(int signum) { g_relayed = signum; }

TEST(PhysicalSocketServer, PosixSignalsAreRelayedIntoWait) {
  PhysicalSocketServer ss;
  ASSERT_TRUE(ss.SetPosixSignalHandler(SIGUSR1, &CountSignal));
  g_relayed = 0;
  ::raise(SIGUSR1);
  // raise returns only after the installed handler has run, so a zero here proves that the
  // callback was put off. It runs in the wait below, on this thread and outside the signal
  // context.
  EXPECT_EQ(g_relayed, 0);  // not inside the handler
  ss.Wait(0, true);
  EXPECT_EQ(g_relayed, SIGUSR1);
  // Linux signal numbers end at 64, so 200 must be dropped and not recorded.
  PosixSignalHandler::Instance()->OnPosixSignalReceived(200);  // dropped
  EXPECT_FALSE(PosixSignalHandler::Instance()->IsSignalSet(200));
  // Signal handling belongs to the whole process, so the default is put back before this server
  // goes away.
  EXPECT_TRUE(ss.SetPosixSignalHandler(SIGUSR1, SIG_DFL));
}

}  // namespace
}  // namespace talk_base
