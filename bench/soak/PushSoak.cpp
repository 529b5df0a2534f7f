// A server that stops reading while it keeps pushing. A loopback server logs
// the client in, then writes player-turn pushes as fast as it can and never
// reads again; the client runs the game's push listener on its own XMPP
// thread, acknowledging each push, while this thread drains the main-thread
// queue as the frame loop would. Every half second it prints the heap in use,
// the resident size and how many pushes the client has taken; at the end,
// how the session ended (a client that stays bounded closes it with error 10,
// subcode ENOBUFS, once its unsent acknowledgements pass the cap). Run by
// hand, also under heaptrack:
//   push_soak [pushes]      (default 2,000,000)
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/support/BenchMemory.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/tasks/TurnMessages.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "platform/Scheduler.h"
#include "tests/support/FakeXmppConnection.h"

namespace {


std::string Push(long n) {
  return "<iq type='set' id='p" + std::to_string(n) +
         "' from='t@game.tivoka.test/r'><query xmlns='mcg:iq:playerturn'><playerturn>a</playerturn>"
         "<msg><text>play (__)</text><text1>now</text1><cardval>27</cardval></msg>"
         "<timeout>15000</timeout></query></iq>";
}

using benchsupport::HeapInUse;
using benchsupport::ResidentMiB;

// Logs the client in, then pushes and never reads again; holds the
// connection until told to stop.
void Serve(int listener, long pushes, std::atomic<long>* sent, std::atomic<bool>* stop) {
  int fd = ::accept(listener, nullptr, nullptr);
  if (fd < 0) return;
  std::string in;
  char buffer[4096];
  while (in.find("</zorvaauth>") == std::string::npos && in.find("/>") == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    in.append(buffer, static_cast<size_t>(n));
  }
  std::string login = std::string(testsupport::ServerStreamHeader()) +
                      testsupport::SaslSuccess(testsupport::FakeXmppConnection::kBoundJid);
  if (::send(fd, login.data(), login.size(), MSG_NOSIGNAL) < 0) return;
  // As a real server, push only once the session is up (and listening).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string out;
  for (long i = 0; i < pushes; ++i) {
    out += Push(i);
    if (out.size() < 64 * 1024 && i + 1 < pushes) continue;
    if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) break;
    sent->store(i + 1);
    out.clear();
  }
  while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

class Session : public buzz::XmppPumpNotify, public talk_base::MessageHandler {
 public:
  void OnStateChange(buzz::XmppEngine::State state) override {
    if (state == buzz::XmppEngine::STATE_OPEN) {
      auto* listener = new PlayerTurnListenerTask(pump->client());
      listener->callback = [this](std::unique_ptr<TurnReceivedStruct>) { ++taken; };
      listener->Start();
    }
    if (state == buzz::XmppEngine::STATE_CLOSED) {
      pump->client()->GetError(&subcode);
      error = pump->client()->GetError(nullptr);
      closed = true;
    }
  }
  void OnMessage(talk_base::Message*) override {
    pump = new buzz::XmppPump(this);
    testsupport::FillGuestSettings(&settings);
    settings.set_use_tls(false);
    settings.set_server(server);
    pump->DoLogin(settings, new buzz::XmppSocket(&settings), nullptr);
  }

  talk_base::SocketAddress server;
  buzz::XmppClientSettings settings;
  buzz::XmppPump* pump = nullptr;
  std::atomic<long> taken{0};
  std::atomic<bool> closed{false};
  std::atomic<int> error{0};
  int subcode = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long pushes = argc > 1 ? std::atol(argv[1]) : 2000000;
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("listen");
    return 1;
  }
  std::atomic<long> sent{0};
  std::atomic<bool> stop{false};
  std::thread server(Serve, listener, pushes, &sent, &stop);

  Session session;
  session.server = talk_base::SocketAddress("127.0.0.1", ntohs(address.sin_port), false);
  talk_base::Thread xmpp;
  xmpp.Start();
  xmpp.Post(&session, 0);

  const size_t before = HeapInUse();
  size_t peak = 0;
  auto last = std::chrono::steady_clock::now();
  while (!session.closed && session.taken < pushes) {
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    size_t heap = HeapInUse() - before;
    if (heap > peak) peak = heap;
    auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::milliseconds(500)) {
      last = now;
      std::printf("pushes sent %ld taken %ld  heap in use %.1f MiB  resident %.1f MiB\n", sent.load(),
                  session.taken.load(), heap / 1048576.0, ResidentMiB());
      std::fflush(stdout);
    }
  }
  std::printf("session %s: error %d, subcode %d; pushes sent %ld taken %ld; peak heap %.1f MiB\n",
              session.closed ? "closed" : "open", session.error.load(), session.subcode, sent.load(), session.taken.load(), peak / 1048576.0);
  struct Teardown : talk_base::MessageHandler {
    buzz::XmppPump** pump;
    void OnMessage(talk_base::Message*) override {
      delete *pump;
      *pump = nullptr;
    }
  } teardown;
  teardown.pump = &session.pump;
  xmpp.Send(&teardown, 0);
  xmpp.Stop();
  stop = true;
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  server.join();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  return 0;
}
