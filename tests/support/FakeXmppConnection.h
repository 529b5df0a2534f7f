// An XMPP client over a fake socket, for tests of the engine and of server
// tasks: the socket records every write and hands the client whatever the
// test "server" sends; the task runner runs only when the test says so and
// reads the base library's (fake-able) clock. Ids come from the engine's
// counter, so they are fixed for a given sequence of tasks.
//
// Header-only so that any test binary linking the xmpp library can use it.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/taskrunner.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlPrinter.h"
#include "GameLib/xmpp/XmppAsyncSocket.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace testsupport {

// A stanza printed as it goes on the wire, inside the stream's declarations.
inline std::string PrintForWire(const buzz::XmlElement* element) {
  std::ostringstream out;
  buzz::XmlPrinter::PrintXml(&out, element, buzz::XmlnsStreamPrintDecls,
                             buzz::kStreamPrintDeclCount);
  return out.str();
}

// A stanza as the stream delivers it: no namespace declaration of its own.
inline std::unique_ptr<buzz::XmlElement> ParseStanza(const std::string& text) {
  std::unique_ptr<buzz::XmlElement> element(buzz::XmlElement::ForStr(text));
  if (element) element->ClearAttr(buzz::QN_XMLNS);
  return element;
}

class FakeXmppSocket : public buzz::AsyncSocket {
 public:
  State state() override { return state_; }
  int error() override { return error_; }
  int GetError() override { return error_; }
  bool Connect(const talk_base::SocketAddress& address) override {
    ++connect_calls;
    connected_to = address;
    return accept_connect;
  }
  bool Read(char* data, size_t len, size_t* read) override {
    if (inbound_.empty()) return false;
    size_t n = std::min(len, inbound_.size());
    std::memcpy(data, inbound_.data(), n);
    inbound_.erase(0, n);
    *read = n;
    read_sizes.push_back(n);
    return true;
  }
  bool Write(const char* data, size_t len) override {
    writes.emplace_back(data, len);
    return true;
  }
  bool Close() override {
    ++close_calls;
    if (error_at_close != 0) error_ = error_at_close;
    if (state_ != STATE_OPEN) return false;
    state_ = STATE_CLOSED;
    SignalClosed();
    return true;
  }
  bool StartTls(const std::string& domain) override {
    tls_domains.push_back(domain);
    if (!accept_tls) return false;
    state_ = STATE_TLS_CONNECTING;
    return true;
  }

  // The test's side of the wire.
  void ServerAccepts() {
    state_ = STATE_OPEN;
    SignalConnected();
  }
  void ServerSends(const std::string& bytes) {
    inbound_ += bytes;
    SignalRead();
  }
  void ServerCloses(int error) {
    error_ = error;
    state_ = STATE_CLOSED;
    SignalClosed();
  }
  std::string Written() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  // Everything written since the last call.
  std::string TakeWritten() {
    std::string all;
    for (size_t i = taken_; i < writes.size(); ++i) all += writes[i];
    taken_ = writes.size();
    return all;
  }

  bool accept_connect = true;
  bool accept_tls = true;
  int connect_calls = 0;
  int close_calls = 0;
  // The close could not send everything: the error it leaves.
  int error_at_close = 0;
  talk_base::SocketAddress connected_to;
  std::vector<std::string> tls_domains;
  std::vector<std::string> writes;
  std::vector<size_t> read_sizes;

 private:
  State state_ = STATE_CLOSED;
  int error_ = 0;
  std::string inbound_;
  size_t taken_ = 0;
};

// Runs its tasks only from RunTasks/PollTasks calls of the test.
class ManualTaskRunner : public talk_base::TaskRunner {
 public:
  void WakeTasks() override { ++wakes; }
  int64_t CurrentTime() override { return talk_base::Time(); }
  int wakes = 0;
};

inline const char* ServerStreamHeader() {
  return "<?xml version='1.0'?><stream:stream xmlns=\"jabber:client\" "
         "xmlns:stream=\"http://etherx.jabber.org/streams\" id=\"s1\" "
         "from=\"guest.tivoka.test\" version=\"1.0\" oversion=\"2.0\">";
}

inline std::string SaslSuccess(const std::string& jid) {
  std::string success = "<success xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\">";
  if (!jid.empty()) success += "<jid>" + jid + "</jid>";
  return success + "</success>";
}

// The guest "u" with password "p" on guest.tivoka.test, resource "Tivoka",
// plain login allowed: what ServerStreamHeader and SaslSuccess answer.
inline void FillGuestSettings(buzz::XmppClientSettings* settings) {
  settings->set_user("u");
  settings->set_host("guest.tivoka.test");
  talk_base::InsecureCryptStringImpl pass;
  pass.password() = "p";
  settings->set_pass(talk_base::CryptString(pass));
  settings->set_resource("Tivoka");
  settings->set_allow_plain(true);
}

class FakeXmppConnection : public sigslot::has_slots<> {
 public:
  static constexpr const char* kBoundJid = "u@guest.tivoka.test/Tivoka";

  FakeXmppConnection() : client(new buzz::XmppClient(&runner)) {
    FillGuestSettings(&settings);
    settings.set_platform("android");
    settings.set_app_version("1.0");
    client->SignalStateChange.connect(this, &FakeXmppConnection::OnState);
  }
  ~FakeXmppConnection() {
    // A client that never started is not the runner's to delete.
    if (!socket) delete client;
  }

  // Connect and start the client; the fake socket is connected, the login's
  // first write has been made.
  void Open() {
    socket = new FakeXmppSocket();
    client->Connect(settings, "", socket, nullptr);
    client->Start();
    runner.RunTasks();
    socket->ServerAccepts();
  }

  // Open and log in; the session is open with the given bound address.
  void LogIn(const std::string& jid = kBoundJid) {
    Open();
    socket->ServerSends(std::string(ServerStreamHeader()) + SaslSuccess(jid));
    runner.RunTasks();
    socket->TakeWritten();
  }

  void OnState(buzz::XmppEngine::State state) { states.push_back(state); }

  // Declared first: it owns the client and every task, and goes last.
  ManualTaskRunner runner;
  buzz::XmppClientSettings settings;
  buzz::XmppClient* client;
  FakeXmppSocket* socket = nullptr;
  std::vector<buzz::XmppEngine::State> states;
};

}  // namespace testsupport
