// One IQ request and its answer over loopback TCP, two ways, against the same
// peer and with the same bytes on the wire:
//   - raw: a blocking socket that sends the request and receives the answer;
//   - ours: a request task on an XMPP client in a pump, through the engine,
//     the XMPP socket and its TLS adapter (idle) over a physical socket of
//     this thread's socket server, driven by the thread's message loop as the
//     XMPP thread is.
// The peer is a plain blocking thread that answers every IQ by its id; it
// logs "ours" in first (stream header and login answer, outside the timing).
// Prints both rates and the ratio of their times per round trip (aim: at
// most 1.3). The user-space instructions of a round trip, which a loaded
// machine does not move, are counted with valgrind --tool=callgrind over
// two --iterations counts of one benchmark (the difference over the
// difference in round trips): aim at most 25k.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlPrinter.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "GameLib/xmpp/XmppTask.h"
#include "bench/support/BenchRatio.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

const char kDomain[] = "game.tivoka.test";
const buzz::QName QN_BENCH_QUERY(true, "mcg:iq:cardthrown", "query");
const buzz::QName QN_BENCH_TABLE(true, "mcg:iq:cardthrown", "tableid");
const buzz::QName QN_BENCH_CARD(true, "mcg:iq:cardthrown", "card");
const buzz::QName QN_BENCH_PILE(true, "mcg:iq:cardthrown", "pile");

// Fixed-width ids keep every exchange the same length on both sides.
std::string RequestId(long n) {
  char id[16];
  std::snprintf(id, sizeof(id), "c%08ld", n % 100000000);
  return id;
}

// The request as the game builds a card throw.
buzz::XmlElement* MakeRequest(const std::string& id) {
  buzz::XmlElement* iq = buzz::XmppTask::MakeIq(buzz::STR_SET, buzz::Jid(kDomain), id);
  buzz::XmlElement* query = new buzz::XmlElement(QN_BENCH_QUERY, true);
  buzz::XmlElement* table = new buzz::XmlElement(QN_BENCH_TABLE);
  table->SetBodyText("4711");
  query->AddElement(table);
  buzz::XmlElement* card = new buzz::XmlElement(QN_BENCH_CARD);
  card->SetBodyText("38");
  query->AddElement(card);
  buzz::XmlElement* pile = new buzz::XmlElement(QN_BENCH_PILE);
  pile->SetBodyText("1");
  query->AddElement(pile);
  iq->AddElement(query);
  return iq;
}

// The request's bytes exactly as the engine writes them into the stream.
std::string RequestBytes(const std::string& id) {
  std::unique_ptr<buzz::XmlElement> iq(MakeRequest(id));
  std::ostringstream out;
  buzz::XmlPrinter::PrintXml(&out, iq.get(), buzz::XmlnsStreamPrintDecls,
                             buzz::kStreamPrintDeclCount);
  return out.str();
}

std::string AnswerBytes(const std::string& id) {
  return "<iq type=\"result\" id=\"" + id + "\" from=\"" + kDomain + "\" to=\"" +
         testsupport::FakeXmppConnection::kBoundJid + "\"><query xmlns=\"mcg:iq:cardthrown\">"
         "<status>1</status><card>38</card></query></iq>";
}

bool SendAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// A blocking peer on 127.0.0.1 for one connection: logs a stream in when one
// starts, then answers each IQ with its id, until the client closes.
class Peer {
 public:
  Peer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    if (listener_ != -1) ::shutdown(listener_, SHUT_RDWR);  // ends a pending accept
    if (thread_.joinable()) thread_.join();
    if (listener_ != -1) ::close(listener_);
  }
  int port() const { return port_; }
  bool ok() const { return listener_ != -1; }
  // The first request it answered, to check that both sides sent the same bytes.
  std::string first_request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_request_;
  }

 private:
  void Serve() {
    int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::string in;
    char buf[8192];
    bool logged_in = false;
    for (;;) {
      ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (!logged_in && in.compare(0, 14, "<stream:stream") == 0) {
        size_t end = in.find("</zorvaauth>");
        if (end == std::string::npos) continue;
        in.erase(0, end + 12);
        const std::string login = std::string(testsupport::ServerStreamHeader()) +
                                  testsupport::SaslSuccess(testsupport::FakeXmppConnection::kBoundJid);
        if (!SendAll(fd, login.data(), login.size())) break;
      }
      logged_in = true;
      size_t start = 0;
      for (;;) {
        size_t end = in.find("</iq>", start);
        if (end == std::string::npos) break;
        end += 5;
        size_t idAt = in.find(" id=\"", start);
        size_t idEnd = idAt == std::string::npos ? idAt : in.find('"', idAt + 5);
        if (idEnd == std::string::npos || idEnd > end) break;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (first_request_.empty()) first_request_ = in.substr(start, end - start);
        }
        std::string answer = AnswerBytes(in.substr(idAt + 5, idEnd - idAt - 5));
        if (!SendAll(fd, answer.data(), answer.size())) break;
        start = end;
      }
      in.erase(0, start);
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string first_request_;
};

