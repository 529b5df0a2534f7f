#include "GameLib/xmpp/XmppSocket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "GameLib/talk/base/socketserver.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/services/foundation/Log.h"

namespace buzz {

namespace {
// Unread input dropped at a close, at most this many reads (4 KiB each).
constexpr int kMaxReadsAtClose = 16;
}  // namespace

XmppSocket::XmppSocket(XmppClientSettings* settings)
    : state_(STATE_CLOSED), settings_(settings), close_error_(0), close_signalled_(false) {
  talk_base::SocketAddress server = settings_->server();
  if (server.IsUnresolvedIP()) {
    int error = 0;
    server.ResolveIP(false, &error, true);
    settings_->set_server(server);
  }
  talk_base::Thread* thread = talk_base::ThreadManager::CurrentThread();
  talk_base::AsyncSocket* socket =
      thread ? thread->socketserver()->CreateAsyncSocket(server.ipaddr().family(), SOCK_STREAM)
             : nullptr;
  if (socket) Attach(talk_base::SSLAdapter::Create(socket));
}

XmppSocket::XmppSocket(XmppClientSettings* settings, talk_base::SSLAdapter* transport)
    : state_(STATE_CLOSED), settings_(settings), close_error_(0), close_signalled_(false) {
  Attach(transport);
}

XmppSocket::~XmppSocket() {
  Close();
  // Deleting the transport closes the operating-system socket in any state.
  transport_.reset();
}

void XmppSocket::Attach(talk_base::SSLAdapter* transport) {
  transport_.reset(transport);
  if (!transport_) return;
  transport_->SignalReadEvent.connect(this, &XmppSocket::OnReadEvent);
  transport_->SignalWriteEvent.connect(this, &XmppSocket::OnWriteEvent);
  transport_->SignalConnectEvent.connect(this, &XmppSocket::OnConnectEvent);
  transport_->SignalCloseEvent.connect(this, &XmppSocket::OnCloseEvent);
}

bool XmppSocket::Connect(const talk_base::SocketAddress& address) {
  if (!transport_) return false;
  if (transport_->Connect(address) == 0) return true;
  const int error = transport_->GetError();
  return error == EWOULDBLOCK || error == EINPROGRESS;
}

bool XmppSocket::Read(char* data, size_t len, size_t* read) {
  if (!transport_) return false;
  if (read_budget_ == 0) {
    // The rest waits until the tasks woken so far have run: a server that
    // pushes without pause would otherwise queue every stanza first.
    talk_base::Thread* thread = talk_base::Thread::Current();
    if (thread && !read_more_posted_) {
      read_more_posted_ = true;
      thread->Post(this, MSG_READ_MORE);
    }
    return false;
  }
  int received = transport_->Recv(data, std::min(len, read_budget_));
  if (received <= 0) return false;
  *read = static_cast<size_t>(received);
  read_budget_ -= *read;
  return true;
}

bool XmppSocket::Write(const char* data, size_t len) {
  if (close_error_ == ENOBUFS) return false;  // closed for its backlog
  buffer_.WriteBytes(data, len);
  FlushSendBuffer();
  if (buffer_.Length() <= kMaxUnsentBytes) return true;
  CloseForBacklog();
  return false;
}

void XmppSocket::CloseForBacklog() {
  zorva::Log::getInstance()->writeLog(
      zorva::Log::LOG_ERROR, "XmppSocket",
      "the server takes no data: more than %zu bytes wait to be sent; closing the connection",
      kMaxUnsentBytes);
  buffer_.Resize(0);  // and its memory
  transport_->Close();
  state_ = STATE_CLOSED;
  close_error_ = ENOBUFS;
  close_signalled_ = true;
  // Writes come from inside the engine: it hears of the close afterwards.
  if (talk_base::Thread* thread = talk_base::Thread::Current()) {
    thread->Post(this, MSG_CLOSED);
  } else {
    SignalClosed();
  }
}

void XmppSocket::OnMessage(talk_base::Message* message) {
  if (message->message_id == MSG_CLOSED) {
    SignalClosed();
    return;
  }
  read_more_posted_ = false;
  read_budget_ = kReadBudget;
  if (state_ != STATE_CLOSED) SignalRead();
}

bool XmppSocket::Close() {
  if (!transport_) return false;
  if (state_ == STATE_OPEN || state_ == STATE_TLS_OPEN) FinishOutput();
  if (state_ == STATE_OPEN) {
    if (transport_->Close() != 0) return false;
    state_ = STATE_CLOSED;
    close_signalled_ = true;
    SignalClosed();
    return true;
  }
  if (state_ == STATE_TLS_CONNECTING || state_ == STATE_TLS_OPEN) {
    // The connection is released at once, without a further signal.
    transport_->Close();
    state_ = STATE_CLOSED;
    close_signalled_ = true;
  }
  return false;
}

bool XmppSocket::StartTls(const std::string& domain) {
  if (!transport_ || !settings_->use_tls()) return false;
  transport_->ignore_bad_cert = settings_->ignore_cert_errors();
  // The handshake may complete (or fail) inside StartSSL when the server's
  // answer is already in: its events must find the handshake state.
  const State previous = state_;
  state_ = STATE_TLS_CONNECTING;
  if (transport_->StartSSL(domain.c_str(), false) != 0) {
    if (state_ == STATE_TLS_CONNECTING) state_ = previous;
    return false;
  }
  return true;
}

void XmppSocket::OnReadEvent(talk_base::AsyncSocket*) {
  read_budget_ = kReadBudget;
  SignalRead();
}

void XmppSocket::OnWriteEvent(talk_base::AsyncSocket*) { FlushSendBuffer(); }

void XmppSocket::OnConnectEvent(talk_base::AsyncSocket*) {
  if (state_ == STATE_TLS_CONNECTING) {
    state_ = STATE_TLS_OPEN;
    SignalSSLConnected();
    FlushSendBuffer();
    return;
  }
  state_ = STATE_OPEN;
  SignalConnected();
}

void XmppSocket::OnCloseEvent(talk_base::AsyncSocket*, int error) {
  SignalCloseEvent(error);
  // A connection refused before it was up is a close as well.
  if (close_signalled_) return;
  close_signalled_ = true;
  const bool handshakeFailed = state_ == STATE_TLS_CONNECTING;
  close_error_ = error;
  state_ = STATE_CLOSED;
  if (handshakeFailed)
    SignalError();
  else
    SignalClosed();
}

// An orderly end: what is owed to the peer goes out before the connection
// closes. Closing with unread input makes the system reset the connection,
// which throws away whatever has not left yet (the stream end among it), so
// that input is read and dropped first; with delays off nothing waits behind
// bytes the peer has not acknowledged. What cannot go out now is lost, and
// the close says so through GetError().
void XmppSocket::FinishOutput() {
  transport_->SetOption(talk_base::Socket::OPTION_NO_DELAY, 1);
  FlushSendBuffer();
  int lost = 0;
  if (buffer_.Length() > 0) lost = transport_->GetError();
  if (state_ == STATE_TLS_OPEN && transport_->SendTlsClose() != 0 && lost == 0)
    lost = transport_->GetError();
  char scrap[4096];
  for (int reads = 0; reads < kMaxReadsAtClose; ++reads)
    if (transport_->Recv(scrap, sizeof scrap) <= 0) break;
  if (lost != 0 || buffer_.Length() > 0) close_error_ = lost != 0 ? lost : EWOULDBLOCK;
}

void XmppSocket::FlushSendBuffer() {
  // Plain bytes only on a plain connection; during the handshake they wait.
  if (!transport_ || (state_ != STATE_OPEN && state_ != STATE_TLS_OPEN)) return;
  while (buffer_.Length() > 0) {
    int sent = transport_->Send(buffer_.Data(), buffer_.Length());
    if (sent <= 0) break;
    buffer_.Shift(static_cast<size_t>(sent));
  }
}

}  // namespace buzz