void BM_RawRoundTrip(benchmark::State& state) {
  Peer peer;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(peer.port()));
  if (!peer.ok() || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    state.SkipWithError("no loopback connection");
    ::close(fd);
    return;
  }
  // The same bytes as ours sends: the request printed once, its id's digits
  // rewritten in place for each exchange.
  std::string request = RequestBytes(RequestId(0));
  const size_t idAt = request.find(RequestId(0));
  const size_t expected = AnswerBytes(RequestId(0)).size();
  long n = 0;
  char buf[4096];
  for (auto _ : state) {
    const std::string id = RequestId(n++);
    request.replace(idAt, id.size(), id);
    if (!SendAll(fd, request.data(), request.size())) {
      state.SkipWithError("send failed");
      break;
    }
    size_t got = 0;
    while (got < expected) {
      ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    if (got != expected) {
      state.SkipWithError("short answer");
      break;
    }
  }
  ::close(fd);
}

// A request in the game's shape: one IQ under its id, the answer matched by
// id from any sender and copied into the task's queue, a 30 s time-out.
class BenchRequestTask : public buzz::XmppTask {
 public:
  BenchRequestTask(buzz::XmppClient* client, std::string id, long* answered)
      : XmppTask(client, buzz::XmppEngine::HL_TYPE), request_id_(std::move(id)),
        answered_(answered) {
    set_timeout_seconds(30);
  }
  bool HandleStanza(const buzz::XmlElement* stanza) override {
    if (!MatchResponseIqFromArbitrary(stanza, buzz::JID_EMPTY, request_id_)) return false;
    QueueStanza(stanza);
    return true;
  }

 protected:
  int ProcessStart() override {
    std::unique_ptr<buzz::XmlElement> iq(MakeRequest(request_id_));
    return SendStanza(iq.get()) == buzz::XMPP_RETURN_OK ? STATE_RESPONSE : STATE_ERROR;
  }
  int ProcessResponse() override {
    const buzz::XmlElement* answer = NextStanza();
    if (!answer) return STATE_BLOCKED;
    if (answer->Attr(buzz::QN_TYPE) == buzz::STR_RESULT) ++*answered_;
    return STATE_DONE;
  }

 private:
  std::string request_id_;
  long* answered_;
};

// Runs this thread's message loop, as the XMPP thread does, until done().
template <typename Done>
bool RunUntil(talk_base::Thread* thread, Done done) {
  while (!done()) {
    talk_base::Message msg;
    if (!thread->Get(&msg, 5000)) return false;
    thread->Dispatch(&msg);
  }
  return true;
}

void BM_OursRoundTrip(benchmark::State& state) {
  Peer peer;
  talk_base::Thread* thread = talk_base::ThreadManager::CurrentThread();
  if (!peer.ok() || !thread) {
    state.SkipWithError("no loopback peer or thread");
    return;
  }
  buzz::XmppClientSettings settings;
  testsupport::FillGuestSettings(&settings);
  settings.set_use_tls(false);
  settings.set_server(talk_base::SocketAddress(INADDR_LOOPBACK, peer.port()));

  long answered = 0;
  {
    buzz::XmppPump pump;
    pump.DoLogin(settings, new buzz::XmppSocket(&settings), nullptr);
    buzz::XmppClient* client = pump.client();
    if (!RunUntil(thread, [&] { return client->GetState() >= buzz::XmppEngine::STATE_OPEN; }) ||
        client->GetState() != buzz::XmppEngine::STATE_OPEN) {
      state.SkipWithError("login failed");
      return;
    }
    long n = 0;
    for (auto _ : state) {
      const long want = answered + 1;
      BenchRequestTask* task = new BenchRequestTask(client, RequestId(n++), &answered);
      task->Start();
      if (!RunUntil(thread, [&] { return answered >= want; })) {
        state.SkipWithError("no answer");
        break;
      }
    }
    if (peer.first_request() != RequestBytes(RequestId(0))) {
      state.SkipWithError("the engine wrote other bytes than the raw side sends");
    }
    pump.DoDisconnect();
  }
}

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunWithRatio(
      argc, argv, benchsupport::Clock::kReal,
      {{"BM_RawRoundTrip", BM_RawRoundTrip}, {"BM_OursRoundTrip", BM_OursRoundTrip}},
      "BM_OursRoundTrip", "BM_RawRoundTrip", [](double ours, double raw) {
        std::printf(
            "IQ round trip: ours %.0f/s, raw blocking exchange %.0f/s, time ratio %.2f "
            "(aim: at most 1.3)\n",
            1e9 / ours, 1e9 / raw, ours / raw);
      });
}
